#include "game/ui/frmGame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "game/GameWindowLayout.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Twips.h"
#include "shared/PieceKinds.h"

namespace {

struct LabelSpec {
    const char* name;
    const char* caption;
    int left, top;
};

constexpr LabelSpec kLabels[] = {
    {"Label2", "Points", 120, 120},
    {"Label1", "Next", 3720, 120},
    {"Label3", "Level", 3720, 1920},
    {"Label4", "Lines", 3720, 3000},
};

constexpr int32_t kWhite = 0xFFFFFF;

const FontSpec kCaptionFont{"MS Sans Serif", 13.5, true, false};

Surface MakeSurface(const TwipsPlace& place, int32_t backColour = kWhite) {
    return Surface(place.PixelWidth(), place.PixelHeight(), backColour);
}

Surface MakePanel(const TwipsPlace& place, FontSpec font) {
    Surface panel = MakeSurface(place);
    panel.SetFont(std::move(font));
    return panel;
}

QRect Rect(const TwipsPlace& place) {
    return TwipsRect(place.left, place.top, place.width, place.height);
}

// A number panel as a screen reader reads it: what it is, then the number it shows; an empty
// panel says so, so that it does not read as the caption beside it.
void ReadAsNumberPanel(SurfaceWidget& widget, const QString& what) {
    widget.SetAccessibleRole(QAccessible::StaticText);
    widget.SetAccessibleNameSource([&widget, what] {
        const std::vector<PrintedLine>& lines = widget.surface().Lines();
        const QString number =
            lines.empty() ? QString() : QString::fromStdString(lines.back().text).trimmed();
        return QString("%1: %2").arg(what, number.isEmpty() ? "none" : number);
    });
}

}  // namespace

frmGame::frmGame(SharedState& state, Sound& sound, MusicPlayer& MMc1, HighScores& highScores,
                 HighScoreView& frmHighScore, Dialogs& dialogs, Window& self)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      pic1Surface_(MakeSurface(kPic1)),
      picPrevSurface_(MakeSurface(kPicPrev)),
      picpointSurface_(MakePanel(kPicpoint, {"MS Sans Serif", 12, false, true})),
      PicLevelSurface_(MakePanel(kPicLevel, {"MS Sans Serif", 13.5, true, false})),
      picLinesSurface_(MakePanel(kPicLines, {"MS Sans Serif", 12, true, false})) {
    setObjectName("frmGame");
    setWindowTitle("Plokka");
    setWindowIcon(PlokkaIcon());
    setFixedSize(TwipsSize(kGameWindow.width, kGameWindow.height));
    // A light background, so the black captions read well on it.
    SetBackgroundPicture(this, QColor(214, 224, 246), QColor(132, 150, 206));
    CreateControls();
    NameControls(state);

    flow_ =
        std::make_unique<GameFlow>(state,
                                   GameSurfaces{pic1Surface_, picPrevSurface_, picpointSurface_,
                                                PicLevelSurface_, picLinesSurface_},
                                   GameServices{tmrDrop_, MMc1, sound, dialogs, self, frmHighScore,
                                                highScores, [this] { pic1_->setFocus(); }});
    pic1_->SetKeyDownHandler([this](int16_t keyCode) { flow_->KeyDown(keyCode); });
    connect(cmdEnd_, &QPushButton::clicked, this, [this] { flow_->End(); });
    connect(cmdPause_, &QPushButton::clicked, this, [this] { flow_->Pause(); });

    flow_->Load();
    // The well holds the keyboard focus when the window opens.
    pic1_->setFocus();
}

frmGame::~frmGame() {
    tmrDrop_.Stop();
    // The child widgets would otherwise outlive the surfaces they show: QWidget deletes its
    // children only after this class's members are gone.
    for (SurfaceWidget* widget : {pic1_, picPrev_, picpoint_, PicLevel_, picLines_}) delete widget;
}

void frmGame::CreateControls() {
    const auto surfaceWidget = [this](Surface& surface, const char* name, const TwipsPlace& place) {
        auto* widget = new SurfaceWidget(surface, this);
        widget->setObjectName(name);
        widget->setGeometry(Rect(place));
        // The panels sit in the keyboard order as the window is designed; only the well does
        // anything with keys.
        widget->setFocusPolicy(Qt::TabFocus);
        return widget;
    };
    pic1_ = surfaceWidget(pic1Surface_, "pic1", kPic1);
    picPrev_ = surfaceWidget(picPrevSurface_, "picPrev", kPicPrev);
    picpoint_ = surfaceWidget(picpointSurface_, "picpoint", kPicpoint);
    PicLevel_ = surfaceWidget(PicLevelSurface_, "PicLevel", kPicLevel);
    picLines_ = surfaceWidget(picLinesSurface_, "picLines", kPicLines);

    const QFont captionFont = ToQFont(kCaptionFont);
    for (const LabelSpec& spec : kLabels) {
        auto* label = new QLabel(spec.caption, this);
        label->setObjectName(spec.name);
        label->setFont(captionFont);
        // The captions stand on the window's own light picture: black, as "Points" is designed,
        // whatever text colour a desktop theme gives.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->move(Rect({spec.left, spec.top, 0, 0}).topLeft());
        label->adjustSize();
    }

    const auto button = [this, &captionFont](const char* caption, const char* name,
                                             const TwipsPlace& place) {
        auto* widget = new QPushButton(caption, this);
        widget->setObjectName(name);
        widget->setFont(captionFont);
        widget->setGeometry(Rect(place));
        return widget;
    };
    cmdEnd_ = button("&End", "cmdEnd", kCmdEnd);
    cmdPause_ = button("&Pause", "cmdPause", kCmdPause);

    QWidget* order[] = {pic1_, picPrev_, picpoint_, PicLevel_, picLines_, cmdEnd_, cmdPause_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmGame::NameControls(const SharedState& state) {
    pic1_->SetAccessibleRole(QAccessible::Canvas);
    pic1_->setAccessibleName("Playfield");
    picPrev_->SetAccessibleRole(QAccessible::Graphic);
    picPrev_->SetAccessibleNameSource([&state] {
        return QString("Next piece: %1").arg(QString::fromUtf8(PieceKindName(state.NextKind)));
    });
    ReadAsNumberPanel(*picpoint_, "Points");
    ReadAsNumberPanel(*PicLevel_, "Level");
    ReadAsNumberPanel(*picLines_, "Lines");
}

void frmGame::closeEvent(QCloseEvent* event) {
    event->ignore();
    flow_->End();
}
