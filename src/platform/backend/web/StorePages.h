#pragma once

namespace backend {

// The C++ half of the page's store (store.js): hands the page exactly the
// pages that whole write groups changed, for it to keep in IndexedDB.
class StorePages {
public:
    // Before the first database opens: SQLite's files are tracked from then on.
    static void install();
    // The end of every event, after the renderer drew it: damage and
    // rollbacks reported, then the pages the event's write groups changed.
    static void afterEvent();

private:
    // Every changed file's pages; nothing when no page changed.
    static void persist();
    // Once, when SQLite first found a store damaged.
    static void reportDamage();
    // Whether a write group of the store was rolled back since the last
    // report, or one was stored after it.
    static void reportRollbacks();
};

} // namespace backend
