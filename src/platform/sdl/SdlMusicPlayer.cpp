#include "platform/sdl/SdlMusicPlayer.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>

#include "platform/sdl/MidiLength.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SoundFile.h"
#include "render/MidiRenders.h"

namespace {

using Clock = std::chrono::steady_clock;

// No music file of a game comes near this; a larger one is not read.
constexpr uint64_t kLargestMusicFile = 16 * 1024 * 1024;

// A run that the mixer reports ended after less than this has failed rather than played.
constexpr std::chrono::milliseconds kShortestRun{100};

// Music ends no sooner than this after it started, so that it loops at most four times a second.
constexpr std::chrono::milliseconds kShortestLoop{250};

// Lengths past a game's, kept where a clock of nanoseconds still adds them up exactly.
constexpr Clock::duration kLongestLength = std::chrono::hours(24 * 365 * 100);

// The longest wait of the end timer at a time; a longer one is waited for in steps.
constexpr std::chrono::hours kLongestWait{1};

// The player that receives the mixer's end-of-music hook, which carries no user data.
std::atomic<SdlMusicPlayer*> hookTarget{nullptr};

std::string Lowered(std::string_view word) {
    std::string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The kinds of music file taken, by the bytes they begin with ('?' stands for any byte).
// Anything else is refused rather than left to the mixer, which would try each of its tracker
// decoders on it.
struct MusicHeader {
    std::string_view pattern;
    bool midi;
};
constexpr MusicHeader kMusicHeaders[] = {
    {"MThd", true}, {"RIFF????WAVE", false}, {"OggS", false},     {"fLaC", false},
    {"ID3", false}, {"\xFF\xFB", false},     {"\xFF\xFA", false},
};

// Whether the bytes begin as a MIDI file, as another kind of music, or as nothing taken.
std::optional<bool> IsMidiHeader(const std::vector<uint8_t>& bytes) {
    for (const auto& header : kMusicHeaders) {
        if (bytes.size() >= header.pattern.size() &&
            std::equal(header.pattern.begin(), header.pattern.end(), bytes.begin(),
                       [](char want, uint8_t got) {
                           return want == '?' || static_cast<uint8_t>(want) == got;
                       })) {
            return header.midi;
        }
    }
    return std::nullopt;
}

Clock::duration LoopLength(double seconds) {
    if (!(seconds < std::chrono::duration<double>(kLongestLength).count())) return kLongestLength;
    const auto length =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return std::max<Clock::duration>(length, kShortestLoop);
}

// The decoder of the music in source, which it takes over; null when there is none or the mixer
// cannot decode it.
_Mix_Music* DecoderOf(const SdlLibrary& sdl, SDL_RWops* source, Mix_MusicType type) {
    return source ? sdl.Mix_LoadMUSType_RW(source, type, 1) : nullptr;
}

}  // namespace

SdlMusicPlayer::SdlMusicPlayer(SdlAudio& audio, MidiRenders* renders)
    : audio_(audio), renders_(renders) {
    endTimer_.setSingleShot(true);
    endTimer_.setTimerType(Qt::PreciseTimer);
    endTimer_.callOnTimeout(&context_, [this] { OnEndTimer(); });
    releaseTimer_.setSingleShot(true);
    releaseTimer_.callOnTimeout(&context_, [this] {
        if (state_ == State::Closed) Release();
    });
}

SdlMusicPlayer::~SdlMusicPlayer() {
    // Setting the hook waits for the mixer's lock, so no hook is running once it returns.
    if (audio_.IsOpen()) audio_.Sdl().Mix_HookMusicFinished(nullptr);
    SdlMusicPlayer* self = this;
    hookTarget.compare_exchange_strong(self, nullptr);
    Close();
    Release();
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
    const auto stamp = StampOfPlainFile(path);
    if (!music_ || !stamp || *stamp != stamp_) {
        Release();
        if (!stamp || !Load(path)) return;
    } else if ((TakeFinishedRender() || !decoderAtRest_) && !Decode()) {
        Release();
        return;
    }
    releaseTimer_.stop();
    state_ = State::AtStart;
    playedBefore_ = {};
}

bool SdlMusicPlayer::Load(const std::string& path) {
    auto content = ReadPlainFile(path, kLargestMusicFile);
    if (!content) return false;
    const auto midi = IsMidiHeader(content->bytes);
    if (!midi) return false;
    if (*midi) {
        // The synthesiser takes any bytes as MIDI and fails only once it plays, reporting the
        // end at once; the game would then reopen the file many times a second. A MIDI file is
        // therefore played only when its length can be read from it.
        const auto length = ReadMidiLength(content->bytes);
        if (!length || !length->hasNotes) return false;
        midiSeconds_ = length->seconds;
        midiLength_ = LoopLength(length->seconds);
    }
    bytes_ = std::move(content->bytes);
    stamp_ = content->stamp;
    render_ = Render();
    if (Decode()) return true;
    Release();
    return false;
}

bool SdlMusicPlayer::Decode() {
    // The output opens only for a file that has passed its checks.
    if (!output_) output_.emplace(audio_);
    if (!audio_.Open()) {
        output_.reset();
        return false;
    }
    const SdlLibrary& sdl = audio_.Sdl();
    hookTarget.store(this);
    sdl.Mix_HookMusicFinished(&SdlMusicPlayer::MixerFinishedHook);
    FreeDecoder();
    ++decoderLoads_;
    decoderAtRest_ = true;
    // A render that has gone from the cache since it was found (another copy of the game may
    // have evicted it) leaves the file to be synthesised live.
    music_ =
        render_ ? DecoderOf(sdl, sdl.SDL_RWFromFile(render_->c_str(), "rb"), MUS_WAV) : nullptr;
    if (!music_) {
        render_.reset();
        // The mixer reads a MIDI file whole when it loads it, and streams other kinds from the
        // bytes, which therefore live as long as the decoder.
        music_ =
            DecoderOf(sdl, sdl.SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())),
                      midiLength_ ? MUS_MID : MUS_NONE);
    }
    synthesises_ = music_ && midiLength_ && !render_;
    return music_ != nullptr;
}

// The render of the open MIDI file when the cache holds one; otherwise the renders start one,
// and the file plays live meanwhile.
std::optional<std::filesystem::path> SdlMusicPlayer::Render() const {
    if (!renders_ || !midiLength_) return std::nullopt;
    return renders_->Rendered(bytes_, midiSeconds_);
}

// Whether a file that plays live has a render by now, to be decoded from in its place.
bool SdlMusicPlayer::TakeFinishedRender() {
    if (render_) return false;
    render_ = Render();
    return render_.has_value();
}

void SdlMusicPlayer::FreeDecoder() {
    if (!music_) return;
    audio_.Sdl().Mix_FreeMusic(music_);
    music_ = nullptr;
    // The synthesiser leaves its soundfont's instrument zones, many small blocks, to the C
    // library, which keeps them (about 10 MB) for later allocations: measured, a game whose
    // music went over to its render stayed at 48.4 MiB, where one that started with the render
    // takes 37.1 MiB. They are handed back to the system at once (39.2 MiB).
    if (synthesises_) malloc_trim(0);
    synthesises_ = false;
}

void SdlMusicPlayer::Release() {
    FreeDecoder();
    output_.reset();
    bytes_ = {};
    stamp_ = {};
    render_.reset();
    midiLength_.reset();
    midiSeconds_ = 0;
}

void SdlMusicPlayer::Play() {
    if (state_ == State::AtStart) {
        // The run is numbered before it starts, so that even music that ends at once is
        // reported. The mixer's report of a MIDI run is not wanted: it comes seconds late.
        ++run_;
        end_ = midiLength_;
        soundingRun_.store(midiLength_ ? 0 : run_);
        sounding_.emplace(audio_);
        if (audio_.Sdl().Mix_PlayMusic(music_, 0) != 0) {
            soundingRun_.store(0);
            sounding_.reset();
            return;
        }
        decoderAtRest_ = false;
        playedBefore_ = {};
    } else if (state_ == State::Paused) {
        sounding_.emplace(audio_);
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
    sounding_.reset();
    playedBefore_ += Clock::now() - resumedAt_;
    state_ = State::Paused;
    endTimer_.stop();
}

void SdlMusicPlayer::Rewind() {
    if (state_ == State::Closed || state_ == State::AtStart) return;
    Halt();
    if (!decoderAtRest_ && !Decode()) {
        state_ = State::Closed;
        Release();
        return;
    }
    state_ = State::AtStart;
    playedBefore_ = {};
}

void SdlMusicPlayer::Close() {
    if (state_ == State::Closed) return;
    Halt();
    state_ = State::Closed;
    end_.reset();
    releaseTimer_.start(0);
}

void SdlMusicPlayer::Halt() {
    endTimer_.stop();
    soundingRun_.store(0);
    audio_.Sdl().Mix_HaltMusic();
    sounding_.reset();
}

Clock::duration SdlMusicPlayer::Played() const {
    if (state_ != State::Playing) return playedBefore_;
    return playedBefore_ + (Clock::now() - resumedAt_);
}

void SdlMusicPlayer::ArmEndTimer() {
    if (!end_) return;
    const auto remaining = std::max(*end_ - Played(), Clock::duration::zero());
    endTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(
        std::min<Clock::duration>(remaining, kLongestWait)));
}

void SdlMusicPlayer::OnEndTimer() {
    if (state_ != State::Playing || !end_) return;
    // A timer may fire a little early, and a long wait is taken in steps; the music has ended
    // only once its length has played.
    if (Played() < *end_) {
        ArmEndTimer();
        return;
    }
    Finish();
}

void SdlMusicPlayer::OnMixerFinished(uint64_t run) {
    if (run != run_ || (state_ != State::Playing && state_ != State::Paused)) return;
    const auto played = Played();
    if (played < kShortestRun) {
        // Music that ends as soon as it starts could not be decoded; a notification would
        // have the game reopen it at once, again and again.
        Halt();
        state_ = State::AtEnd;
        return;
    }
    end_ = std::max<Clock::duration>(played, kShortestLoop);
    if (played >= kShortestLoop) {
        Finish();
    } else if (state_ == State::Playing) {
        ArmEndTimer();
    }
}

void SdlMusicPlayer::Finish() {
    Halt();
    decoderAtRest_ = true;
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
