#pragma once

#include <functional>
#include <string>
#include <string_view>

// A player of MIDI files driven by a file name and command words: "open", "play", "stop",
// "rewind" and "close", matched without regard to letter case. A command that finds no open
// file, or cannot be carried out, does nothing and reports nothing.
class MusicPlayer {
  public:
    virtual ~MusicPlayer() = default;

    // The file that the next "open" opens; it keeps its value when the file is closed.
    virtual void SetFileName(std::string path) = 0;
    virtual const std::string& FileName() const = 0;

    virtual void Command(std::string_view word) = 0;

    // Called on the user-interface thread when playback started by "play" has reached the end
    // of the file, with a notification code of the player's own.
    virtual void SetCompletionHandler(std::function<void(int code)> onComplete) = 0;
};
