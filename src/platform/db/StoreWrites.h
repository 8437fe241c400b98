#pragma once

namespace db {

// Counts the statements that changed a store file, process-wide, so that a
// backend can persist the documents directory after an event that wrote.
class StoreWrites {
public:
    static void note();
    static unsigned long long count();
};

} // namespace db
