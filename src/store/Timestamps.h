#pragma once

namespace db {
class Database;
}

namespace store {

// The time stamps that the system writes. "Newest" is decided by time, so a
// stamp never goes backwards, even when the clock does: each one is at least
// a microsecond after the newest stored and the last handed out.
class Timestamps {
public:
    // Reads the newest time of every table that carries one: score,
    // accuScore and playerName.
    static void seedFromStore(db::Database& db);
    // Unix time in seconds, with fraction.
    static double next();
    static void resetForTesting();
};

} // namespace store
