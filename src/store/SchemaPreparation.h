#pragma once

namespace db {
class Database;
}

namespace store {

struct SchemaResult {
    bool playerNameCreated;
    bool settingCreated;
    int scoreType;
};

// One table of the record store as the app makes it: its CREATE statement
// and the index a store made new gets with it (null for none).
struct RecordTable {
    const char* create;
    const char* index;
};

// The four tables in the order the load creates them: score, accuScore,
// playerName, setting.
const RecordTable (&recordTables())[4];

// Brings an open store to the current layout and reads the score type. Runs
// on every load of the counter screen.
SchemaResult prepareSchema(db::Database& db);

} // namespace store
