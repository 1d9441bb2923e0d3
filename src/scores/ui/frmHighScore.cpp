#include "scores/ui/frmHighScore.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Twips.h"

namespace {

const QColor kBackgroundTop(214, 224, 255);
const QColor kBackgroundBottom(132, 150, 226);

}  // namespace

frmHighScore::frmHighScore(HighScoreWindow& logic)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      logic_(logic),
      lblHeader_(new QLabel("Plokka Top Fifteen!", this)),
      pic1_(new SurfaceWidget(logic.List(), this)),
      cmdMain_(new QPushButton(this)) {
    setWindowTitle("Plokka Highscores!");
    setWindowIcon(PlokkaIcon());
    resize(TwipsSize(7350, 6090));
    SetBackgroundPicture(this, kBackgroundTop, kBackgroundBottom);

    lblHeader_->setObjectName("lblHeader");
    lblHeader_->setFont(ToQFont(FontSpec{"MS Sans Serif", 18, true, true}));
    QPalette labelPalette = lblHeader_->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    lblHeader_->setPalette(labelPalette);
    lblHeader_->setAutoFillBackground(false);
    lblHeader_->move(TwipsToPixels(1920), TwipsToPixels(120));
    lblHeader_->adjustSize();

    pic1_->setObjectName("pic1");
    pic1_->setGeometry(TwipsRect(360, 840, 6615, 4335));

    cmdMain_->setObjectName("cmdMain");
    cmdMain_->setFont(ToQFont(FontSpec{"MS Sans Serif", 13.5, true, false}));
    cmdMain_->setGeometry(TwipsRect(1920, 5400, 3135, 495));
    cmdMain_->setText(QString::fromStdString(logic_.ButtonCaption()));
    logic_.SetCaptionHandler(
        [this](const std::string& caption) { cmdMain_->setText(QString::fromStdString(caption)); });
    connect(cmdMain_, &QPushButton::clicked, this, [this] { logic_.ClickMain(); });
}

frmHighScore::~frmHighScore() { logic_.SetCaptionHandler(nullptr); }

void frmHighScore::closeEvent(QCloseEvent* event) {
    // Only the window manager's close is the player's: a close that the program itself asks for
    // (the application closing its windows as it quits) goes through.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    logic_.ClickMain();
}

HighScoreScreen::HighScoreScreen(const SharedState& state, HighScoreWindow::Actions actions)
    : logic_(state, window_, std::move(actions)),
      window_([this] { return std::make_unique<frmHighScore>(logic_); }) {}
