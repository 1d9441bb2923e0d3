#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/qt/Colours.h"

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QWidget* Parent() { return QApplication::activeWindow(); }

}  // namespace

QtDialogs::QtDialogs() : currentColour_(Qt::black) {}

void QtDialogs::Message(std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Ok, Parent());
    box.exec();
}

bool QtDialogs::AskYesNo(std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Yes | QMessageBox::No,
                    Parent());
    return box.exec() == QMessageBox::Yes;
}

std::string QtDialogs::InputBox(std::string_view prompt, std::string_view title,
                                std::string_view preset) {
    QInputDialog dialog(Parent());
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(preset));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

std::optional<int32_t> QtDialogs::ChooseColour() {
    QColorDialog dialog(currentColour_, Parent());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    currentColour_ = dialog.currentColor();
    return FromQColor(currentColour_);
}

std::string QtDialogs::OpenFile(std::string_view typeName, std::string_view pattern,
                                std::string_view preset) {
    QFileDialog dialog(Parent());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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
