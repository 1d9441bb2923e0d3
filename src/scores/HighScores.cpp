#include "scores/HighScores.h"

#include <optional>
#include <string_view>
#include <utility>

#include "scores/ScoreCodec.h"
#include "shared/Cp1252.h"

namespace {

constexpr const char* kNotSavedTitle = "High score not saved";
constexpr int kLast = ScoreTable::kEntries - 1;

// The typed name in the file's code page, cut or filled with spaces to 15 characters. The
// conversion comes first, so the length counts stored characters, not bytes of UTF-8.
std::string FitName(std::string_view typed) {
    std::string name = Utf8ToCp1252(typed);
    name.resize(ScoreTable::kNameLength, ' ');
    return name;
}

// Equal points are never swapped, so among equal results the oldest stays on top.
void SortScores(ScoreTable& table) {
    for (int pass = 1; pass < ScoreTable::kEntries; ++pass) {
        for (int j = 0; j < ScoreTable::kEntries - pass; ++j) {
            if (table.EntryPoints[j] < table.EntryPoints[j + 1]) {
                std::swap(table.EntryNames[j], table.EntryNames[j + 1]);
                std::swap(table.EntryPoints[j], table.EntryPoints[j + 1]);
                std::swap(table.EntryLines[j], table.EntryLines[j + 1]);
            }
        }
    }
}

std::string_view AsBytes(const ScoreRecord& record) {
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

// Whether the start must give the folder a file of its own: there is no table yet, or a link
// holds it. Never where nothing may be written.
bool NeedsOwnFile(const StoredTable& stored) {
    return !stored.refusal && !(stored.record && !stored.isLink);
}

}  // namespace

HighScores::HighScores(SharedState& state, Dialogs& dialogs, LockWait lockWait)
    : state_(state), dialogs_(dialogs), lockWait_(std::move(lockWait)) {}

bool HighScores::OpenScoreFile(const std::filesystem::path& folder) {
    path_ = AbsoluteFolder(folder) / kFileName;
    stored_ = ScoreTable{};
    unsaved_.clear();
    StoredTable stored = ReadStoredTable(path_);
    TakeStored(stored);
    if (!NeedsOwnFile(stored)) return !stored.refusal;
    // No table yet, or a link: the folder gets a file of its own holding the table, so the file
    // has the right length from now on and keeps the results entered later. Read again under
    // the lock, as another copy may have given it one meanwhile.
    const FolderLock lock(path_.parent_path(), lockWait_);
    if (lock.Busy()) return false;
    stored = ReadStoredTable(path_);
    TakeStored(stored);
    if (!NeedsOwnFile(stored)) return !stored.refusal;
    return !ReplaceFileAtomically(path_, AsBytes(EncodeScoreTable(stored_)), observer_);
}

void HighScores::TakeStored(const StoredTable& stored) {
    // A file that cannot be read leaves the table last seen in it.
    if (stored.record) {
        stored_ = DecodeScoreTable(*stored.record);
    } else if (!stored.unreadable) {
        stored_ = ScoreTable{};
    }
    state_.Scores = WithUnsaved();
}

// Each waiting result is entered as its game entered it, on the table as it stands now, so a
// result that better ones have pushed out meanwhile is not entered at all.
ScoreTable HighScores::WithUnsaved() const {
    ScoreTable table = stored_;
    for (const Result& result : unsaved_) {
        if (table.EntryPoints[kLast] >= result.points) continue;
        table.EntryNames[kLast] = result.name;
        table.EntryPoints[kLast] = result.points;
        table.EntryLines[kLast] = result.lines;
        SortScores(table);
    }
    return table;
}

void HighScores::RecordHighScore() {
    if (path_.empty()) {
        stored_ = state_.Scores;
    } else {
        TakeStored(ReadStoredTable(path_));
    }
    const ScoreTable& scores = state_.Scores;
    if (scores.EntryPoints[kLast] > state_.Points && unsaved_.empty()) return;
    if (scores.EntryPoints[kLast] < state_.Points) {
        // No lock is held while the box waits for the player, so another copy is never kept
        // waiting; the table is read again before the result enters it.
        unsaved_.push_back({FitName(dialogs_.InputBox("Input name please", "Top List", "Top Ten")),
                            state_.Points, state_.LineCount});
    }
    if (const std::error_code error = Store()) {
        dialogs_.Message("The high score could not be saved to " + path_.string() + " (" +
                             error.message() +
                             ").\n\nThe list keeps it until the program ends, and the end of "
                             "the next game tries again to save it.",
                         kNotSavedTitle);
    }
}

// The whole record goes to the disk before the game goes on, so ending the program right after
// a game never loses its result.
std::error_code HighScores::Store() {
    if (path_.empty()) {
        state_.Scores = WithUnsaved();
        SortScores(state_.Scores);
        unsaved_.clear();
        return {};
    }
    // A game that changes nothing in the file, or a file that may not be written, never waits
    // for another copy's lock.
    Merge merge = MergeWithFile();
    std::optional<FolderLock> lock;
    if (merge.changes && !merge.refusal) {
        lock.emplace(path_.parent_path(), lockWait_);
        // Read again under the lock: the copy that held it may just have written the file.
        merge = MergeWithFile();
    }
    if (merge.changes) {
        if (merge.refusal) return merge.refusal;
        if (lock && lock->Busy()) return LockBusyError();
        if (const std::error_code error =
                ReplaceFileAtomically(path_, AsBytes(merge.record), observer_)) {
            return error;
        }
    }
    stored_ = state_.Scores;
    unsaved_.clear();
    return {};
}

HighScores::Merge HighScores::MergeWithFile() {
    const StoredTable stored = ReadStoredTable(path_);
    TakeStored(stored);
    SortScores(state_.Scores);
    Merge merge{EncodeScoreTable(state_.Scores), false, stored.refusal};
    // With no result of this run waiting, only sorting an unsorted table can change the file.
    merge.changes = stored.record ? *stored.record != merge.record : !unsaved_.empty();
    return merge;
}
