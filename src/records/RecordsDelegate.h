#pragma once

#include "store/StoreRows.h"

// What the record screens need of the screen that opened them, so that they
// reach it without including it.
class RecordsDelegate {
public:
    virtual ~RecordsDelegate() = default;

    // The dealer, wind and round in force, for the state row a change stores.
    virtual store::DealState stateInForce() const = 0;
    // The stored hands changed: read the totals in force again.
    virtual void storeChanged() = 0;
};
