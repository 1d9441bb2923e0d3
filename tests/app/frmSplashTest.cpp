// The title window under the offscreen platform: its look, and which clicks and keys continue.
#include "app/ui/frmSplash.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/logo/TitleTexts.h"

namespace {

class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        splash_ = std::make_unique<frmSplash>(
            frmSplash::Actions{[this] { ++continued_; }, [this] { ++ended_; }});
        splash_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash_.get()));
    }

    std::unique_ptr<frmSplash> splash_;
    int continued_ = 0;
    int ended_ = 0;
};

TEST_F(SplashTest, LooksAsDesigned) {
    EXPECT_EQ(splash_->size(), QSize(492, 283));
    EXPECT_EQ(splash_->minimumSize(), splash_->maximumSize());
    const Qt::WindowFlags flags = splash_->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowTitleHint));
    EXPECT_FALSE(splash_->windowIcon().isNull());

    EXPECT_EQ(splash_->Label1()->pos(), QPoint(128, 72));
    EXPECT_EQ(splash_->Label2()->pos(), QPoint(176, 168));
    EXPECT_EQ(splash_->Label3()->pos(), QPoint(176, 216));
    EXPECT_EQ(splash_->Label1()->accessibleName(), "PLOKKA");
    EXPECT_EQ(splash_->Label2()->accessibleName(), "by Morvaxer");
    EXPECT_EQ(splash_->Label3()->accessibleName(), "CLICK TO CONTINUE!");
    // Each label shows its text's picture, which is what a label in the text's font draws.
    const QLabel* labels[] = {splash_->Label1(), splash_->Label2(), splash_->Label3()};
    for (size_t i = 0; i < kTitleTexts.size(); ++i) {
        const QLabel& label = *labels[i];
        SCOPED_TRACE(kTitleTexts[i]->text);
        EXPECT_EQ(label.size(), label.sizeHint());
        EXPECT_FALSE(label.autoFillBackground());
        EXPECT_EQ(label.pixmap().toImage(), DrawTitleText(*kTitleTexts[i], 1));
    }
}

// The window is placed before it is first shown, when the platform's frame is not yet known, so
// its centre may lie off by the frame's width.
TEST_F(SplashTest, SitsInTheMiddleOfTheScreen) {
    const QPoint screenCentre = splash_->screen()->availableGeometry().center();
    const QPoint frame = splash_->geometry().topLeft() - splash_->frameGeometry().topLeft();
    EXPECT_LE((splash_->geometry().center() - screenCentre).manhattanLength(),
              2 + frame.manhattanLength());
}

struct ClickCase {
    const char* name;
    QWidget* (*target)(frmSplash&);
    bool continues;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class SplashClickTest : public SplashTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(SplashClickTest, ContinuesUnlessTheHintIsClicked) {
    QWidget* target = GetParam().target(*splash_);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));

    EXPECT_EQ(continued_, GetParam().continues ? 1 : 0);
    EXPECT_EQ(splash_->isVisible(), !GetParam().continues);
    EXPECT_EQ(ended_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SplashClickTest,
    ::testing::Values(
        ClickCase{"Window", [](frmSplash& s) -> QWidget* { return &s; }, true},
        ClickCase{"Label1", [](frmSplash& s) -> QWidget* { return s.Label1(); }, true},
        ClickCase{"Label2", [](frmSplash& s) -> QWidget* { return s.Label2(); }, true},
        ClickCase{"Label3", [](frmSplash& s) -> QWidget* { return s.Label3(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    Qt::Key key;
    const char* text;
    bool continues;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SplashKeyTest : public SplashTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys are judged the same wherever they arrive: at the window or at one of its labels.
TEST_P(SplashKeyTest, ContinuesOnKeysThatProduceACharacter) {
    for (QWidget* target :
         {static_cast<QWidget*>(splash_.get()), static_cast<QWidget*>(splash_->Label3())}) {
        QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier,
                        QString::fromLatin1(GetParam().text));
        QApplication::sendEvent(target, &press);
    }

    EXPECT_EQ(continued_, GetParam().continues ? 1 : 0);
    EXPECT_EQ(splash_->isVisible(), !GetParam().continues);
}

INSTANTIATE_TEST_SUITE_P(Keys, SplashKeyTest,
                         ::testing::Values(KeyCase{"Letter", Qt::Key_A, "a", true},
                                           KeyCase{"Digit", Qt::Key_7, "7", true},
                                           KeyCase{"Space", Qt::Key_Space, " ", true},
                                           KeyCase{"Enter", Qt::Key_Return, "\r", true},
                                           KeyCase{"LeftArrow", Qt::Key_Left, "", false},
                                           KeyCase{"Down", Qt::Key_Down, "", false},
                                           KeyCase{"F1", Qt::Key_F1, "", false},
                                           KeyCase{"ShiftAlone", Qt::Key_Shift, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, ClosingThroughTheWindowManagerEndsTheProgram) {
    splash_->close();

    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(continued_, 0);
}

}  // namespace
