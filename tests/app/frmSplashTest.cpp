// The title window under the offscreen platform: its look, and which clicks and keys continue.
#include "app/ui/frmSplash.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <memory>

#include "WindowPixels.h"
#include "app/logo/TitleTexts.h"
#include "platform/qt/Artwork.h"

namespace {

// SetUp builds and shows a new window for each test on this fixture, so both counters start at 0.
// The actions do nothing but count, so a change in visibility comes from the window itself.
class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        splash_ = std::make_unique<frmSplash>(
            frmSplash::Actions{[this] { ++continued_; }, [this] { ++ended_; }});
        splash_->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test clicks on a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash_.get()));
    }

    std::unique_ptr<frmSplash> splash_;
    int continued_ = 0;
    int ended_ = 0;
};

TEST_F(SplashTest, BackgroundPictureCoversTheWholeWindow) {
    EXPECT_EQ(EdgePixelsOffThePicture(*splash_), 0);
}

// The title texts are pictures of fixed colours on the window's own picture: they read the same
// under a dark desktop theme as under the default one.
TEST_F(SplashTest, TitleTextsKeepTheirContrastUnderADarkTheme) {
    for (QLabel* label : {splash_->Label1(), splash_->Label2(), splash_->Label3()}) {
        EXPECT_TRUE(KeepsContrastUnderADarkTheme(*label, 3)) << label->objectName().toStdString();
    }
}

TEST_F(SplashTest, LooksAsDesigned) {
    EXPECT_EQ(splash_->size(), QSize(492, 283));
    EXPECT_EQ(splash_->minimumSize(), splash_->maximumSize());
    const Qt::WindowFlags flags = splash_->windowFlags();
    // The window type is a value spread over several bits, and Qt::Tool shares bits with
    // Qt::Dialog and Qt::Popup. Masking out the type and comparing it whole tells them apart,
    // which a plain & would not.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowTitleHint));

    EXPECT_EQ(splash_->Label1()->pos(), QPoint(128, 72));
    EXPECT_EQ(splash_->Label2()->pos(), QPoint(176, 168));
    EXPECT_EQ(splash_->Label3()->pos(), QPoint(176, 216));
    EXPECT_EQ(splash_->Label1()->accessibleName(), "PLOKKA");
    EXPECT_EQ(splash_->Label2()->accessibleName(), "by Morvaxer");
    EXPECT_EQ(splash_->Label3()->accessibleName(), "CLICK TO CONTINUE!");
    // Each label shows its text's picture, which is what a label in the text's font draws.
    const QLabel* labels[] = {splash_->Label1(), splash_->Label2(), splash_->Label3()};
    // labels must hold one label for each entry of kTitleTexts, in the same order, since the index
    // pairs them and the bound comes from kTitleTexts.
    for (size_t i = 0; i < kTitleTexts.size(); ++i) {
        const QLabel& label = *labels[i];
        SCOPED_TRACE(kTitleTexts[i]->text);
        EXPECT_EQ(label.size(), label.sizeHint());
        EXPECT_FALSE(label.autoFillBackground());
        EXPECT_EQ(label.pixmap().toImage(), DrawTitleText(*kTitleTexts[i], 1));
    }
}

// The icon waits until the window is drawn, so the window's first showing does not.
TEST(SplashIconTest, ComesOnceTheWindowIsDrawn) {
    // The fixture is not used here, because its SetUp shows the window and waits, and the missing
    // icon must be seen before show().
    frmSplash splash({[] {}, [] {}});
    EXPECT_TRUE(splash.windowIcon().isNull());
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // qWaitFor serves events until the condition holds or its time runs out, so an icon set from
    // the event loop still has its chance to arrive.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return splash.windowIcon().cacheKey() == PlokkaIcon().cacheKey(); }));
}

// The window is placed before it is first shown, when the platform's frame is not yet known, so
// its centre may lie off by the frame's width.
TEST_F(SplashTest, SitsInTheMiddleOfTheScreen) {
    const QPoint screenCentre = splash_->screen()->availableGeometry().center();
    const QPoint frame = splash_->geometry().topLeft() - splash_->frameGeometry().topLeft();
    // Distances are sums over both axes. The 2 leaves a pixel for each axis, and the frame adds
    // its own offset: a frame of (4, 24) would allow 2 + 28 = 30.
    EXPECT_LE((splash_->geometry().center() - screenCentre).manhattanLength(),
              2 + frame.manhattanLength());
}

struct ClickCase {
    const char* name;
    // A function rather than a widget, because the table is built before SetUp creates the window.
    QWidget* (*target)(frmSplash&);
    bool continues;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class SplashClickTest : public SplashTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(SplashClickTest, ContinuesUnlessTheHintIsClicked) {
    QWidget* target = GetParam().target(*splash_);
    // The point is relative to the target. In the window itself (2, 2) is clear of the labels, the
    // nearest of which starts at (128, 72).
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));

    EXPECT_EQ(continued_, GetParam().continues ? 1 : 0);
    // Continuing also hides the window, and ended_ staying 0 shows that this hiding does not count
    // as closing.
    EXPECT_EQ(splash_->isVisible(), !GetParam().continues);
    EXPECT_EQ(ended_, 0);
}

// The lambdas name QWidget* as their return type because a label accessor would otherwise make it
// QLabel*, and a function pointer of that type does not convert to the one in target.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SplashClickTest,
    ::testing::Values(
        ClickCase{"Window", [](frmSplash& s) -> QWidget* { return &s; }, true},
        ClickCase{"Label1", [](frmSplash& s) -> QWidget* { return s.Label1(); }, true},
        ClickCase{"Label2", [](frmSplash& s) -> QWidget* { return s.Label2(); }, true},
        ClickCase{"Label3", [](frmSplash& s) -> QWidget* { return s.Label3(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each key with the text and modifiers that Qt gives it on X11.
struct KeyCase {
    const char* name;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    bool continues;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SplashKeyTest : public SplashTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys are judged the same wherever they arrive: at the window or at one of its labels.
TEST_P(SplashKeyTest, ContinuesOnKeysThatProduceACharacter) {
    const KeyCase& c = GetParam();
    // Both targets get the key in the same test, the second one after a continuing key should
    // already have hidden the window. The count must still be 1 then, so the second key may not
    // continue again.
    for (QWidget* target :
         {static_cast<QWidget*>(splash_.get()), static_cast<QWidget*>(splash_->Label3())}) {
        // sendKeyEvent takes the text as given, where keyClick would derive it from the key, so
        // each case decides exactly what the window sees.
        QTest::sendKeyEvent(QTest::Click, target, c.key, QString::fromLatin1(c.text), c.modifiers);
    }

    EXPECT_EQ(continued_, c.continues ? 1 : 0);
    EXPECT_EQ(splash_->isVisible(), !c.continues);
    EXPECT_EQ(ended_, 0);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// The rows add up to one rule: a key continues if it has text, Alt is not held and it is not
// Delete. Text alone is not enough, as Delete carries "\x7f" and still does nothing. Ctrl+A and
// Ctrl+Alt+A carry the same "\x01", and only the first continues.
INSTANTIATE_TEST_SUITE_P(
    Keys, SplashKeyTest,
    ::testing::Values(KeyCase{"Letter", Qt::Key_A, "a", kNone, true},
                      KeyCase{"ShiftLetter", Qt::Key_A, "A", kShift, true},
                      KeyCase{"Digit", Qt::Key_7, "7", kNone, true},
                      KeyCase{"KeypadDigit", Qt::Key_7, "7", kKeypad, true},
                      KeyCase{"Punctuation", Qt::Key_Semicolon, ";", kNone, true},
                      KeyCase{"Space", Qt::Key_Space, " ", kNone, true},
                      KeyCase{"Escape", Qt::Key_Escape, "\x1b", kNone, true},
                      KeyCase{"Backspace", Qt::Key_Backspace, "\b", kNone, true},
                      KeyCase{"Return", Qt::Key_Return, "\r", kNone, true},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, "\r", kKeypad, true},
                      KeyCase{"Tab", Qt::Key_Tab, "\t", kNone, true},
                      KeyCase{"CtrlA", Qt::Key_A, "\x01", kCtrl, true},
                      KeyCase{"CtrlZ", Qt::Key_Z, "\x1a", kCtrl, true},
                      KeyCase{"Left", Qt::Key_Left, "", kNone, false},
                      KeyCase{"Right", Qt::Key_Right, "", kNone, false},
                      KeyCase{"Up", Qt::Key_Up, "", kNone, false},
                      KeyCase{"Down", Qt::Key_Down, "", kNone, false},
                      KeyCase{"F1", Qt::Key_F1, "", kNone, false},
                      KeyCase{"F12", Qt::Key_F12, "", kNone, false},
                      KeyCase{"Insert", Qt::Key_Insert, "", kNone, false},
                      KeyCase{"Home", Qt::Key_Home, "", kNone, false},
                      KeyCase{"End", Qt::Key_End, "", kNone, false},
                      KeyCase{"PageUp", Qt::Key_PageUp, "", kNone, false},
                      KeyCase{"PageDown", Qt::Key_PageDown, "", kNone, false},
                      KeyCase{"Delete", Qt::Key_Delete, "\x7f", kNone, false},
                      KeyCase{"KeypadDelete", Qt::Key_Delete, "\x7f", kKeypad, false},
                      KeyCase{"ShiftAlone", Qt::Key_Shift, "", kShift, false},
                      KeyCase{"CtrlAlone", Qt::Key_Control, "", kCtrl, false},
                      KeyCase{"AltAlone", Qt::Key_Alt, "", kAlt, false},
                      KeyCase{"CapsLock", Qt::Key_CapsLock, "", kNone, false},
                      KeyCase{"AltLetter", Qt::Key_A, "a", kAlt, false},
                      KeyCase{"AltShiftLetter", Qt::Key_A, "A", kAlt | kShift, false},
                      KeyCase{"AltDigit", Qt::Key_1, "1", kAlt, false},
                      KeyCase{"AltSpace", Qt::Key_Space, " ", kAlt, false},
                      KeyCase{"AltReturn", Qt::Key_Return, "\r", kAlt, false},
                      KeyCase{"CtrlAltLetter", Qt::Key_A, "\x01", kCtrl | kAlt, false},
                      KeyCase{"AltF4", Qt::Key_F4, "", kAlt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, ClosingThroughTheWindowManagerEndsTheProgram) {
    // close() sends the window a close event, as a window manager's request does. It must run the
    // end action once and leave the continue action alone.
    splash_->close();

    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(continued_, 0);
}

}  // namespace
