#pragma once

#include <filesystem>

#include "platform/Dialogs.h"
#include "shared/SharedState.h"

// The fifteen best results and the file Highscore.dat that keeps them between runs.
class HighScores {
  public:
    HighScores(SharedState& state, Dialogs& dialogs);
    ~HighScores();
    HighScores(const HighScores&) = delete;
    HighScores& operator=(const HighScores&) = delete;

    // Opens or creates Highscore.dat in the folder, keeps it open for the run and loads Scores
    // from it. A file of any length but 345 bytes holds no table: it is given a blank one and
    // cut to 345 bytes. False when the file cannot be opened, read or given its blank table:
    // Scores is then blank, results still enter the table in memory, and nothing is written.
    // A file this run may read but not write still gives its table to Scores.
    // A Highscore.dat that is a link is read through, then replaced by a file of the program's
    // own holding the same table, so nothing is ever written outside the folder.
    bool OpenScoreFile(const std::filesystem::path& folder);

    // Enters the finished game's Points and LineCount when they beat entry 15, asking for the
    // player's name, sorts the table and writes it to the disk before returning. A result
    // equal to entry 15 enters nothing, but the table is still sorted and written; a smaller
    // one changes nothing at all.
    void RecordHighScore();

  private:
    void CloseFile();
    void WriteScores();

    SharedState& state_;
    Dialogs& dialogs_;
    int fd_ = -1;
};
