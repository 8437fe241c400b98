#include "store/WriteGroup.h"

#include "platform/db/Database.h"
#include "platform/db/StoreRollbacks.h"
#include "platform/foundation/Log.h"
#include "store/StorePaths.h"

namespace store {

WriteGroup::WriteGroup(db::Database& db)
    : m_db(db)
    , m_ok(db.beginTransaction())
{
    if (!m_ok)
        m_reason = "begin: " + m_db.lastErrorMessage();
}

WriteGroup::~WriteGroup()
{
    if (m_finished)
        return;
    if (m_db.inTransaction())
        m_db.rollback();
    noteOutcome(true);
}

bool WriteGroup::run(std::string_view sql, std::initializer_list<db::Arg> args)
{
    if (!m_ok)
        return false;
    if (m_db.executeUpdate(sql, args))
        return true;
    fail(std::string(sql) + ": " + m_db.lastErrorMessage());
    return false;
}

void WriteGroup::fail(std::string reason)
{
    if (m_ok)
        m_reason = std::move(reason);
    m_ok = false;
}

bool WriteGroup::commit()
{
    m_finished = true;
    if (m_ok && m_db.commit()) {
        noteOutcome(false);
        return true;
    }
    if (m_ok)
        m_reason = "commit: " + m_db.lastErrorMessage();
    if (m_db.inTransaction())
        m_db.rollback();
    foundation::log("write group rolled back: %@", {m_reason});
    m_ok = false;
    noteOutcome(true);
    return false;
}

// Only the store's own groups reach the player's notice: a backup being
// written has its own outcome to report.
void WriteGroup::noteOutcome(bool rolledBack)
{
    if (m_db.path() == databasePath())
        db::StoreRollbacks::note(rolledBack);
}

} // namespace store
