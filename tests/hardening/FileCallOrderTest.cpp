// A file replaced by a save lasts through a power cut only when its bytes are flushed before it
// gets its name, and the name lasts only when the folder is flushed after. A killed process
// never loses what the system has cached, so only the order of the calls shows this.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "FileCalls.h"
#include "HardeningFixture.h"
#include "scores/HighScores.h"
#include "settings/SettingsFile.h"

namespace {

struct SaveCase {
    const char* name;
    const char* fileName;
    // Prepares the folder, starts the record and writes the file once.
    std::function<void(const fs::path& folder)> run;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class FileCallOrder : public TwoFolders, public ::testing::WithParamInterface<SaveCase> {
  protected:
    // The calls that touch the new file, its name or its folder, as steps: consecutive writes
    // count as one.
    std::vector<std::string> Steps(const std::vector<FileCall>& calls) const {
        struct stat folder {};
        EXPECT_EQ(::stat(program_.c_str(), &folder), 0);
        const std::string target = program_ / GetParam().fileName;
        std::vector<std::string> steps;
        dev_t newDevice = 0;
        ino_t newInode = 0;
        for (const FileCall& call : calls) {
            const bool newFile = call.regularFile && call.device == newDevice &&
                                 call.inode == newInode && newInode != 0;
            const bool inFolder =
                call.folder && call.device == folder.st_dev && call.inode == folder.st_ino;
            std::string step;
            if (call.kind == FileCall::Kind::kWrite && call.regularFile) {
                newDevice = call.device;
                newInode = call.inode;
                step = "write";
            } else if (call.kind == FileCall::Kind::kFlush && newFile) {
                step = "flush the file";
            } else if (call.kind == FileCall::Kind::kFlush && inFolder) {
                step = "flush the folder";
            } else if (call.kind == FileCall::Kind::kRename && call.to == target) {
                step = "name it";
            }
            if (!step.empty() && (steps.empty() || steps.back() != step)) steps.push_back(step);
        }
        return steps;
    }
};

TEST_P(FileCallOrder, WritesFlushesTheFileNamesItThenFlushesTheFolder) {
    GetParam().run(program_);
    EXPECT_EQ(Steps(StopRecordingFileCalls()),
              (std::vector<std::string>{"write", "flush the file", "name it", "flush the folder"}));
}

const SaveCase kSaves[] = {
    {"SettingsSave", "plkconfig.ini",
     [](const fs::path& folder) {
         SharedState state;
         FakeDialogs dialogs;
         SettingsFile file(state, folder, dialogs);
         ApplySettings(FirstSettings(), state);
         StartRecordingFileCalls();
         EXPECT_TRUE(file.SaveSettings());
     }},
    {"ScoreWrite", "Highscore.dat",
     [](const fs::path& folder) {
         SharedState state;
         FakeDialogs dialogs;
         HighScores scores(state, dialogs);
         ASSERT_TRUE(scores.OpenScoreFile(folder));
         state.Points = 100;
         StartRecordingFileCalls();
         scores.RecordHighScore();
         EXPECT_EQ(dialogs.shown.size(), 1u);
     }},
};

INSTANTIATE_TEST_SUITE_P(Saves, FileCallOrder, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
