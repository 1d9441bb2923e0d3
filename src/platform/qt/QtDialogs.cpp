#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/qt/Artwork.h"
#include "platform/qt/Colours.h"

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QWidget* Parent() { return QApplication::activeWindow(); }

// A dialog takes its icon from its parent window, but many open while no window is active (the
// start-up messages, the game-over questions once the game window is hidden), and would then
// show the desktop's generic one.
void GiveProgramIcon(QWidget& dialog) { dialog.setWindowIcon(PlokkaIcon()); }

}  // namespace

QtDialogs::QtDialogs() : currentColour_(Qt::black) {}

void QtDialogs::Message(std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Ok, Parent());
    GiveProgramIcon(box);
    box.exec();
}

bool QtDialogs::AskYesNo(std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Yes | QMessageBox::No,
                    Parent());
    GiveProgramIcon(box);
    return box.exec() == QMessageBox::Yes;
}

std::string QtDialogs::InputBox(std::string_view prompt, std::string_view title,
                                std::string_view preset) {
    QInputDialog dialog(Parent());
    GiveProgramIcon(dialog);
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(preset));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

std::optional<int32_t> QtDialogs::ChooseColour() {
    QColorDialog dialog(currentColour_, Parent());
    GiveProgramIcon(dialog);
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
