#pragma once

// Fakes of the platform services. Each records what was asked of it into one shared log, so a
// test can check the order of steps across timer, player, dialogs and windows.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/MusicDecoder.h"
#include "platform/MusicPlayer.h"
#include "platform/Timer.h"
#include "platform/WavePlayer.h"
#include "platform/Window.h"
#include "scores/HighScoreView.h"

using EventLog = std::vector<std::string>;

class FakeTimer : public Timer {
  public:
    explicit FakeTimer(EventLog* log = nullptr) : log_(log) {}
    void SetInterval(int milliseconds) override;
    int Interval() const override { return interval_; }
    void Start() override;
    void StartOnce(int milliseconds) override;
    void Stop() override;
    bool IsRunning() const override { return running_; }
    void SetTickHandler(std::function<void()> onTick) override { onTick_ = std::move(onTick); }

    // Runs one tick as the timer would, whether or not it is running.
    void Tick() {
        if (onTick_) onTick_();
    }

  private:
    EventLog* log_;
    int interval_ = 0;
    bool running_ = false;
    std::function<void()> onTick_;
};

// Answers are taken from queues; an empty queue gives OK/Yes, the preset text, Cancel.
class FakeDialogs : public Dialogs {
  public:
    explicit FakeDialogs(EventLog* log = nullptr) : log_(log) {}
    void Message(std::string_view text, std::string_view title) override;
    bool AskYesNo(std::string_view text, std::string_view title) override;
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view preset) override;
    std::optional<int32_t> ChooseColour() override;
    std::string OpenFile(std::string_view typeName, std::string_view pattern,
                         std::string_view preset) override;

    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<std::string>> inputAnswers;  // nullopt: keep the preset
    std::deque<std::optional<int32_t>> colourAnswers;
    std::deque<std::optional<std::string>> fileAnswers;  // nullopt: Cancel
    // Runs inside a message box, while it is open (for example to check that the timer stopped).
    std::function<void(std::string_view text)> onMessage;

    std::vector<std::string> shown;  // "title: text" of every box, in order

  private:
    void Record(std::string entry);
    EventLog* log_;
};

class FakeMusicPlayer : public MusicPlayer {
  public:
    explicit FakeMusicPlayer(EventLog* log = nullptr) : log_(log) {}
    void SetFileName(std::string path) override { fileName_ = std::move(path); }
    const std::string& FileName() const override { return fileName_; }
    void Command(std::string_view word) override;
    void SetCompletionHandler(std::function<void(int)> onComplete) override {
        onComplete_ = std::move(onComplete);
    }

    // Raises the completion notification as the player would at the end of the file.
    void Complete() {
        if (onComplete_) onComplete_(1);
    }

    std::vector<std::string> commands;
    // The file name in force at each "open", in any letter case: what the player would open.
    std::vector<std::string> opened;

  private:
    EventLog* log_;
    std::string fileName_;
    std::function<void(int)> onComplete_;
};

// Records each call as a word ("load midi", "load other", "load file <path>",
// "go over to <path> at <seconds>", "free", "play", "pause", "resume", "halt"). A file loads when
// it exists, as a render that has gone from the cache does not.
class FakeMusicDecoder : public MusicDecoder {
  public:
    bool LoadBytes(std::span<const uint8_t> bytes, bool midi) override;
    bool LoadFile(const std::string& path) override;
    bool GoOverTo(const std::string& path, int seconds) override;
    void Free() override;
    bool Play() override;
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }
    void Halt() override { calls.push_back("halt"); }
    void SetEndHandler(std::function<void()> onEnd) override { onEnd_ = std::move(onEnd); }

    // Reports the end of the music, as the mixer does from the event loop.
    void ReportEnd() {
        if (onEnd_) onEnd_();
    }
    bool Loaded() const { return loaded_; }

    bool loadsFail = false;
    bool playsFail = false;
    // How many plays fail from now, as on an output that the sound server took away.
    int playsLost = 0;
    std::vector<std::string> calls;

  private:
    bool loaded_ = false;
    std::function<void()> onEnd_;
};

class FakeWavePlayer : public WavePlayer {
  public:
    explicit FakeWavePlayer(EventLog* log = nullptr) : log_(log) {}
    void PlayAndWait(const std::string& path) override;
    int32_t OutputDeviceCount() override { return deviceCount; }

    int32_t deviceCount = 1;
    std::vector<std::string> played;
    // Runs inside each PlayAndWait, as the events served while a real effect plays do.
    std::function<void()> whilePlaying;

  private:
    EventLog* log_;
};

class FakeWindow : public Window {
  public:
    FakeWindow(std::string name, EventLog* log = nullptr) : name_(std::move(name)), log_(log) {}
    void Show() override;
    void Hide() override;
    bool visible = false;

  private:
    std::string name_;
    EventLog* log_;
};

class FakeHighScoreView : public HighScoreView {
  public:
    explicit FakeHighScoreView(EventLog* log = nullptr) : log_(log) {}
    void PrintScoreList(std::string_view header) override;
    void SetButtonCaption(std::string_view caption) override;
    void Show() override;

    std::vector<std::string> printed;  // the header of every printing
    std::string caption;
    bool shown = false;

  private:
    EventLog* log_;
};
