#include "settings/ui/frmOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "AccessibleReading.h"
#include "Fakes.h"
#include "SettingsFixture.h"
#include "WindowPixels.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"

namespace {

// The options window over the sample settings with the default keys, its file in a folder of
// its own.
class frmOptionsTest : public ::testing::Test {
  protected:
    frmOptionsTest() : folder_(MakeFolder()), file_(state_, folder_, dialogs_) {
        ApplySettings(SampleSettings(), state_);
        state_.RotateKeys = {90, 88};
    }
    ~frmOptionsTest() override { std::filesystem::remove_all(folder_); }

    static std::filesystem::path MakeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plokka-frmoptions-XXXXXX").string();
        return mkdtemp(pattern.data());
    }

    frmOptions& Open() {
        window_ =
            std::make_unique<frmOptions>(state_, file_, dialogs_, [this] { ++mainMenuShown_; });
        window_->show();
        return *window_;
    }

    template <typename T>
    T* Find(const QString& name) {
        T* child = window_->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }

    // The label that stands beside a box, at its height.
    QString LabelBeside(QWidget* box) {
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->y() == box->y() && label->x() > box->x()) return label->text();
        }
        return {};
    }

    // The widgets that Tab reaches, in its order, from the one that has the focus.
    std::vector<std::string> KeyboardOrder() {
        std::vector<std::string> order;
        QWidget* first = QApplication::focusWidget();
        QWidget* next = first;
        do {
            if (next->focusPolicy() & Qt::TabFocus) {
                order.push_back(next->objectName().toStdString());
            }
            next = next->nextInFocusChain();
        } while (next != first && order.size() < 50);
        return order;
    }

    std::filesystem::path folder_;
    SharedState state_;
    FakeDialogs dialogs_;
    SettingsFile file_;
    std::unique_ptr<frmOptions> window_;
    int mainMenuShown_ = 0;
};

TEST_F(frmOptionsTest, FirstOpeningShowsTheSettings) {
    frmOptions& window = Open();
    EXPECT_EQ(window.windowTitle(), "Game Options");
    EXPECT_EQ(window.windowIcon().cacheKey(), PlokkaIcon().cacheKey());
    EXPECT_EQ(Find<QLineEdit>("txtRotate0")->text(), "Z");
    EXPECT_EQ(Find<QLineEdit>("txtRotate1")->text(), "X");
    EXPECT_EQ(Find<QLineEdit>("txtMusic(1)")->text(), "/home/ann/sounds/one, two.wav");
    EXPECT_EQ(Find<QLineEdit>("txtMusic(2)")->text(), QString::fromUtf8("/home/ann/Töne/grüß.wav"));
    EXPECT_EQ(Find<QLineEdit>("txtMusic(3)")->text(), "");
    EXPECT_TRUE(Find<QCheckBox>("chkSound")->isChecked());
    EXPECT_EQ(Find<QPushButton>("cmdBack")->text(), "&MainMenu");
    EXPECT_EQ(Find<QPushButton>("cmdSave")->text(), "&Save");
    // Opening the window changes no setting, not even a path the boxes show decoded.
    Settings expected = SampleSettings();
    expected.RotateKeys = {90, 88};
    EXPECT_TRUE(SettingsOf(state_) == expected);
}

// The program loads these fonts before the window first shows; one left out would load as the
// window is drawn, and hold it back. The application's font, which widgets that draw no text of
// their own keep, is loaded ahead with them.
TEST_F(frmOptionsTest, EveryFontTheWindowDrawsInIsOneOfThoseLoadedAhead) {
    EXPECT_EQ(TextsInOtherFonts(Open(), frmOptions::Fonts()), std::vector<std::string>{});
}

// The program draws the picture while the main menu shows; a window that drew its own would
// spend the time again at its first showing.
TEST_F(frmOptionsTest, FirstShowingTakesTheBackgroundPictureDrawnAhead) {
    QWidget onScreen;
    frmOptions::PrepareBackground(onScreen);
    const qint64 madeAfterThePicture = QPixmap(1, 1).cacheKey();
    frmOptions& window = Open();
    EXPECT_LT(window.palette().brush(QPalette::Window).texture().cacheKey(), madeAfterThePicture);
    EXPECT_EQ(EdgePixelsOffThePicture(window), 0);
}

TEST_F(frmOptionsTest, BackgroundSampleShowsItsThreeLinesWhole) {
    state_.Colours[0] = 0x102030;
    Open();
    const QImage sample = Shot(*Find<SurfaceWidget>("pic(0)"));
    const QRgb background = qRgb(0x30, 0x20, 0x10);
    EXPECT_EQ(InkBands(sample, background).size(), 3u);
    const QRect ink = InkBounds(sample, background);
    EXPECT_LT(ink.right(), sample.width() - 1);
    EXPECT_LT(ink.bottom(), sample.height() - 1);
}

// The border is sizable: the picture follows every size.
TEST_F(frmOptionsTest, BackgroundPictureCoversTheWholeWindow) {
    frmOptions& window = Open();
    for (const QSize size : {QSize(528, 310), QSize(561, 337)}) {
        window.resize(size);
        EXPECT_EQ(EdgePixelsOffThePicture(window), 0) << size.width() << " x " << size.height();
    }
}

// The labels stand on the window's own picture or on their own fixed colours: they read the same
// under a dark desktop theme as under the default one. The hint's light blue on white is the
// window's design.
TEST_F(frmOptionsTest, LabelsKeepTheirContrastUnderADarkTheme) {
    const struct {
        const char* name;
        double least;
    } labels[] = {
        {"lblBack(6)", 4.5}, {"lblBack(1)", 4.5}, {"lblBack(2)", 4.5},
        {"lblBack(3)", 4.5}, {"lblBack(4)", 4.5}, {"lblBack(5)", 4.5},
        {"Label2", 4.5},     {"Label3", 4.5},     {"Label1", 1.7},
    };
    Open();
    for (const auto& c : labels) {
        auto* label = Find<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(KeepsContrastUnderADarkTheme(*label, c.least)) << c.name;
    }
}

TEST_F(frmOptionsTest, EachRotateLabelNamesWhatItsKeyDoes) {
    Open();
    EXPECT_EQ(LabelBeside(Find<QLineEdit>("txtRotate0")), "Rotate Counter-Clockwise");
    EXPECT_EQ(LabelBeside(Find<QLineEdit>("txtRotate1")), "Rotate clockwise");
}

// A screen reader names each sample for the colour it sets, each box for its label and each
// browse button for the file it chooses.
TEST_F(frmOptionsTest, ScreenReaderReadsEveryControlByItsPurpose) {
    Open();
    struct Case {
        const char* control;
        const char* name;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {"pic(0)", "Background colour", QAccessible::Button},
        {"pic(1)", "Colour of the square", QAccessible::Button},
        {"pic(2)", "Colour of the bar", QAccessible::Button},
        {"pic(3)", "Colour of the L shape", QAccessible::Button},
        {"pic(4)", "Colour of the J shape", QAccessible::Button},
        {"pic(5)", "Colour of the T shape", QAccessible::Button},
        {"pic(6)", "Colour of the S shape", QAccessible::Button},
        {"pic(7)", "Colour of the Z shape", QAccessible::Button},
        {"txtMusic(0)", "Background Music", QAccessible::EditableText},
        {"txtMusic(4)", "Plokka", QAccessible::EditableText},
        {"txtMusic(5)", "Game Over", QAccessible::EditableText},
        {"cmdLoadMusic(0)", "Choose the file for Background Music", QAccessible::Button},
        {"cmdLoadMusic(1)", "Choose the file for Single", QAccessible::Button},
        {"cmdLoadMusic(5)", "Choose the file for Game Over", QAccessible::Button},
        {"txtRotate0", "Rotate Counter-Clockwise", QAccessible::EditableText},
        {"txtRotate1", "Rotate clockwise", QAccessible::EditableText},
    };
    for (const Case& c : cases) {
        QWidget* control = Find<QWidget>(c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(AccessibleName(control), c.name) << c.control;
        EXPECT_EQ(AccessibleRole(control), c.role) << c.control;
    }
}

// A screen reader's press of a sample opens the colour chooser as a click does, once its call
// has returned.
TEST_F(frmOptionsTest, ScreenReaderPressesASampleAsAClick) {
    Open();
    dialogs_.colourAnswers = {0x00FFFF};
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(Find<SurfaceWidget>("pic(6)"))->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(dialogs_.shown.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(state_.Colours[6], 0x00FFFF);
}

// The samples join the keyboard order after the controls that were in it, so the window opens
// with the focus where it had it and Tab walks the other controls as before.
TEST_F(frmOptionsTest, TabReachesTheSamplesAfterTheOtherControls) {
    frmOptions& window = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>("txtMusic(0)"));
    EXPECT_EQ(KeyboardOrder(),
              (std::vector<std::string>{
                  "txtMusic(0)", "cmdLoadMusic(0)", "txtMusic(1)", "cmdLoadMusic(1)",
                  "txtMusic(2)", "cmdLoadMusic(2)", "txtMusic(3)", "cmdLoadMusic(3)",
                  "txtMusic(4)", "cmdLoadMusic(4)", "txtMusic(5)", "cmdLoadMusic(5)",
                  "chkSound",    "txtRotate0",      "txtRotate1",  "cmdBack",
                  "cmdSave",     "pic(0)",          "pic(1)",      "pic(2)",
                  "pic(3)",      "pic(4)",          "pic(5)",      "pic(6)",
                  "pic(7)"}));

    Find<QPushButton>("cmdSave")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find<SurfaceWidget>("pic(0)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find<SurfaceWidget>("pic(1)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Find<SurfaceWidget>("pic(0)"));
}

// Space and Return on the focused sample open the colour chooser as a click does; a held key
// opens it once, and a key with Alt or Control does nothing.
TEST_F(frmOptionsTest, SpaceOrReturnOnASampleOpensTheColourChooser) {
    frmOptions& window = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SurfaceWidget* pic = Find<SurfaceWidget>("pic(5)");
    pic->setFocus(Qt::TabFocusReason);
    dialogs_.colourAnswers = {0x0000FF, 0x00FF00, 0xFF0000};

    QTest::keyClick(pic, Qt::Key_Space);
    EXPECT_EQ(state_.Colours[5], 0x0000FF);
    EXPECT_EQ(pic->surface().Point(1, 1), 0x0000FF);
    QTest::keyClick(pic, Qt::Key_Return);
    EXPECT_EQ(state_.Colours[5], 0x00FF00);
    QTest::keyClick(pic, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(state_.Colours[5], 0xFF0000);
    EXPECT_EQ(dialogs_.shown.size(), 3u);

    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(pic, &repeat);
    QTest::keyClick(pic, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(pic, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(dialogs_.shown.size(), 3u);
}

// The focused sample shows a frame along its edges; without the focus it looks as it did.
TEST_F(frmOptionsTest, FocusedSampleShowsAFrameThatLeavesWithTheFocus) {
    state_.Colours[0] = 0x402010;
    frmOptions& window = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* name : {"pic(0)", "pic(2)"}) {
        SCOPED_TRACE(name);
        SurfaceWidget* pic = Find<SurfaceWidget>(name);
        const QImage before = Shot(*pic);
        pic->setFocus(Qt::TabFocusReason);
        const QImage focused = Shot(*pic);
        Find<QPushButton>("cmdSave")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Shot(*pic), before);

        ASSERT_EQ(focused.size(), before.size());
        // The frame lies within four device pixels of the edges, and leaves the rest alone.
        const int border = 4;
        int frame = 0;
        int inside = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                if (focused.pixel(x, y) == before.pixel(x, y)) continue;
                const bool edge = x < border || y < border || x >= focused.width() - border ||
                                  y >= focused.height() - border;
                ++(edge ? frame : inside);
            }
        }
        EXPECT_GT(frame, focused.width());
        EXPECT_EQ(inside, 0);
    }
}

TEST_F(frmOptionsTest, TypingInARotateBox) {
    Open();
    QLineEdit* box = Find<QLineEdit>("txtRotate0");

    box->selectAll();
    QTest::keyClicks(box, "q");
    EXPECT_EQ(box->text(), "Q");
    EXPECT_EQ(state_.RotateKeys[0], 81);

    box->end(false);
    QTest::keyClicks(box, "w");
    EXPECT_EQ(box->text(), "Q");
    EXPECT_EQ(state_.RotateKeys[0], 81);

    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), " ");
    EXPECT_EQ(state_.RotateKeys[0], 32);
    EXPECT_EQ(state_.RotateKeys[1], 88);
}

TEST_F(frmOptionsTest, TypingAPathChangesTheSettingLetterByLetter) {
    Open();
    QLineEdit* box = Find<QLineEdit>("txtMusic(4)");
    QTest::keyClicks(box, "/x");
    EXPECT_EQ(state_.MusicFiles[4], "/x");
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Eacute, QString::fromUtf8("é"), Qt::NoModifier);
    EXPECT_EQ(state_.MusicFiles[4], "/x\xC3\xA9");
}

TEST_F(frmOptionsTest, CancelledDialogsChangeNothing) {
    Open();
    const Settings before = SettingsOf(state_);
    QTest::mouseClick(Find<SurfaceWidget>("pic(4)"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("cmdLoadMusic(0)"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("cmdLoadMusic(3)"), Qt::LeftButton);
    EXPECT_EQ(dialogs_.shown.size(), 3u);
    EXPECT_TRUE(SettingsOf(state_) == before);
    EXPECT_EQ(Find<QLineEdit>("txtMusic(0)")->text(), "/home/ann/music/theme.mid");
}

TEST_F(frmOptionsTest, ChosenColourAndFileShowAtOnce) {
    Open();
    dialogs_.colourAnswers = {0x3366CC};
    dialogs_.fileAnswers = {"/fx/single.wav"};
    SurfaceWidget* pic = Find<SurfaceWidget>("pic(7)");
    QTest::mouseClick(pic, Qt::LeftButton);
    EXPECT_EQ(state_.Colours[7], 0x3366CC);
    EXPECT_EQ(pic->surface().Point(1, 2), 0x3366CC);
    QTest::mouseClick(Find<QPushButton>("cmdLoadMusic(1)"), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("txtMusic(1)")->text(), "/fx/single.wav");
}

TEST_F(frmOptionsTest, SoundBoxAndSave) {
    frmOptions& window = Open();
    QTest::mouseClick(Find<QCheckBox>("chkSound"), Qt::LeftButton);
    EXPECT_FALSE(state_.SoundOn);
    QTest::mouseClick(Find<QPushButton>("cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "plkconfig.ini"));
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(frmOptionsTest, MainMenuAndClosingHideTheWindowWithoutSaving) {
    frmOptions& window = Open();
    QTest::mouseClick(Find<QPushButton>("cmdBack"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(mainMenuShown_, 1);

    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(mainMenuShown_, 2);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "plkconfig.ini"));
    // The window keeps its state for the next showing.
    window.show();
    EXPECT_EQ(Find<QLineEdit>("txtRotate0")->text(), "Z");
}

}  // namespace
