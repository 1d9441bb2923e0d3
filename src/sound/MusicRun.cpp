#include "sound/MusicRun.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "render/MidiRenders.h"
#include "soundfiles/SoundFileRules.h"

namespace {

using Clock = MusicRun::Clock;

// A run that the decoder reports ended after less than this has failed rather than played.
constexpr std::chrono::milliseconds kShortestRun{100};

// Music ends no sooner than this after it started, so that it loops at most four times a second.
constexpr std::chrono::milliseconds kShortestLoop{250};

// Lengths past a game's, kept where a clock of nanoseconds still adds them up exactly.
constexpr Clock::duration kLongestLength = std::chrono::hours(24 * 365 * 100);

// The longest wait of the end timer at a time; a longer one is waited for in steps.
constexpr std::chrono::hours kLongestWait{1};

// How often live music looks for its render while the render is made.
constexpr int kRenderLookMs = 250;

// Live music goes over to its render at a whole second of the tune; a timer that fires this
// much late still goes over at the second just passed.
constexpr std::chrono::milliseconds kLateGoingOver{50};

std::string Lowered(std::string_view word) {
    std::string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

Clock::duration LoopLength(double seconds) {
    if (!(seconds < std::chrono::duration<double>(kLongestLength).count())) return kLongestLength;
    const auto length =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return std::max<Clock::duration>(length, kShortestLoop);
}

}  // namespace

MusicRun::MusicRun(MusicDecoder& decoder, Timer& endTimer, Timer& laterTimer, Timer& renderTimer,
                   MidiRenders* renders, std::function<Clock::time_point()> now)
    : decoder_(decoder),
      endTimer_(endTimer),
      laterTimer_(laterTimer),
      renderTimer_(renderTimer),
      renders_(renders),
      now_(std::move(now)) {
    endTimer_.SetTickHandler([this] { OnEndTimer(); });
    laterTimer_.SetTickHandler([this] { OnLater(); });
    renderTimer_.SetTickHandler([this] { LookForRender(); });
    decoder_.SetEndHandler([this] { OnDecoderEnd(); });
}

MusicRun::~MusicRun() {
    decoder_.SetEndHandler({});
    for (Timer* timer : {&endTimer_, &laterTimer_, &renderTimer_}) {
        timer->Stop();
        timer->SetTickHandler({});
    }
    Close();
    Release();
}

void MusicRun::Command(std::string_view word) {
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

void MusicRun::Open(const std::string& path) {
    Close();
    const auto stamp = StampOfPlainFile(path);
    if (!decoded_ || !stamp || *stamp != stamp_) {
        Release();
        if (!stamp || !Load(path)) return;
    } else if ((TakeFinishedRender() || !decoderAtRest_) && !Decode()) {
        Release();
        return;
    }
    releaseLater_ = false;
    state_ = State::AtStart;
    playedBefore_ = {};
}

bool MusicRun::Load(const std::string& path) {
    auto music = ReadPlayableMusic(path);
    if (!music) return false;
    if (music->midi) {
        midiSeconds_ = music->midi->seconds;
    }
    bytes_ = std::move(music->bytes);
    stamp_ = music->stamp;
    render_ = Render();
    if (Decode()) return true;
    Release();
    return false;
}

bool MusicRun::Decode() {
    decoderAtRest_ = true;
    decoderWaits_ = false;
    // A render that has gone from the cache since it was found (another copy of the game may
    // have evicted it) leaves the file to be synthesised live.
    decoded_ = render_ && decoder_.LoadFile(render_->string());
    if (!decoded_) {
        render_.reset();
        if (liveStartHeld_ && midiSeconds_) {
            decoderWaits_ = true;
            return decoded_ = true;
        }
        decoded_ = decoder_.LoadBytes(bytes_, midiSeconds_.has_value());
    }
    ++decoderLoads_;
    return decoded_;
}

// The render of the open MIDI file when the cache holds one; otherwise the renders start one,
// and the file plays live meanwhile.
std::optional<std::filesystem::path> MusicRun::Render() const {
    if (!renders_ || !midiSeconds_) return std::nullopt;
    return renders_->Rendered(bytes_, *midiSeconds_);
}

// Whether a file that plays live has a render by now, to be decoded from in its place.
bool MusicRun::TakeFinishedRender() {
    if (render_) return false;
    render_ = Render();
    return render_.has_value();
}

void MusicRun::Release() {
    nextRender_.reset();
    decoderWaits_ = false;
    decoder_.Free();
    decoded_ = false;
    bytes_ = {};
    stamp_ = {};
    render_.reset();
    midiSeconds_.reset();
}

void MusicRun::Play() {
    if (state_ == State::AtStart) {
        if (!decoderWaits_ && !StartDecoder()) return;
        ++run_;
        end_ = midiSeconds_ ? std::optional(LoopLength(*midiSeconds_)) : std::nullopt;
        decoderAtRest_ = false;
        playedBefore_ = {};
    } else if (state_ == State::Paused) {
        if (!decoderWaits_) decoder_.Resume();
    } else {
        if (state_ == State::AtEnd) {
            // The end may have been reported while the game ignored it (it reaches the game a
            // moment after the music ended, and the game may have paused in between). Playing
            // from the end reports it once more, so that music resumed after such a pause
            // starts again.
            reportAgainRun_ = run_;
            laterTimer_.StartOnce(0);
        }
        return;
    }
    state_ = State::Playing;
    if (!decoderWaits_) StartClock();
}

bool MusicRun::StartDecoder() {
    // A decoder that cannot play may have lost its output with the sound server; a new one
    // opens the output again.
    return decoder_.Play() || (Decode() && decoder_.Play());
}

void MusicRun::StartClock() {
    resumedAt_ = now_();
    ArmEndTimer();
    LookForRender();
}

void MusicRun::EndLiveStartHold() {
    liveStartHeld_ = false;
    if (!std::exchange(decoderWaits_, false)) return;
    if (state_ == State::Closed) {
        Release();
        return;
    }
    if (!Decode()) {
        state_ = State::Closed;
        Release();
        return;
    }
    if (state_ == State::Playing && StartDecoder()) {
        StartClock();
        return;
    }
    // Music paused before it sounded, or that cannot play now, waits at its beginning.
    state_ = State::AtStart;
}

void MusicRun::PrepareRender(const std::string& path) {
    if (!renders_) return;
    const auto music = ReadPlayableMusic(path);
    if (music && music->midi) renders_->Rendered(music->bytes, music->midi->seconds);
}

// Live music goes over to its render at the first whole second of the tune once the render is
// there, and looks again a moment later while it is made.
void MusicRun::LookForRender() {
    if (state_ != State::Playing || render_ || !renders_ || !midiSeconds_) return;
    if (!nextRender_) {
        nextRender_ = Render();
        if (!nextRender_) {
            if (renders_->Rendering()) renderTimer_.StartOnce(kRenderLookMs);
            return;
        }
    }
    // The synthesiser places its notes by this same clock, so the render takes over where the
    // live music is; the tune's end is still timed on it, where its events end.
    const auto played = Played();
    const auto at = std::chrono::ceil<std::chrono::seconds>(played - kLateGoingOver);
    if (at - played >= std::chrono::milliseconds(1)) {
        renderTimer_.StartOnce(
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(at - played).count()));
        return;
    }
    // The synthesiser's memory goes with it.
    if (decoder_.GoOverTo(nextRender_->string(), static_cast<int>(at.count()))) {
        render_ = std::move(nextRender_);
        ++decoderLoads_;
    }
    nextRender_.reset();
}

void MusicRun::Stop() {
    if (state_ != State::Playing) return;
    if (!decoderWaits_) decoder_.Pause();
    playedBefore_ = Played();
    state_ = State::Paused;
    endTimer_.Stop();
    renderTimer_.Stop();
}

void MusicRun::Rewind() {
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

void MusicRun::Close() {
    if (state_ == State::Closed) return;
    Halt();
    state_ = State::Closed;
    end_.reset();
    releaseLater_ = true;
    laterTimer_.StartOnce(0);
}

void MusicRun::Halt() {
    endTimer_.Stop();
    renderTimer_.Stop();
    decoder_.Halt();
}

Clock::duration MusicRun::Played() const {
    if (state_ != State::Playing || decoderWaits_) return playedBefore_;
    return playedBefore_ + (now_() - resumedAt_);
}

void MusicRun::ArmEndTimer() {
    if (!end_) return;
    const auto remaining = std::max(*end_ - Played(), Clock::duration::zero());
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<Clock::duration>(remaining, kLongestWait));
    endTimer_.StartOnce(static_cast<int>(wait.count()));
}

void MusicRun::OnEndTimer() {
    if (state_ != State::Playing || !end_) return;
    // A timer may fire a little early, and a long wait is taken in steps; the music has ended
    // only once its length has played.
    if (Played() < *end_) {
        ArmEndTimer();
        return;
    }
    Finish();
}

void MusicRun::OnDecoderEnd() {
    // The synthesiser's own report of a MIDI file's end comes seconds late; its end is timed.
    if (midiSeconds_ || (state_ != State::Playing && state_ != State::Paused)) return;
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

void MusicRun::OnLater() {
    if (releaseLater_ && state_ == State::Closed) Release();
    releaseLater_ = false;
    const auto reportRun = std::exchange(reportAgainRun_, std::nullopt);
    if (reportRun == run_ && state_ == State::AtEnd) {
        if (auto handler = onComplete_) handler(1);
    }
}

void MusicRun::Finish() {
    Halt();
    decoderAtRest_ = true;
    playedBefore_ = Played();
    state_ = State::AtEnd;
    // A copy, because the handler may replace itself.
    if (auto handler = onComplete_) handler(1);
}
