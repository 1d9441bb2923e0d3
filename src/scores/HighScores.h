#pragma once

#include <filesystem>

#include "platform/Dialogs.h"
#include "shared/SharedState.h"

// The fifteen best results and the file Highscore.dat that keeps them between runs.
class HighScores {
public:
    HighScores(SharedState& state, Dialogs& dialogs);
    ~HighScores();

    // Opens or creates Highscore.dat in the folder, keeps it open for the run and loads Scores
    // from it. False when the file cannot be opened: Scores is then blank, results still enter
    // the table in memory, and nothing is written.
    bool OpenScoreFile(const std::filesystem::path& folder);

    // Enters the finished game's Points and LineCount when they beat entry 15, asking for the
    // player's name, sorts the table and writes it to the disk before returning.
    void RecordHighScore();

private:
    SharedState& state_;
    Dialogs& dialogs_;
    int fd_ = -1;
};
