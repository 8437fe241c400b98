/*
 * Keeps a running total of rolled-back write groups, and the newest group's outcome, which each
 * further group overwrites.
 */
#include "platform/db/StoreRollbacks.h"

namespace db {

namespace {

unsigned long long rollbacks = 0;
bool newest = false;

} // namespace

void StoreRollbacks::note(bool rolledBack)
{
    newest = rolledBack;
    if (rolledBack)
        ++rollbacks;
}

unsigned long long StoreRollbacks::count() { return rollbacks; }

bool StoreRollbacks::newestRolledBack() { return newest; }

} // namespace db
