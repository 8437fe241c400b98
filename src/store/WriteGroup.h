#pragma once

#include "platform/db/Arg.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace db {
class Database;
}

namespace store {

// One group of writes, all or nothing: begins an exclusive transaction, runs
// statements while they succeed, and commits only if every one did. A group
// that failed, or was never committed, is rolled back.
class WriteGroup {
public:
    explicit WriteGroup(db::Database& db);
    ~WriteGroup();
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

    // Skipped once an earlier statement failed; false when skipped or failed.
    bool run(std::string_view sql, std::initializer_list<db::Arg> args = {});
    // Marks the group failed without a statement (a failed read, say).
    void fail(std::string reason);
    bool ok() const { return m_ok; }
    // Commits when every statement succeeded, else rolls back and writes one
    // log line; true when the group is stored. A group of the store that is
    // not stored, here or by never being committed, is noted for the player.
    bool commit();

private:
    void noteOutcome(bool rolledBack);

    db::Database& m_db;
    bool m_ok;
    bool m_finished = false;
    std::string m_reason;
};

} // namespace store
