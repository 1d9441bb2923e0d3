#include "app/ui/frmSplash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "app/logo/TitleLogo.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/OnceDrawn.h"
#include "platform/qt/Twips.h"

frmSplash::frmSplash(Actions actions) : actions_(std::move(actions)) {
    // A tool window: X11 window managers keep it out of the task bar, and it still takes the
    // keyboard focus when it maps. Frameless, so no platform gives it a caption or buttons:
    // on Wayland a tool window with only customised hints still gets Qt's own caption.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Never shown as a caption; it names the window for the window manager's lists.
    setWindowTitle(QStringLiteral("Plokka"));
    // Drawing the icon at its sizes and handing it to the window system held the window's first
    // showing back by about a millisecond.
    RunOnceDrawn(this, [this] { setWindowIcon(PlokkaIcon()); });
    setFixedSize(TwipsSize(7380, 4245));
    SetBackgroundPicture(this, QColor(96, 156, 224), QColor(36, 64, 140));

    Label1_ = AddLabel(kLabel1, 1920, 1080);
    Label2_ = AddLabel(kLabel2, 2640, 2520);
    Label3_ = AddLabel(kLabel3, 2640, 3240);
    Centre();
}

QLabel* frmSplash::AddLabel(const TitleText& title, int left, int top) {
    // The texts are pictures drawn from their fonts when the program was built: the window
    // shows without loading a font. The label takes the picture's size, not one measured by
    // the label, which would load the fonts.
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(title.name));
    label->setAccessibleName(QString::fromLatin1(title.text));
    const QPixmap picture = TitleLogoPixmap(title, devicePixelRatioF());
    label->setPixmap(picture);
    label->setGeometry(QRect(QPoint(TwipsToPixels(left), TwipsToPixels(top)),
                             picture.deviceIndependentSize().toSize()));
    // Labels draw no background of their own, so the picture shows between the letters.
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->installEventFilter(this);
    return label;
}

void frmSplash::Centre() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

bool frmSplash::ProducesCharacter(const QKeyEvent& event) {
    // A key pressed with Alt is a system key, which types nothing. Delete types nothing either,
    // though Qt gives it the character DEL. Control characters (Escape, Backspace, Tab, Enter,
    // Ctrl with a letter) are characters.
    if (event.modifiers() & Qt::AltModifier) return false;
    const QString text = event.text();
    return !text.isEmpty() && text != QChar(0x7F);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // "CLICK TO CONTINUE!" itself takes the click and does nothing with it.
            if (watched != Label3_) Continue();
            return true;
        case QEvent::KeyPress:
            // Keys reach the window first, whichever control has the focus.
            if (ProducesCharacter(static_cast<QKeyEvent&>(*event))) Continue();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void frmSplash::mousePressEvent(QMouseEvent*) { Continue(); }

void frmSplash::keyPressEvent(QKeyEvent* event) {
    if (ProducesCharacter(*event)) Continue();
}

void frmSplash::Continue() {
    // A second key or click already queued behind the first must not continue twice.
    if (continuing_) return;
    continuing_ = true;
    close();
    if (actions_.continueFromTitle) actions_.continueFromTitle();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!continuing_ && actions_.endProgram) actions_.endProgram();
}
