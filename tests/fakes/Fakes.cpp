/*
 * Stands in for the platform services by keeping simple state and a record of each call defined
 * here. Most fakes change their own fields first and then add a line to the log they were given,
 * so with a shared log the order of lines is the order of calls. The music decoder writes to its
 * own list of calls instead. The hooks onMessage and whilePlaying run after the recording, so what
 * they cause is logged after its cause. Tests compare these lines as text, so a change of wording
 * here has to be made there too.
 */
#include "Fakes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
// A fake made without a log passes null here and then keeps only its own fields.
void Log(EventLog* log, std::string entry) {
    if (log) log->push_back(std::move(entry));
}
}  // namespace

void FakeTimer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    Log(log_, "timer interval " + std::to_string(milliseconds));
}

void FakeTimer::Start() {
    running_ = true;
    Log(log_, "timer start");
}

// running_ stays true after a Tick, until Stop, and interval_ keeps the value from SetInterval.
void FakeTimer::StartOnce(int milliseconds) {
    running_ = true;
    Log(log_, "timer once " + std::to_string(milliseconds));
}

void FakeTimer::Stop() {
    running_ = false;
    Log(log_, "timer stop");
}

void FakeDialogs::Record(std::string entry) {
    shown.push_back(entry);
    Log(log_, "box " + entry);
}

void FakeDialogs::Message(std::string_view text, std::string_view title) {
    Record(std::string(title) + ": " + std::string(text));
    if (onMessage) onMessage(text);
}

bool FakeDialogs::AskYesNo(std::string_view text, std::string_view title) {
    Record(std::string(title) + ": " + std::string(text));
    if (yesNoAnswers.empty()) return true;
    // Copied before the pop, which destroys the element that front() refers to.
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

std::string FakeDialogs::InputBox(std::string_view prompt, std::string_view title,
                                  std::string_view preset) {
    Record(std::string(title) + ": " + std::string(prompt) + " [" + std::string(preset) + "]");
    if (inputAnswers.empty()) return std::string(preset);
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    // This tests the optional, not the text, so a queued empty string is returned as an answer.
    return answer ? *answer : std::string(preset);
}

std::optional<int32_t> FakeDialogs::ChooseColour() {
    Record("colour chooser");
    if (colourAnswers.empty()) return std::nullopt;
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

std::string FakeDialogs::OpenFile(std::string_view typeName, std::string_view pattern,
                                  std::string_view preset) {
    Record("open file " + std::string(typeName) + "|" + std::string(pattern) + " [" +
           std::string(preset) + "]");
    if (fileAnswers.empty()) return std::string(preset);
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer ? *answer : std::string(preset);
}

void FakeMusicPlayer::Command(std::string_view word) {
    commands.emplace_back(word);
    std::string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lowered == "open") opened.push_back(fileName_);
    Log(log_, "music " + std::string(word));
}

bool FakeMusicDecoder::LoadBytes(std::span<const uint8_t>, bool midi) {
    calls.push_back(midi ? "load midi" : "load other");
    // A failed load also drops what was loaded before.
    loaded_ = !loadsFail;
    return loaded_;
}

bool FakeMusicDecoder::LoadFile(const std::string& path) {
    calls.push_back("load file " + path);
    std::error_code error;
    // With an error code, exists() returns false on failure instead of throwing.
    loaded_ = !loadsFail && std::filesystem::exists(path, error);
    return loaded_;
}

bool FakeMusicDecoder::GoOverTo(const std::string& path, int seconds) {
    calls.push_back("go over to " + path + " at " + std::to_string(seconds));
    std::error_code error;
    // loaded_ is not changed, so a failed change leaves the earlier music playable.
    return loaded_ && std::filesystem::exists(path, error);
}

void FakeMusicDecoder::Free() {
    calls.push_back("free");
    loaded_ = false;
}

bool FakeMusicDecoder::Play() {
    calls.push_back("play");
    // With playsLost at 2, two calls fail and the third depends on loaded_ and playsFail again.
    if (playsLost > 0) {
        --playsLost;
        return false;
    }
    return loaded_ && !playsFail;
}

void FakeWavePlayer::PlayAndWait(const std::string& path) {
    played.push_back(path);
    Log(log_, "wave " + path);
    if (whilePlaying) whilePlaying();
}

void FakeWindow::Show() {
    visible = true;
    Log(log_, name_ + " show");
}

void FakeWindow::Hide() {
    visible = false;
    Log(log_, name_ + " hide");
}

void FakeHighScoreView::PrintScoreList(std::string_view header) {
    printed.emplace_back(header);
    Log(log_, "scores print [" + std::string(header) + "]");
}

void FakeHighScoreView::SetButtonCaption(std::string_view caption) {
    // The parameter hides the member of the same name, hence this->.
    this->caption = caption;
    Log(log_, "scores caption " + std::string(caption));
}

void FakeHighScoreView::Show() {
    shown = true;
    Log(log_, "scores show");
}
