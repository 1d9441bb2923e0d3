#include "platform/sdl/SdlMusicPlayer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/sdl/MidiLength.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SoundFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// No music file of a game comes near this; a larger one is not read into memory.
constexpr std::uintmax_t kLargestMidiRead = 16 * 1024 * 1024;

// A run that the mixer reports ended after less than this has failed rather than played.
constexpr std::chrono::milliseconds kShortestRun{100};

// The player that receives the mixer's end-of-music hook, which carries no user data.
std::atomic<SdlMusicPlayer*> hookTarget{nullptr};

std::string Lowered(std::string_view word) {
    std::string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::optional<Clock::duration> MidiFileLength(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kLargestMidiRead) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    const auto length = ReadMidiLength(bytes);
    // A file without notes sounds nothing, and would loop as fast as it can be opened.
    if (!length || !length->hasNotes) return std::nullopt;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(length->seconds));
}

}  // namespace

SdlMusicPlayer::SdlMusicPlayer(SdlAudio& audio) : audio_(audio) {
    endTimer_.setSingleShot(true);
    endTimer_.setTimerType(Qt::PreciseTimer);
    endTimer_.callOnTimeout(&context_, [this] { OnEndTimer(); });
    if (audio_.IsOpen()) {
        hookTarget.store(this);
        audio_.Sdl().Mix_HookMusicFinished(&SdlMusicPlayer::MixerFinishedHook);
    }
}

SdlMusicPlayer::~SdlMusicPlayer() {
    if (audio_.IsOpen()) {
        // Setting the hook waits for the mixer's lock, so no hook is running once it returns.
        audio_.Sdl().Mix_HookMusicFinished(nullptr);
        SdlMusicPlayer* self = this;
        hookTarget.compare_exchange_strong(self, nullptr);
    }
    Close();
}

void SdlMusicPlayer::Command(std::string_view word) {
    const std::string command = Lowered(word);
    if (command == "open") {
        Open(fileName_);
    } else if (command == "play") {
        Play();
    } else if (command == "stop") {
        Stop();
    } else if (command == "rewind") {
        Rewind();
    } else if (command == "close") {
        Close();
    }
}

void SdlMusicPlayer::Open(const std::string& path) {
    Close();
    if (!audio_.IsOpen() || !IsPlainFile(path)) return;
    music_ = audio_.Sdl().Mix_LoadMUS(path.c_str());
    if (!music_) return;
    if (audio_.Sdl().Mix_GetMusicType(music_) == MUS_MID) {
        // The synthesiser takes any file named .mid and fails only once it plays, reporting
        // the end at once; the game would then reopen the file many times a second. A MIDI
        // file is therefore played only when its length can be read from it.
        length_ = MidiFileLength(path);
        if (!length_) {
            audio_.Sdl().Mix_FreeMusic(music_);
            music_ = nullptr;
            return;
        }
    }
    openPath_ = path;
    state_ = State::AtStart;
    playedBefore_ = {};
}

void SdlMusicPlayer::Play() {
    if (state_ == State::AtStart) {
        // The run is numbered before it starts, so that even music that ends at once is
        // reported. The mixer's report of a MIDI run is not wanted: it comes seconds late.
        ++run_;
        soundingRun_.store(length_ ? 0 : run_);
        if (audio_.Sdl().Mix_PlayMusic(music_, 0) != 0) {
            soundingRun_.store(0);
            return;
        }
        playedBefore_ = {};
    } else if (state_ == State::Paused) {
        audio_.Sdl().Mix_ResumeMusic();
    } else {
        if (state_ == State::AtEnd) ReportEndAgain();
        return;
    }
    resumedAt_ = Clock::now();
    state_ = State::Playing;
    ArmEndTimer();
}

void SdlMusicPlayer::Stop() {
    if (state_ != State::Playing) return;
    audio_.Sdl().Mix_PauseMusic();
    playedBefore_ += Clock::now() - resumedAt_;
    state_ = State::Paused;
    endTimer_.stop();
}

void SdlMusicPlayer::Rewind() {
    if (state_ == State::Closed || state_ == State::AtStart) return;
    // The synthesiser, started again on the same music, silences the notes at its very start;
    // the file is opened afresh instead.
    const std::string path = openPath_;
    Open(path);
}

void SdlMusicPlayer::Close() {
    if (!music_) return;
    Halt();
    audio_.Sdl().Mix_FreeMusic(music_);
    music_ = nullptr;
    length_.reset();
    state_ = State::Closed;
}

void SdlMusicPlayer::Halt() {
    endTimer_.stop();
    soundingRun_.store(0);
    audio_.Sdl().Mix_HaltMusic();
}

Clock::duration SdlMusicPlayer::Played() const {
    if (state_ != State::Playing) return playedBefore_;
    return playedBefore_ + (Clock::now() - resumedAt_);
}

void SdlMusicPlayer::ArmEndTimer() {
    if (!length_) return;
    const auto remaining = std::max(*length_ - Played(), Clock::duration::zero());
    endTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(remaining));
}

void SdlMusicPlayer::OnEndTimer() {
    if (state_ != State::Playing || !length_) return;
    // A timer may fire a little early; the music has ended only once its length has played.
    if (Played() < *length_) {
        ArmEndTimer();
        return;
    }
    Finish();
}

void SdlMusicPlayer::OnMixerFinished(uint64_t run) {
    if (run != run_ || (state_ != State::Playing && state_ != State::Paused)) return;
    if (Played() < kShortestRun) {
        // Music that ends as soon as it starts could not be decoded; a notification would
        // have the game reopen it at once, again and again.
        Halt();
        state_ = State::AtEnd;
        return;
    }
    Finish();
}

void SdlMusicPlayer::Finish() {
    Halt();
    playedBefore_ = Played();
    state_ = State::AtEnd;
    // A copy, because the handler may replace itself.
    if (auto handler = onComplete_) handler(1);
}

void SdlMusicPlayer::ReportEndAgain() {
    // The end may have been reported while the game ignored it (it reaches the game a moment
    // after the music ended, and the game may have paused in between). Playing from the end
    // reports it once more, so that music resumed after such a pause starts again.
    QMetaObject::invokeMethod(
        &context_,
        [this, run = run_] {
            if (run != run_ || state_ != State::AtEnd) return;
            if (auto handler = onComplete_) handler(1);
        },
        Qt::QueuedConnection);
}

void SdlMusicPlayer::MixerFinishedHook() {
    // Runs on the audio thread with the mixer locked: no mixer call here, and the game's code
    // runs later on the user-interface thread.
    SdlMusicPlayer* player = hookTarget.load();
    if (!player) return;
    const uint64_t run = player->soundingRun_.exchange(0);
    if (run == 0) return;
    QMetaObject::invokeMethod(
        &player->context_, [player, run] { player->OnMixerFinished(run); }, Qt::QueuedConnection);
}
