#include "store/WriteGroup.h"

#include "platform/db/Database.h"
#include "platform/foundation/Log.h"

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
    if (!m_finished && m_db.inTransaction())
        m_db.rollback();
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
    if (m_ok && m_db.commit())
        return true;
    if (m_ok)
        m_reason = "commit: " + m_db.lastErrorMessage();
    if (m_db.inTransaction())
        m_db.rollback();
    foundation::log("write group rolled back: %@", {m_reason});
    m_ok = false;
    return false;
}

} // namespace store
