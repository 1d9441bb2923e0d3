// Replays every input the fuzzers have kept, through the same checks the fuzz targets run.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "FileFormatChecks.h"
#include "HardeningFixture.h"

namespace {

struct FuzzTarget {
    const char* name;
    // Returns an empty string when every property holds, otherwise text that the failed
    // expectation prints.
    std::function<std::string(const std::string& bytes, const fs::path& folder)> check;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FuzzTarget& target, std::ostream* os) { *os << target.name; }

class KeptFuzzInputs : public TwoFolders, public ::testing::WithParamInterface<FuzzTarget> {};

TEST_P(KeptFuzzInputs, StillHoldEveryProperty) {
    // The target's name is also the name of its folder of inputs, so the two must change together.
    // If the folder is missing, directory_iterator throws and the test fails.
    const fs::path kept = fs::path(PLOKKA_FUZZ_REGRESSIONS) / GetParam().name;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
        SCOPED_TRACE(entry.path().filename());
        EXPECT_EQ(GetParam().check(ReadBytes(entry.path()), program_), "");
        ++replayed;
    }
    // An empty folder would otherwise pass without checking anything.
    EXPECT_GT(replayed, 0) << "no inputs kept in " << kept;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, KeptFuzzInputs,
    ::testing::Values(FuzzTarget{"settings_reader",
                                 [](const std::string& bytes, const fs::path&) {
                                     return CheckSettingsBytes(bytes);
                                 }},
                      FuzzTarget{"score_codec",
                                 [](const std::string& bytes, const fs::path&) {
                                     // The span only views the string's bytes, which outlive the
                                     // call.
                                     return CheckScoreRecord(std::span(
                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                         bytes.size()));
                                 }},
                      FuzzTarget{"score_file",
                                 [](const std::string& bytes, const fs::path& folder) {
                                     // The only check that needs a folder; all inputs of one run
                                     // share the same program_.
                                     return CheckScoreFile(bytes, folder);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
