#pragma once

// A game flow on fakes and real surfaces, every step of timer, player, boxes and windows
// recorded into one log.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Fakes.h"
#include "game/GameFlow.h"
#include "game/GameWindowLayout.h"
#include "platform/Surface.h"
#include "scores/HighScoreView.h"
#include "scores/HighScores.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// What held while a modal box was open.
struct BoxMoment {
    std::string box;
    bool timerRunning;
    bool gameHalted;
    bool gameWindowVisible;
};

// Notes the moment of every box, and runs a hook inside each.
class WatchingDialogs : public FakeDialogs {
  public:
    WatchingDialogs(EventLog* log, std::function<BoxMoment(std::string)> moment)
        : FakeDialogs(log), moment_(std::move(moment)) {}
    void Message(std::string_view text, std::string_view title) override {
        Note(text);
        FakeDialogs::Message(text, title);
    }
    bool AskYesNo(std::string_view text, std::string_view title) override {
        Note(text);
        return FakeDialogs::AskYesNo(text, title);
    }
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view preset) override {
        Note(prompt);
        return FakeDialogs::InputBox(prompt, title, preset);
    }

    std::vector<BoxMoment> moments;
    std::function<void()> insideBox;

  private:
    void Note(std::string_view text) {
        moments.push_back(moment_(std::string(text)));
        if (insideBox) insideBox();
    }
    std::function<BoxMoment(std::string)> moment_;
};

// Notes whether a game was halted at each command that stops or closes the music.
class WatchingPlayer : public FakeMusicPlayer {
  public:
    WatchingPlayer(EventLog* log, const SharedState& state) : FakeMusicPlayer(log), state_(state) {}
    void Command(std::string_view word) override {
        if (word == "stop" || word == "close") haltedAtStop.push_back(state_.GameHalted);
        FakeMusicPlayer::Command(word);
    }
    std::vector<bool> haltedAtStop;

  private:
    const SharedState& state_;
};

struct FlowWorld {
    FlowWorld() {
        state.SoundOn = true;
        state.MusicFiles = {"theme.mid",  "single.wav", "double.wav",
                            "triple.wav", "four.wav",   "over.wav"};
    }

    void Load() {
        flow.Load();
        log.clear();
    }

    EventLog log;
    SharedState state;
    FakeTimer tmrDrop{&log};
    WatchingPlayer MMc1{&log, state};
    FakeWavePlayer wavePlayer{&log};
    FakeWindow frmGame{"frmGame", &log};
    WatchingDialogs dialogs{&log, [this](std::string box) {
                                return BoxMoment{std::move(box), tmrDrop.IsRunning(),
                                                 state.GameHalted, frmGame.visible};
                            }};
    FakeHighScoreView frmHighScore{&log};
    Sound sound{state, MMc1, wavePlayer, dialogs};
    // The pixel sizes of the game window's picture boxes.
    Surface pic1{kPic1.PixelWidth(), kPic1.PixelHeight()};
    Surface picPrev{kPicPrev.PixelWidth(), kPicPrev.PixelHeight()};
    Surface picpoint{kPicpoint.PixelWidth(), kPicpoint.PixelHeight()};
    Surface picLines{kPicLines.PixelWidth(), kPicLines.PixelHeight()};
    Surface PicLevel{kPicLevel.PixelWidth(), kPicLevel.PixelHeight()};
    // In memory only, unless a test opens a file for it.
    HighScores highScores{state, dialogs};
    GameFlow flow{state, GameSurfaces{pic1, picPrev, picpoint, PicLevel, picLines},
                  GameServices{tmrDrop, MMc1, sound, dialogs, frmGame, frmHighScore, highScores,
                               [this] { log.push_back("focus pic1"); }}};
};
