#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

#include "platform/qt/Artwork.h"
#include "platform/qt/Colours.h"

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QWidget* Parent() { return QApplication::activeWindow(); }

// A dialog takes its icon from its parent window, but many open while no window is active (the
// start-up messages, the game-over questions once the game window is hidden), and would then
// show the desktop's generic one.
void GiveProgramIcon(QWidget& dialog) { dialog.setWindowIcon(PlokkaIcon()); }

// The room a caption keeps at each side of its centred title for the window's buttons and icon.
// Qt's own caption on Wayland puts three buttons of 18 pixels, 5 apart, 8 in from the right edge
// of a surface 3 pixels wider than the window at each side, and draws the title only up to 5
// pixels before them: 74 pixels of the window's width. The rest is kept for X11 window managers,
// whose buttons are about as wide.
constexpr int kCaptionSideRoom = 80;

// The title in the caption's font: Qt's own caption on Wayland draws it in the application's
// font at 14 pixels, X11 window managers in the system's title font.
int CaptionTitleWidth(const QString& title) {
    QFont waylandCaption = QApplication::font();
    waylandCaption.setPixelSize(14);
    const QFont systemCaption = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    return std::max(QFontMetrics(waylandCaption).horizontalAdvance(title),
                    QFontMetrics(systemCaption).horizontalAdvance(title));
}

// Makes a dialog at least as wide as its caption needs, so that its title shows whole. A message
// box fixes its size from its layout's whenever it shows, and the input box keeps to its layout's
// size, which it lays out only as it shows: the layout itself is made as wide, by an item of no
// height, once the dialog is about to show.
class CaptionRoom : public QObject {
  public:
    explicit CaptionRoom(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Polish) MakeRoom();
        return false;
    }

  private:
    void MakeRoom() {
        const int width = CaptionTitleWidth(dialog_.windowTitle()) + 2 * kCaptionSideRoom;
        if (QLayout* layout = dialog_.layout()) {
            const QMargins margins = layout->contentsMargins();
            auto* room = new QSpacerItem(width - margins.left() - margins.right(), 0,
                                         QSizePolicy::Fixed, QSizePolicy::Minimum);
            if (auto* grid = qobject_cast<QGridLayout*>(layout))
                grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
            else
                layout->addItem(room);
        }
        dialog_.setMinimumWidth(std::max(dialog_.minimumWidth(), width));
    }

    QDialog& dialog_;
};

void KeepCaptionWhole(QDialog& dialog) { new CaptionRoom(dialog); }

// A question is answered only by its own buttons: Escape, which a message box would take as No,
// does nothing, so a stray press never answers it.
class QuestionBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

}  // namespace

QtDialogs::QtDialogs() : currentColour_(Qt::black) {}

void QtDialogs::Message(std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Ok, Parent());
    GiveProgramIcon(box);
    KeepCaptionWhole(box);
    box.exec();
}

bool QtDialogs::AskYesNo(std::string_view text, std::string_view title) {
    QuestionBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Yes | QMessageBox::No,
                    Parent());
    GiveProgramIcon(box);
    KeepCaptionWhole(box);
    return box.exec() == QMessageBox::Yes;
}

std::string QtDialogs::InputBox(std::string_view prompt, std::string_view title,
                                std::string_view preset) {
    QInputDialog dialog(Parent());
    GiveProgramIcon(dialog);
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(preset));
    KeepCaptionWhole(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

std::optional<int32_t> QtDialogs::ChooseColour() {
    QColorDialog dialog(currentColour_, Parent());
    GiveProgramIcon(dialog);
    KeepCaptionWhole(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    currentColour_ = dialog.currentColor();
    return FromQColor(currentColour_);
}

std::string QtDialogs::OpenFile(std::string_view typeName, std::string_view pattern,
                                std::string_view preset) {
    QFileDialog dialog(Parent());
    GiveProgramIcon(dialog);
    // A name typed for a file that does not exist yet is taken as it is, as a chosen file is.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The type box shows the type's name alone; its pattern still chooses the files listed.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(Q(typeName) + " (" + Q(pattern) + ")");
    KeepCaptionWhole(dialog);
    const QString presetPath =
        QFile::decodeName(QByteArray(preset.data(), qsizetype(preset.size())));
    if (!presetPath.isEmpty()) {
        const QFileInfo info(presetPath);
        if (info.dir().exists()) dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::string(preset);
    }
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}
