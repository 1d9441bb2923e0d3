#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"
#include "scores/StoredTable.h"
#include "shared/FileAccess.h"
#include "shared/SharedState.h"

// The fifteen best results and the file Highscore.dat that keeps them between runs. The file is
// reached through its path at every use, never through a descriptor kept open, so a file that a
// sync or restore tool replaced or deleted meanwhile is not written through an old handle; it is
// replaced as a whole at every write, so a hard link to it elsewhere keeps its bytes. Copies of
// the program running in one folder each record on the table as the file holds it at that
// moment, so none loses another's results.
class HighScores {
  public:
    // `lockWait` is how the copy waits while another copy writes the file.
    HighScores(SharedState& state, Dialogs& dialogs, LockWait lockWait = {});

    static constexpr const char* kFileName = "Highscore.dat";

    // Loads Scores from Highscore.dat in the folder, which is fixed from now on. A missing file,
    // or one of any length but 345 bytes, holds no table: it is given a blank one. A Highscore.dat
    // that is a link is read through, then replaced by a file of the program's own holding the
    // same table, so nothing is ever written outside the folder. False when the file cannot be
    // read or given its table, or may not be written (no regular file, a file or folder of
    // another user's, a read-only disk), or when another copy writing it kept the lock too long
    // (the next write then gives the file its table): Scores then holds the table read, or a
    // blank one. No message is shown.
    bool OpenScoreFile(const std::filesystem::path& folder);

    // Enters the finished game's Points and LineCount when they beat entry 15, asking for the
    // player's name, sorts the table and writes it to the disk before returning. The table is
    // the one the file holds at that moment, with any results of this run that could not be
    // written yet. A result equal to entry 15 enters nothing and sorts the table; a smaller one
    // changes nothing. A game that enters nothing leaves the file as it is, unless a result of
    // this run still waits to be written. A write that fails, or that another copy's lock keeps
    // waiting for longer than kLockPatience, says so in a message box; its result stays in
    // Scores and is written with the next one. Only the write waits for the lock: the table is
    // read without it, as every write replaces the file at once.
    void RecordHighScore();

    // Told of each step of every later write of the file.
    void ObserveWrites(ReplaceObserver observer) { observer_ = std::move(observer); }

  private:
    struct Result {
        std::string name;
        int32_t points = 0;
        int32_t lines = 0;
    };

    // The table read and the record that would replace it.
    struct Merge {
        ScoreRecord record;
        bool changes = false;
        std::error_code refusal;
    };

    void TakeStored(const StoredTable& stored);
    ScoreTable WithUnsaved() const;
    Merge MergeWithFile();
    std::error_code Store();

    SharedState& state_;
    Dialogs& dialogs_;
    // Empty until OpenScoreFile: the table then lives in memory only.
    std::filesystem::path path_;
    // The table as the file held it when last read or written.
    ScoreTable stored_;
    // This run's results that no write has reached yet, oldest first.
    std::vector<Result> unsaved_;
    ReplaceObserver observer_;
    LockWait lockWait_;
};
