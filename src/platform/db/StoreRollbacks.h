#pragma once

namespace db {

// What became of the store's write groups, process-wide, so that the page
// can tell the player when one was rolled back: the screen then shows the
// store as it was, and a player who saw nothing would think the change kept.
class StoreRollbacks {
public:
    // The outcome of one write group of the store.
    static void note(bool rolledBack);
    // Groups rolled back so far.
    static unsigned long long count();
    // Whether the newest group was rolled back; false before any group.
    static bool newestRolledBack();
};

} // namespace db
