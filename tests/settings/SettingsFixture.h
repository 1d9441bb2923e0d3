#pragma once

#include <string>

#include "settings/SettingsFormat.h"

// A saved settings file and the settings it holds: sound on, a path with a comma and one with
// non-ASCII bytes (UTF-8, as the file system gave them), the other names empty.
inline Settings SampleSettings() {
    Settings settings;
    settings.Colours = {16777215, 255, 32768, 65535, 128, 0, 192, 64};
    settings.MusicFiles = {"/home/ann/music/theme.mid",
                           "/home/ann/sounds/one, two.wav",
                           "/home/ann/T\xC3\xB6ne/gr\xC3\xBC\xC3\x9F.wav",
                           "",
                           "",
                           "/opt/sounds/over.wav"};
    settings.SoundOn = true;
    settings.RotateKeys = {81, 88};
    return settings;
}

inline const std::string kSampleFile =
    "16777215\r\n"
    "255\r\n"
    "32768\r\n"
    "65535\r\n"
    "128\r\n"
    "0\r\n"
    "192\r\n"
    "64\r\n"
    "\"/home/ann/music/theme.mid\"\r\n"
    "\"/home/ann/sounds/one, two.wav\"\r\n"
    "\"/home/ann/T\xC3\xB6ne/gr\xC3\xBC\xC3\x9F.wav\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"/opt/sounds/over.wav\"\r\n"
    "#TRUE#\r\n"
    "81\r\n"
    "88\r\n";

inline bool operator==(const Settings& a, const Settings& b) {
    return a.Colours == b.Colours && a.MusicFiles == b.MusicFiles && a.SoundOn == b.SoundOn &&
           a.RotateKeys == b.RotateKeys;
}
