#pragma once

namespace db {

// Counts the statements that changed a store file, process-wide, so that a
// backend can persist the documents directory after an event that wrote.
class StoreWrites {
public:
    static void note();
    static unsigned long long count();

    // SQLite found a store damaged (not a database, or malformed) through a
    // store's connection, so that the page can say so rather than let every
    // write group fail in silence. A file from outside never counts here.
    static void noteDamage();
    static bool damaged();
    static void forgetDamageForTesting();
};

} // namespace db
