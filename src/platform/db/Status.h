#pragma once

// Internal to the wrapper: not for callers.
namespace db::detail {

// Every SQLite return code passes through here, so that what counts as
// success is decided in one place.
bool succeeded(int code);

// What one connection learned of its own file. Its statements share it, and
// may outlive the connection.
struct FileHealth {
    bool damaged = false;
    // A store's connection tells the page (StoreWrites); one that reads a
    // file from outside keeps what it found to itself.
    bool reportsToStore = true;
};

// A code that says the file is damaged marks the connection's file, and the
// page's store when the connection is a store's.
void noteIfDamaged(int code, FileHealth& health);

} // namespace db::detail
