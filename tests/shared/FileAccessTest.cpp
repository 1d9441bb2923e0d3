/*
 * Checks the file readers and folder makers against real files in a temporary folder that each
 * test makes and removes. One table of cases drives both readers over the same path and limit, so
 * their differences show side by side. The remaining tests cover the file details a read hands
 * back, the creation of nested private folders under a caller's check, and the meaning of an empty
 * folder name.
 */
#include "shared/FileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileAccessTest : public testing::Test {
  protected:
    FileAccessTest() {
        std::string pattern = (fs::temp_directory_path() / "plokka-access-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string that outlives the call.
        folder_ = ::mkdtemp(pattern.data());
    }
    ~FileAccessTest() override { fs::remove_all(folder_); }

    // The temporary stream closes at the end of its statement, so the bytes are in the file before
    // the path is returned.
    fs::path Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return folder_ / name;
    }

    fs::path folder_;
};

// What each reader makes of one file: the start reader cuts at the limit, the whole-file reader
// refuses what goes past it; neither opens anything but a regular file, nor waits on a pipe.
struct ReadCase {
    const char* name;
    // Runs inside the test, once the folder exists, and may create what the case needs before
    // giving the path to read.
    std::function<fs::path(const fs::path& folder)> make;
    size_t limit;
    std::errc startError;  // std::errc{} for none
    std::string start;
    std::errc wholeError;
    std::string whole;
};

// The test writes the six bytes "abcdef", so the limits 10, 6 and 4 lie above, at and below the
// file's size. At 4 the start reader succeeds with "abcd", while the whole-file reader fails and
// gives nothing.
const ReadCase kReadCases[] = {
    {"UnderTheLimit", [](const fs::path& f) { return f / "file"; }, 10, {}, "abcdef", {}, "abcdef"},
    {"AtTheLimit", [](const fs::path& f) { return f / "file"; }, 6, {}, "abcdef", {}, "abcdef"},
    {"OverTheLimit",
     [](const fs::path& f) { return f / "file"; },
     4,
     {},
     "abcd",
     std::errc::file_too_large,
     ""},
    {"Pipe",
     [](const fs::path& f) {
         ::mkfifo((f / "pipe").c_str(), 0600);
         // Nothing opens this pipe for writing, so a plain blocking open for reading would hang
         // the test.
         return f / "pipe";
     },
     10, std::errc::invalid_argument, "", std::errc::invalid_argument, ""},
    {"Folder", [](const fs::path& f) { return f; }, 10, std::errc::invalid_argument, "",
     std::errc::invalid_argument, ""},
    {"Missing", [](const fs::path& f) { return f / "none"; }, 10,
     std::errc::no_such_file_or_directory, "", std::errc::no_such_file_or_directory, ""},
};

// The error as a generic one; std::errc{} for none.
std::errc Errc(std::error_code error) { return static_cast<std::errc>(error.value()); }

// Joins the temporary folder of the fixture with the table's parameter, so each case starts in a
// folder of its own.
class FileReaders : public FileAccessTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(FileReaders, ReadOnlyRegularFilesWithinTheirLimit) {
    const ReadCase& c = GetParam();
    Write("file", "abcdef");
    const fs::path path = c.make(folder_);

    // Both outputs start with old content: the failing cases expect them empty, which proves that
    // a reader clears them even when it reads nothing.
    std::string start = "old";
    EXPECT_EQ(Errc(ReadFileStart(path, c.limit, start)), c.startError);
    EXPECT_EQ(start, c.start);

    std::vector<uint8_t> whole{1, 2, 3};
    struct stat opened {};
    EXPECT_EQ(Errc(ReadWholeFile(path, c.limit, whole, opened)), c.wholeError);
    EXPECT_EQ(std::string(whole.begin(), whole.end()), c.whole);
}

INSTANTIATE_TEST_SUITE_P(Files, FileReaders, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return info.param.name;
                         });

TEST_F(FileAccessTest, WholeFileReaderTellsWhatItOpened) {
    const fs::path path = Write("file", "abcdef");
    std::vector<uint8_t> bytes;
    struct stat opened {};
    ASSERT_FALSE(ReadWholeFile(path, 10, bytes, opened));
    struct stat named {};
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    // The same inode number shows that the details describe the file at this path.
    EXPECT_EQ(opened.st_ino, named.st_ino);
    EXPECT_EQ(opened.st_size, 6);
}

TEST_F(FileAccessTest, PrivateFoldersAreMadeForTheUserAloneWhereTheCheckAllows) {
    const fs::path deep = folder_ / "a" / "b" / "c";
    std::vector<fs::path> asked;
    // Refuses only when the parent is a/b. So a and b are made, c is not, and the call reports
    // failure.
    const auto refuseB = [&asked, &deep](const fs::path& parent) {
        asked.push_back(parent);
        return parent != deep.parent_path();
    };
    EXPECT_FALSE(MakePrivateFolders(deep, refuseB));
    EXPECT_TRUE(fs::is_directory(deep.parent_path()));
    EXPECT_FALSE(fs::exists(deep));

    // With no check given, the second call accepts the existing a and b and adds the missing c.
    EXPECT_TRUE(MakePrivateFolders(deep));
    for (const fs::path& made : {folder_ / "a", folder_ / "a" / "b", deep}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        // The mask 07777 keeps the set-user, set-group and sticky bits as well, so none of them
        // may be set either.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
    }
    // Whatever stands there already is left as it is, for the caller to judge.
    const fs::path file = Write("file", "x");
    // Succeeds even though a regular file, not a folder, stands at the path.
    EXPECT_TRUE(MakePrivateFolders(file));
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(FolderOrWorkingDirectory, AnEmptyFolderIsTheWorkingDirectory) {
    EXPECT_EQ(FolderOrWorkingDirectory(""), fs::path("."));
    EXPECT_EQ(FolderOrWorkingDirectory("/x"), fs::path("/x"));
    // Fixed when asked, so a later change of the working directory moves nothing.
    const fs::path absolute = AbsoluteFolder("");
    EXPECT_TRUE(absolute.is_absolute());
    // Compares the folders themselves, not the spelling of their paths.
    EXPECT_TRUE(fs::equivalent(absolute, fs::current_path()));
}

}  // namespace
