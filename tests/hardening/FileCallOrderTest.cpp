// A file replaced by a save lasts through a power cut only when its bytes are flushed before it
// gets its name, and the name lasts only when the folder is flushed after. A killed process
// never loses what the system has cached, so only the order of the calls shows this. A starting
// file copied into a per-user folder needs its bytes flushed just the same, or a power cut
// leaves an empty file that is never copied again; its name may be lost, as a missing file is
// copied again at the next start.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "FileCalls.h"
#include "HardeningFixture.h"
#include "app/FileLocations.h"
#include "scores/HighScores.h"
#include "settings/SettingsFile.h"

namespace {

struct SaveCase {
    const char* name;
    const char* file;  // below the folder
    // Prepares the folder, starts the record and writes the file once.
    std::function<void(const fs::path& folder)> run;
    std::vector<std::string> steps;
};

const std::vector<std::string> kReplaced = {"write", "flush the file", "name it",
                                            "flush the folder"};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class FileCallOrder : public TwoFolders, public ::testing::WithParamInterface<SaveCase> {
  protected:
    // The calls that touch the new file, its name or its folder, as steps: consecutive writes
    // count as one.
    std::vector<std::string> Steps(const std::vector<FileCall>& calls) const {
        const std::string target = program_ / GetParam().file;
        struct stat folder {};
        EXPECT_EQ(::stat(fs::path(target).parent_path().c_str(), &folder), 0);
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
            } else if ((call.kind == FileCall::Kind::kRename ||
                        call.kind == FileCall::Kind::kLink) &&
                       call.to == target) {
                step = "name it";
            }
            if (!step.empty() && (steps.empty() || steps.back() != step)) steps.push_back(step);
        }
        return steps;
    }
};

TEST_P(FileCallOrder, FlushesTheFileBeforeItIsNamed) {
    GetParam().run(program_);
    EXPECT_EQ(Steps(StopRecordingFileCalls()), GetParam().steps);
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
     },
     kReplaced},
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
     },
     kReplaced},
    {"StartingFileCopy",
     "plokka/plkconfig.ini",
     [](const fs::path& folder) {
         const fs::path installed = folder / "installed";
         fs::create_directory(installed);
         WriteBytes(installed / "plkconfig.ini", "starting settings");
         const FileLocations locations =
             FileLocations::Choose(installed, {"", folder.string(), folder.string()},
                                   [&](const fs::path& place) { return place != installed; });
         StartRecordingFileCalls();
         EXPECT_EQ(locations.Prepare(), std::nullopt);
         EXPECT_EQ(ReadBytes(folder / "plokka" / "plkconfig.ini"), "starting settings");
     },
     {"write", "flush the file", "name it"}},
};

INSTANTIATE_TEST_SUITE_P(Saves, FileCallOrder, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
