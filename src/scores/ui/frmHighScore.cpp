/*
 * Shows the high-score list in a Qt window and leaves the decisions to HighScoreWindow. A button
 * click and a close by the window manager both end in ClickMain, and new captions come back
 * through a handler that the window sets when built and clears when destroyed. HighScoreScreen
 * owns the logic and the factory that makes the window from it.
 */
#include "scores/ui/frmHighScore.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Twips.h"
#include "scores/ScoreList.h"
#include "shared/Cp1252.h"

namespace {

const QColor kBackgroundTop(214, 224, 255);
const QColor kBackgroundBottom(132, 150, 226);
const QSize kWindowSize = TwipsSize(7350, 6090);

const FontSpec kHeaderFont{"MS Sans Serif", 18, true, true};
const FontSpec kButtonFont{"MS Sans Serif", 13.5, true, false};

// One entry of the list as a screen reader reads it: the name, then the points and the lines.
QString EntryReading(const ScoreTable& table, int index) {
    // A name of spaces alone trims to empty, and then only the numbers are read, as in "1200
    // points, 14 lines".
    const QString name = QString::fromStdString(Cp1252ToUtf8(table.EntryNames[index])).trimmed();
    const QString numbers =
        QString("%1 points, %2 lines").arg(table.EntryPoints[index]).arg(table.EntryLines[index]);
    // Both markers are filled in one call, so a name that itself contains %2 is not filled in
    // again.
    return name.isEmpty() ? numbers : QString("%1, %2").arg(name, numbers);
}

}  // namespace

frmHighScore::frmHighScore(HighScoreWindow& logic)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      logic_(logic),
      lblHeader_(new QLabel("Plokka Top Fifteen!", this)),
      pic1_(new SurfaceWidget(logic.List(), this)),
      cmdMain_(new QPushButton(this)) {
    setWindowTitle("Plokka Highscores!");
    setWindowIcon(PlokkaIcon());
    resize(kWindowSize);
    SetBackgroundPicture(this, kBackgroundTop, kBackgroundBottom);

    lblHeader_->setObjectName("lblHeader");
    lblHeader_->setFont(ToQFont(kHeaderFont));
    QPalette labelPalette = lblHeader_->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    lblHeader_->setPalette(labelPalette);
    lblHeader_->setAutoFillBackground(false);
    lblHeader_->move(TwipsToPixels(1920), TwipsToPixels(120));
    lblHeader_->adjustSize();

    pic1_->setObjectName("pic1");
    pic1_->setGeometry(TwipsRect(360, 840, 6615, 4335));
    pic1_->SetAccessibleRole(QAccessible::List);
    pic1_->setAccessibleName("High scores");
    // The rows are built from ListedTable() at each call, so they follow the logic's table and not
    // the one at construction.
    pic1_->SetAccessibleRows(kFirstEntryLine, [this] {
        QStringList rows;
        for (int k = 0; k < ScoreTable::kEntries; ++k) {
            rows.append(EntryReading(logic_.ListedTable(), k));
        }
        return rows;
    });

    cmdMain_->setObjectName("cmdMain");
    cmdMain_->setFont(ToQFont(kButtonFont));
    cmdMain_->setGeometry(TwipsRect(1920, 5400, 3135, 495));
    cmdMain_->setText(QString::fromStdString(logic_.ButtonCaption()));
    logic_.SetCaptionHandler(
        [this](const std::string& caption) { cmdMain_->setText(QString::fromStdString(caption)); });
    connect(cmdMain_, &QPushButton::clicked, this, [this] { logic_.ClickMain(); });
}

// The handler captured this window, and the logic lives on after it; left in place, it would set
// the text of a deleted button.
frmHighScore::~frmHighScore() { logic_.SetCaptionHandler(nullptr); }

void frmHighScore::PrepareBackground(const QWidget& onScreen) {
    PrepareBackgroundPicture(onScreen, kWindowSize, kBackgroundTop, kBackgroundBottom);
}

std::vector<FontSpec> frmHighScore::Fonts() {
    return {kHeaderFont, kButtonFont, HighScoreWindow::kListFont};
}

void frmHighScore::closeEvent(QCloseEvent* event) {
    // Only the window manager's close is the player's: a close that the program itself asks for
    // (the application closing its windows as it quits) goes through.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event keeps Qt from hiding the window itself, so what happens next is up to
    // ClickMain.
    event->ignore();
    logic_.ClickMain();
}

// The logic gets a reference to window_ before that member is built, so its constructor may keep
// the reference but not use it.
HighScoreScreen::HighScoreScreen(const SharedState& state, HighScoreWindow::Actions actions)
    : logic_(state, window_, std::move(actions)),
      window_([this] { return std::make_unique<frmHighScore>(logic_); }) {}
