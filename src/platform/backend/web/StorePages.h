#pragma once

namespace backend {

// The C++ half of the page's store (store.js): hands the page exactly the
// pages that whole write groups changed, for it to keep in IndexedDB.
class StorePages {
public:
    // Before the first database opens: SQLite's files are tracked from then on.
    static void install();
    // At the end of an event that wrote: every tracked file's changed pages.
    static void persist();
    // Once, when SQLite first found a store damaged.
    static void reportDamage();
    // At the end of every event: whether a write group of the store was
    // rolled back since the last report, or one was stored after it.
    static void reportRollbacks();
};

} // namespace backend
