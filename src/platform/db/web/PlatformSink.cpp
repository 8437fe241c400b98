#include "platform/db/MemoryVfs.h"

namespace db {

// The page's store takes the changed pages after each event (StorePages):
// every file stays in memory for the whole session.
MemoryVfs::Sink* MemoryVfs::platformSink() { return nullptr; }

} // namespace db
