#pragma once

namespace db {

// What became of the store's file, process-wide. Which pages a write
// changed is the file layer's to know (MemoryVfs); this keeps the rest.
class StoreWrites {
public:
    // SQLite found a store damaged (not a database, or malformed) through a
    // store's connection, so that the page can say so rather than let every
    // write group fail in silence. A file from outside never counts here.
    static void noteDamage();
    static bool damaged();
    static void forgetDamageForTesting();
};

} // namespace db
