#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/SharedState.h"

// The seventeen values plkconfig.ini holds, in the order of its lines.
struct Settings {
    std::array<int32_t, 8> Colours{};
    std::array<std::string, 6> MusicFiles;  // the file system's bytes
    bool SoundOn = false;
    std::array<int16_t, 2> RotateKeys{90, 88};
};

// What the options window calls the sound-file slots, in the order of MusicFiles; a message
// about a slot's file names it so.
inline constexpr std::array<const char*, 6> kSoundSlotLabels = {
    "Background Music", "Single", "Double", "Triple", "Plokka", "Game Over"};

Settings SettingsOf(const SharedState& state);
void ApplySettings(const Settings& settings, SharedState& state);

// Reads the seventeen values from the bytes of a settings file into `settings`, in file order,
// each as soon as its item has been read, and stops at the first failure; false then.
//
// An item ends at a comma, at a line end (CR LF, CR alone or LF alone) or at the end of the
// bytes. Spaces in front of an item are skipped, and spaces behind an unquoted item dropped.
// An item that begins with a double quote runs to the next double quote, commas and line ends
// included; anything between the closing quote and the end of the item is ignored. Colours
// are decimal numbers from 0 to 16777215, keys from -32768 to 32767 (a sign may lead);
// the sound switch is #TRUE# or #FALSE#. Whatever follows the seventeenth item is ignored.
bool ReadSettings(std::string_view bytes, Settings& settings);

// The file's bytes: seventeen lines ended by CR LF, colours and keys in decimal, sound-file
// names between double quotes as they are, #TRUE# or #FALSE#.
std::string WriteSettings(const Settings& settings);

// The first sound-file slot whose name the file cannot hold: a double quote would end the
// quoted item early and a line break would split it, so the file would not read back.
std::optional<int> UnstorableMusicFile(const Settings& settings);
