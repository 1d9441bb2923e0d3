/*
 * Builds the main menu's fixed-size window and passes each click, and a request to close, on to
 * the shared MainMenu logic, which must outlive the window.
 */
#include "app/ui/frmMainMenu.h"

#include <QCloseEvent>
#include <QPushButton>

#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/Twips.h"

namespace {
constexpr int kButtonTop = 480;
constexpr int kButtonHeight = 735;
}  // namespace

frmMainMenu::frmMainMenu(MainMenu& logic) : logic_(logic) {
    // With CustomizeWindowHint only the hints named here apply, so a title is asked for but no
    // close or minimise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Main Menu"));
    setWindowIcon(PlokkaIcon());
    setFixedSize(TwipsSize(7335, 1740));
    SetBackgroundPicture(this, QColor(40, 70, 150), QColor(16, 24, 60));

    // Lefts and widths are in twips and leave gaps of 105: 0 + 1575 + 105 = 1680. The last button
    // ends at 5760 + 1575 = 7335, the window's width.
    cmdPlay_ = AddButton("&Play!", 0, 1575, [this] { logic_.ClickPlay(); });
    cmdOps_ = AddButton("&Options", 1680, 1815, [this] { logic_.ClickOptions(); });
    cmdScore_ = AddButton("&High Score", 3600, 2055, [this] { logic_.ClickHighScore(); });
    cmdEnd_ = AddButton("&End", 5760, 1575, [this] { logic_.ClickEnd(); });
}

QPushButton* frmMainMenu::AddButton(const char* caption, int left, int width,
                                    std::function<void()> onClick) {
    // The window is the button's parent and deletes it, so the stored pointers stay valid as long
    // as the window does.
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setGeometry(TwipsRect(left, kButtonTop, width, kButtonHeight));
    button->setFont(ToQFont(kButtonFont));
    connect(button, &QPushButton::clicked, this, std::move(onClick));
    return button;
}

void frmMainMenu::closeEvent(QCloseEvent* event) {
    // The window stays; ending the program takes it down with everything else.
    event->ignore();
    logic_.ClickEnd();
}
