#pragma once

#include <optional>
#include <string>

namespace db {
class Database;
}

namespace games {

// "tilewise-20261218-2105.sqlite", from the local time of `now`.
std::string backupFileName(double now);

// The whole store (the finished games too) and the preferences as one
// SQLite file, its bytes in `bytes`; true when it is complete. The store is
// only read.
bool writeBackup(db::Database& store, std::string& bytes);

// A backup checked and made ready to replace the store. Nothing of the store
// or the preferences has been touched.
struct StagedRestore {
    // The checked copy, waiting to be swapped in.
    std::string path;
    int finishedGames = 0;
    int hands = 0;
};

// Copies the chosen file aside and checks the copy: a SQLite file, whole,
// intact, of this app's layout and with sane values. On a refusal `reason`
// says why, for the player, and nothing is left behind.
std::optional<StagedRestore> stageRestore(const std::string& chosenPath, std::string& reason);

// Puts the staged backup in place of the store at `storePath` in one step
// (write a new file beside it, then rename it over the store) and gives the
// preferences the backup's values. Call with the store closed. True when the
// swap happened; the store is either the old one or the backup, never half.
bool applyRestore(const StagedRestore& staged, const std::string& storePath);

// Sets the preferences a swapped-in backup still carries and removes them
// from the store: a stop after the swap leaves them there for the next start
// to set. False when the store carries none (or they could not be set).
bool finishRestore(db::Database& store);

// A path in the temporary folder (which no store lives in) of this process
// alone, so that two processes never write the same file.
std::string temporaryPath(const std::string& name);

// Forgets a staged backup that the player did not confirm.
void discardRestore(const StagedRestore& staged);

} // namespace games
