#include "platform/backend/web/StorePages.h"

#include "platform/db/Database.h"
#include "platform/db/MemoryVfs.h"
#include "platform/db/StoreRollbacks.h"
#include "platform/db/StoreWrites.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <cstdint>
#include <string>

extern "C" {
// store.js: copies the pages out before it returns, so the buffers are lent.
void tw_store_write_pages(const char* path, int pathLength, const std::uint32_t* pages, int count,
    const unsigned char* bytes, int pageSize, double fileSize);
void tw_store_damaged();
void tw_store_rolled_back(int rolledBack);
}

namespace backend {

// The pages leave SQLite's file only after a whole write group, and the file
// itself is gone after a stop: a journal beside it would be written and
// deleted on every group for nothing.
void StorePages::install()
{
    db::MemoryVfs::install();
    db::Database::setJournalInMemory(true);
}

// The page keeps the documents directory. A file in the temporary folder
// (a backup on its way out, a restore being checked) is gone after a
// reload; kept, it would only fill the browser's storage.
void StorePages::persist()
{
    const std::string kept = foundation::pathByAppendingComponent(foundation::documentsDirectory(), "");
    for (const std::string& path : db::MemoryVfs::changedFiles()) {
        if (path.rfind(kept, 0) != 0) {
            db::MemoryVfs::forget(path);
            continue;
        }
        db::MemoryVfs::Changes changes = db::MemoryVfs::take(path);
        if (changes.empty())
            continue;
        tw_store_write_pages(path.data(), static_cast<int>(path.size()), changes.pages.data(),
            static_cast<int>(changes.pages.size()), changes.bytes.data(),
            static_cast<int>(db::MemoryVfs::pageSize), static_cast<double>(changes.fileSize));
    }
}

void StorePages::afterEvent()
{
    reportDamage();
    reportRollbacks();
    persist();
}

void StorePages::reportDamage()
{
    static bool reported = false;
    if (reported || !db::StoreWrites::damaged())
        return;
    reported = true;
    tw_store_damaged();
}

// A group rolled back in this event is reported even when a later one of
// the same event was stored: the player's change did not all happen.
void StorePages::reportRollbacks()
{
    static unsigned long long reported = 0;
    static bool shown = false;
    const unsigned long long count = db::StoreRollbacks::count();
    if (count != reported) {
        reported = count;
        shown = true;
        tw_store_rolled_back(1);
    } else if (shown && !db::StoreRollbacks::newestRolledBack()) {
        shown = false;
        tw_store_rolled_back(0);
    }
}

} // namespace backend
