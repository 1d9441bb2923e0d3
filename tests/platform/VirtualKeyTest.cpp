#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/qt/VirtualKey.h"

struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int16_t code;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class VirtualKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeys, TranslateToWindowsCodes) {
    const QKeyEvent event(QEvent::KeyPress, GetParam().qtKey, GetParam().modifiers);
    EXPECT_EQ(VirtualKeyCode(event), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Platform, VirtualKeys,
                         testing::Values(KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, 37},
                                         KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 38},
                                         KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, 39},
                                         KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 40},
                                         KeyCase{"LetterZ", Qt::Key_Z, Qt::NoModifier, 90},
                                         KeyCase{"ShiftedLetterX", Qt::Key_X, Qt::ShiftModifier,
                                                 88},
                                         KeyCase{"Digit7", Qt::Key_7, Qt::NoModifier, 55},
                                         KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 32},
                                         KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, 112},
                                         KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
                                         KeyCase{"Comma", Qt::Key_Comma, Qt::NoModifier, 188},
                                         KeyCase{"NoCode", Qt::Key_MediaPlay, Qt::NoModifier, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
