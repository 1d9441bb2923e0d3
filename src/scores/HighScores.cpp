#include "scores/HighScores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "scores/ScoreCodec.h"
#include "shared/Cp1252.h"

namespace {

// Moves the whole record between memory and offset 0 of the file, a piece at a time as the
// system allows; false on an error or an early end of the file.
template <typename Record, typename Transfer>
bool TransferAll(Record& record, Transfer transfer) {
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = transfer(record.data() + done, record.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAt(int fd, ScoreRecord& record) {
    return TransferAll(record, [fd](unsigned char* at, std::size_t size, std::size_t offset) {
        return ::pread(fd, at, size, static_cast<off_t>(offset));
    });
}

bool WriteAt(int fd, const ScoreRecord& record) {
    return TransferAll(record, [fd](const unsigned char* at, std::size_t size, std::size_t offset) {
        return ::pwrite(fd, at, size, static_cast<off_t>(offset));
    });
}

// Replaces a link at `path` by a new file that holds the 345 bytes the link leads to, or
// nothing when it leads to no table (no file, a folder, a file of another length). The new
// file is complete before it takes the link's place. Its descriptor, or -1 on failure.
int ReplaceLinkWithOwnFile(const std::filesystem::path& path) {
    ScoreRecord record;
    bool holdsTable = false;
    const int source = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (source >= 0) {
        struct stat info {};
        holdsTable = ::fstat(source, &info) == 0 && S_ISREG(info.st_mode) &&
                     info.st_size == static_cast<off_t>(kScoreFileSize) && ReadAt(source, record);
        ::close(source);
    }
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if ((holdsTable && !WriteAt(fd, record)) || ::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

// The table of a Highscore.dat that this run may read but not write (a file or folder of
// another user's, a read-only disk), so the player still sees the stored results. Blank when
// the file holds no table.
ScoreTable ReadOnlyTable(const std::filesystem::path& path) {
    ScoreRecord record;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    const bool holdsTable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                            info.st_size == static_cast<off_t>(kScoreFileSize) &&
                            ReadAt(fd, record);
    ::close(fd);
    return holdsTable ? DecodeScoreTable(record) : ScoreTable{};
}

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

}  // namespace

HighScores::HighScores(SharedState& state, Dialogs& dialogs) : state_(state), dialogs_(dialogs) {}

HighScores::~HighScores() { CloseFile(); }

void HighScores::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool HighScores::OpenScoreFile(const std::filesystem::path& folder) {
    CloseFile();
    state_.Scores = ScoreTable{};
    const std::filesystem::path path = folder / "Highscore.dat";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 && errno == ELOOP) fd = ReplaceLinkWithOwnFile(path);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        state_.Scores = ReadOnlyTable(path);
        return false;
    }
    if (fd < 0) return false;

    // Only a regular file can hold the table; the length is checked before anything is read,
    // so a huge file is never read.
    struct stat info {};
    bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (usable && info.st_size == static_cast<off_t>(kScoreFileSize)) {
        ScoreRecord record;
        usable = ReadAt(fd, record);
        if (usable) state_.Scores = DecodeScoreTable(record);
    } else if (usable) {
        // A file of any other length gets a blank table and loses what lies beyond it, so it
        // has the right length from now on and keeps the results entered later.
        usable = WriteAt(fd, EncodeScoreTable(ScoreTable{})) &&
                 ::ftruncate(fd, static_cast<off_t>(kScoreFileSize)) == 0 && ::fdatasync(fd) == 0;
    }
    if (!usable) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void HighScores::RecordHighScore() {
    ScoreTable& scores = state_.Scores;
    constexpr int kLast = ScoreTable::kEntries - 1;
    if (scores.EntryPoints[kLast] > state_.Points) return;
    if (scores.EntryPoints[kLast] < state_.Points) {
        scores.EntryPoints[kLast] = state_.Points;
        scores.EntryNames[kLast] =
            FitName(dialogs_.InputBox("Input name please", "Top List", "Top Ten"));
        scores.EntryLines[kLast] = state_.LineCount;
    }
    SortScores(scores);
    WriteScores();
}

// The whole record goes to the disk before the game goes on, so ending the program right after
// a game never loses its result. No step of the game reports a failed write: the table stays
// right in memory for the rest of the run.
void HighScores::WriteScores() {
    if (fd_ < 0) return;
    if (WriteAt(fd_, EncodeScoreTable(state_.Scores))) ::fdatasync(fd_);
}
