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

// Brings an open store to the current layout and reads the score type. Runs
// on every load of the counter screen.
SchemaResult prepareSchema(db::Database& db);

} // namespace store
