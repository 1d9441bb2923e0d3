#include "settings/ui/frmOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "Fakes.h"
#include "SettingsFixture.h"
#include "WindowPixels.h"
#include "platform/qt/Artwork.h"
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
        const ThemedContrast contrast = ContrastUnderThemes(*label);
        EXPECT_GE(contrast.standard, c.least) << c.name;
        EXPECT_NEAR(contrast.dark, contrast.standard, 0.01) << c.name;
    }
}

TEST_F(frmOptionsTest, EachRotateLabelNamesWhatItsKeyDoes) {
    Open();
    EXPECT_EQ(LabelBeside(Find<QLineEdit>("txtRotate0")), "Rotate Counter-Clockwise");
    EXPECT_EQ(LabelBeside(Find<QLineEdit>("txtRotate1")), "Rotate clockwise");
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
