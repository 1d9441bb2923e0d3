#include "scores/ui/frmHighScore.h"

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "AccessibleReading.h"
#include "Fakes.h"
#include "WindowPixels.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"

namespace {

class frmHighScoreTest : public ::testing::Test {
  protected:
    EventLog log;
    SharedState state;
    HighScoreScreen screen{
        state, {[this] { log.push_back("quit"); }, [this] { log.push_back("main menu"); }}};

    QWidget& Window() { return screen.RealWindow().Load(); }
    template <typename T>
    T* Control(const char* name) {
        T* control = Window().findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    std::string ListLine(int index) {
        return Control<SurfaceWidget>("pic1")->surface().Lines().at(index).text;
    }
};

TEST_F(frmHighScoreTest, ControlsStandWhereTheWindowPutsThem) {
    screen.View().Show();
    QWidget& window = Window();
    EXPECT_EQ(window.windowTitle(), "Plokka Highscores!");
    EXPECT_EQ(window.windowIcon().cacheKey(), PlokkaIcon().cacheKey());
    EXPECT_EQ(window.size(), QSize(490, 406));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_NE(window.minimumSize(), window.maximumSize()) << "the border is sizable";

    auto* header = Control<QLabel>("lblHeader");
    EXPECT_EQ(header->text(), "Plokka Top Fifteen!");
    EXPECT_EQ(header->pos(), QPoint(128, 8));
    EXPECT_EQ(header->size(), header->sizeHint());
    EXPECT_EQ(header->font().family(), "MS Sans Serif");
    EXPECT_EQ(header->font().pointSizeF(), 18);
    EXPECT_TRUE(header->font().bold());
    EXPECT_TRUE(header->font().italic());
    EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(header->autoFillBackground());

    auto* list = Control<SurfaceWidget>("pic1");
    EXPECT_EQ(list->geometry(), QRect(24, 56, 441, 289));
    EXPECT_EQ(&list->surface(), &screen.Logic().List());
    EXPECT_EQ(QFontInfo(ToQFont(list->surface().Font())).family(), "Liberation Mono");
    EXPECT_EQ(list->grab().toImage().pixelColor(400, 280), QColor(128, 128, 255));

    auto* button = Control<QPushButton>("cmdMain");
    EXPECT_EQ(button->geometry(), QRect(128, 360, 209, 33));
    EXPECT_EQ(button->font().pointSizeF(), 13.5);
    EXPECT_TRUE(button->font().bold());
}

// The program loads these fonts before the window first shows; one left out would load as the
// window is drawn, and hold it back. The application's font, which widgets that draw no text of
// their own keep, is loaded ahead with them.
TEST_F(frmHighScoreTest, EveryFontTheWindowDrawsInIsOneOfThoseLoadedAhead) {
    screen.View().Show();
    EXPECT_EQ(TextsInOtherFonts(Window(), frmHighScore::Fonts()), std::vector<std::string>{});
}

// The program draws the picture while the main menu shows; a window that drew its own would
// spend the time again at its first showing.
TEST_F(frmHighScoreTest, FirstShowingTakesTheBackgroundPictureDrawnAhead) {
    QWidget onScreen;
    frmHighScore::PrepareBackground(onScreen);
    const qint64 madeAfterThePicture = QPixmap(1, 1).cacheKey();
    screen.View().Show();
    EXPECT_LT(Window().palette().brush(QPalette::Window).texture().cacheKey(), madeAfterThePicture);
    EXPECT_EQ(EdgePixelsOffThePicture(Window()), 0);
}

// The header stands on the window's own light picture: it reads the same under a dark desktop
// theme as under the default one.
TEST_F(frmHighScoreTest, HeaderKeepsItsContrastUnderADarkTheme) {
    screen.View().Show();
    EXPECT_TRUE(KeepsContrastUnderADarkTheme(*Control<QLabel>("lblHeader"), 4.5));
}

// Fifteen names that fill their fields, with letters that reach above and below the line, and
// results of ten digits: the list at its widest and tallest.
TEST_F(frmHighScoreTest, EveryLineOfAFullTableStandsWholeInTheList) {
    const char* names[ScoreTable::kEntries] = {
        "Bartholomew Kyp", "Gwendolyn J\xE4qui", "Hjalmar Pegguly", "Ottoline Quigly",
        "Fitzgerald Popp", "Yolanda Brightj",    "Quentin Jugghyl", "Philippa Gadgey",
        "Ludwig Kjellbyq", "Augustina Phyll",    "Thaddeus Gryllp", "Jacqueline Ybgh",
        "Leopold Fuggity", "Magdalena Pyxhj",    "Kilgore Jeppsqy"};
    for (int k = 0; k < ScoreTable::kEntries; ++k) {
        state.Scores.EntryNames[k] = names[k];
        state.Scores.EntryPoints[k] = 2147483647 - k;
        state.Scores.EntryLines[k] = 1987654321 - k;
    }
    screen.View().Show();
    for (const std::string_view header : {kLongHeader, kShortHeader}) {
        screen.View().PrintScoreList(header);
        const QImage list = Shot(*Control<SurfaceWidget>("pic1"));
        SCOPED_TRACE(testing::Message() << header << " at " << list.devicePixelRatio() << "x");

        const std::vector<InkBand> bands = InkBands(list, qRgb(128, 128, 255));
        ASSERT_EQ(bands.size(), 16u) << "the header and fifteen rows, each apart";
        EXPECT_LT(bands.back().last, list.height() - 1) << "the last row is cut off";
        EXPECT_LT(InkBounds(list, qRgb(128, 128, 255)).right(), list.width() - 1);
    }
}

// A screen reader reads each entry as the list shows it: printed at the visit, not the table's
// later changes, and a blank entry without a name.
TEST_F(frmHighScoreTest, ScreenReaderReadsTheFifteenEntriesAsListed) {
    state.Scores.EntryNames[0] = "J\xF6rg          ";
    state.Scores.EntryPoints[0] = 2147483647;
    state.Scores.EntryLines[0] = 30;
    state.Scores.EntryNames[1] = "Ann Lee        ";
    state.Scores.EntryPoints[1] = -5;
    screen.View().PrintScoreList(kShortHeader);
    screen.View().Show();
    auto* list = Control<SurfaceWidget>("pic1");
    state.Scores.EntryNames[2] = "Later          ";

    EXPECT_EQ(AccessibleRole(list), QAccessible::List);
    EXPECT_EQ(AccessibleName(list), "High scores");
    std::vector<std::string> expected(ScoreTable::kEntries, "0 points, 0 lines");
    expected[0] = "J\xC3\xB6rg, 2147483647 points, 30 lines";
    expected[1] = "Ann Lee, -5 points, 0 lines";
    EXPECT_EQ(AccessibleChildNames(list), expected);

    screen.View().PrintScoreList(kShortHeader);
    EXPECT_EQ(AccessibleChildNames(list).at(2), "Later, 0 points, 0 lines");

    // Each entry stands where its line is drawn: below the header, one under the other, within
    // the list.
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(list);
    const QRect whole(list->mapToGlobal(QPoint(0, 0)), list->size());
    int previousBottom = whole.top();
    for (int k = 0; k < ScoreTable::kEntries; ++k) {
        const QRect row = reading->child(k)->rect();
        EXPECT_TRUE(whole.contains(row)) << k;
        EXPECT_GT(row.top(), previousBottom) << k;
        previousBottom = row.bottom();
    }
}

// The border is sizable: the picture follows every size.
TEST_F(frmHighScoreTest, BackgroundPictureCoversTheWholeWindow) {
    screen.View().Show();
    for (const QSize size : {QSize(490, 406), QSize(517, 433)}) {
        Window().resize(size);
        EXPECT_EQ(EdgePixelsOffThePicture(Window()), 0) << size.width() << " x " << size.height();
    }
}

TEST_F(frmHighScoreTest, BackgroundPictureFollowsTheWindowToAScreenOfAnotherScale) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs the platform of two screens";
    screen.View().Show();
    for (QScreen* target : {screens[1], screens[0]}) {
        Window().setScreen(target);
        ASSERT_EQ(Window().devicePixelRatioF(), target->devicePixelRatio());
        EXPECT_EQ(EdgePixelsOffThePicture(Window()), 0) << target->name().toStdString();
    }
}

TEST_F(frmHighScoreTest, FirstShowingLoadsWithTheLongHeaderAndTheCaptionOfGameHalted) {
    for (const bool halted : {false, true}) {
        SharedState s;
        s.GameHalted = halted;
        HighScoreScreen other(s, {});
        other.View().Show();
        QWidget& window = other.RealWindow().Load();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.findChild<QPushButton*>("cmdMain")->text(),
                  halted ? "&End" : "&Main Menu");
        EXPECT_EQ(window.findChild<SurfaceWidget*>("pic1")->surface().Lines().at(0).text,
                  kLongHeader);
    }
}

TEST_F(frmHighScoreTest, ListPrintedBeforeTheWindowExistsIsShownWhenItOpens) {
    screen.View().PrintScoreList(kShortHeader);
    EXPECT_FALSE(screen.RealWindow().IsLoaded());
    screen.View().Show();
    EXPECT_EQ(ListLine(0), kShortHeader);
    EXPECT_EQ(ListLine(2), std::string(15, ' ') + "         0         0");
    EXPECT_EQ(Control<QPushButton>("cmdMain")->text(), "&Main Menu");

    screen.View().SetButtonCaption("&End");
    EXPECT_EQ(Control<QPushButton>("cmdMain")->text(), "&End");
}

TEST_F(frmHighScoreTest, ButtonReturnsToTheMainMenuWhileNoGameIsHalted) {
    screen.View().Show();
    Control<QPushButton>("cmdMain")->click();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(log, EventLog{"main menu"});

    screen.View().Show();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(log, EventLog{"main menu"});
}

TEST_F(frmHighScoreTest, ButtonEndsTheProgramOnceAGameIsHalted) {
    screen.View().Show();
    state.GameHalted = true;
    Control<QPushButton>("cmdMain")->click();
    EXPECT_EQ(log, EventLog{"quit"});
}

TEST_F(frmHighScoreTest, ClosingThroughTheWindowManagerActsAsTheButton) {
    for (const bool halted : {false, true}) {
        log.clear();
        state.GameHalted = halted;
        screen.View().Show();
        // The window manager's close arrives as a spontaneous event; sendEvent would clear
        // that mark, so the event goes straight to the widget's handler.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        static_cast<QObject&>(Window()).event(&close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_EQ(log, EventLog{halted ? "quit" : "main menu"});
        EXPECT_EQ(Window().isVisible(), halted);
    }
}

TEST_F(frmHighScoreTest, ClosingByTheProgramRunsNoAction) {
    screen.View().Show();
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(log.empty());
}

}  // namespace
