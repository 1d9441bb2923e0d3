#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The modal boxes and dialogs of the window system. Texts are UTF-8. Each call returns when the
// player has closed the box.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A message with an OK button and no icon.
    virtual void Message(std::string_view text, std::string_view title) = 0;

    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view title) = 0;

    // A one-line input box; the text as typed after OK, an empty text after Cancel.
    virtual std::string InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view preset) = 0;

    // The colour chooser, with its custom colours shown, starting from its current colour, which
    // it keeps between uses. The colour chosen after OK (it becomes the current colour), nothing
    // after Cancel.
    virtual std::optional<int32_t> ChooseColour() = 0;

    // The file-open dialog offering one file type, such as "Midi files" with pattern "*.mid",
    // with its file name preset. The full path of the chosen file after OK, the preset after
    // Cancel. Paths are the file system's bytes.
    virtual std::string OpenFile(std::string_view typeName, std::string_view pattern,
                                 std::string_view preset) = 0;
};
