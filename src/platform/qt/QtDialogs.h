#pragma once

#include <QColor>

#include "platform/Dialogs.h"

class QWidget;

// The platform's dialogs on Qt: message boxes, the input box, one colour chooser for the whole
// run (it keeps its current colour) and the file-open dialog.
class QtDialogs : public Dialogs {
  public:
    QtDialogs();
    void Message(std::string_view text, std::string_view title) override;
    bool AskYesNo(std::string_view text, std::string_view title) override;
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view preset) override;
    std::optional<int32_t> ChooseColour() override;
    std::string OpenFile(std::string_view typeName, std::string_view pattern,
                         std::string_view preset) override;

  private:
    QColor currentColour_;
};
