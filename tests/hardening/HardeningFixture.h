#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "settings/SettingsFormat.h"

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool SameSettings(const Settings& a, const Settings& b) {
    return a.Colours == b.Colours && a.MusicFiles == b.MusicFiles && a.SoundOn == b.SoundOn &&
           a.RotateKeys == b.RotateKeys;
}

// Two sets of settings that differ in every line, so a file that mixes them shows.
inline Settings FirstSettings() {
    Settings settings;
    settings.Colours = {16777215, 255, 32768, 65535, 128, 0, 192, 64};
    settings.MusicFiles = {"/music/a.mid", "/s/1.wav", "/s/2.wav", "/s/3.wav", "/s/4.wav", ""};
    settings.SoundOn = true;
    settings.RotateKeys = {90, 88};
    return settings;
}

inline Settings SecondSettings() {
    Settings settings;
    settings.Colours = {1, 2, 3, 4, 5, 6, 7, 8};
    settings.MusicFiles = {"", "/other/one.wav", "", "/other/three.wav", "", "/other/over.wav"};
    settings.SoundOn = false;
    settings.RotateKeys = {81, -32768};
    return settings;
}

// A program folder and, beside it, a folder "elsewhere" that links may point into. Everything
// is removed afterwards.
class TwoFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "plokka-hardening-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(program_ = root_ / "program");
        fs::create_directory(elsewhere_ = root_ / "elsewhere");
    }
    void TearDown() override {
        std::error_code ignored;
        for (const fs::path& folder : {program_, elsewhere_}) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(root_, ignored);
    }

    // What "elsewhere" holds: every name with its bytes, or its link target.
    std::map<std::string, std::string> ElsewhereNow() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(elsewhere_)) {
            const std::string name = fs::relative(entry.path(), elsewhere_);
            if (entry.is_symlink()) {
                found[name] = "-> " + fs::read_symlink(entry.path()).string();
            } else {
                found[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(folder)";
            }
        }
        return found;
    }

    // The names in the program folder, so a stray temporary file shows.
    std::vector<std::string> ProgramFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(program_)) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, program_, elsewhere_;
};
