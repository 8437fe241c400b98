#include "platform/db/Database.h"

#include "platform/db/MemoryVfs.h"
#include "platform/db/Statement.h"
#include "platform/db/Status.h"

#include <sqlite3.h>

#include <algorithm>

namespace db {

namespace {

bool& journalInMemory()
{
    static bool inMemory = false;
    return inMemory;
}

} // namespace

std::string quotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void Database::setJournalInMemory(bool inMemory) { journalInMemory() = inMemory; }

void Database::Deleter::operator()(sqlite3* connection) const
{
    sqlite3_close_v2(connection);
}

Database::Database(std::string path) : m_path(std::move(path)) {}

Database::~Database()
{
    close();
}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

bool Database::open()
{
    return openWith(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

bool Database::openOutside(bool writable)
{
    int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI;
    return openWith(flags, true);
}

// The settings SQLite gives for reading a database of unknown origin; each
// must hold before the schema is first read.
bool Database::harden()
{
    sqlite3* raw = m_connection.get();
    const int off[] = {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW};
    bool ok = sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK;
    for (int option : off)
        ok = ok && sqlite3_db_config(raw, option, 0, nullptr) == SQLITE_OK;
    return ok || fail("the file from outside could not be opened safely");
}

bool Database::openWith(int flags, bool outside)
{
    if (isOpen())
        return true;
    m_lastError.clear();
    // A new connection starts with no damage found.
    m_health = std::make_shared<detail::FileHealth>();
    m_health->reportsToStore = !outside;
    // Every file SQLite opens is held in memory, on both targets alike.
    if (!MemoryVfs::install())
        return fail("the file layer could not be installed");
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(m_path.c_str(), &raw, flags, nullptr);
    m_connection.reset(raw);
    // The build's SQLite runs no compound select (CMakeLists.txt): given one,
    // it would run its last part alone. At one term a select may have, the
    // parser refuses one instead.
    if (raw)
        sqlite3_limit(raw, SQLITE_LIMIT_COMPOUND_SELECT, 1);
    if (!check(code) || (outside && !harden()) || !holdsDatabase()) {
        m_connection.reset();
        return false;
    }
    // A connection that keeps its journal file works just as well, only slower.
    if (journalInMemory() && !outside)
        sqlite3_exec(raw, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    return true;
}

// SQLite reads a file lazily. Reading the schema now finds a file that is not
// a database before anything could write to it.
bool Database::holdsDatabase()
{
    auto probe = prepare("SELECT count(*) FROM sqlite_master", {});
    if (!probe)
        return false;
    int code = sqlite3_step(probe->handle());
    probe->finalize();
    return check(code);
}

void Database::close()
{
    for (auto& result : m_openResults) {
        if (auto statement = result.lock())
            statement->finalize();
    }
    m_openResults.clear();
    m_connection.reset();
}

bool Database::isOpen() const
{
    return m_connection != nullptr;
}

bool Database::damaged() const
{
    return m_health && m_health->damaged;
}

ResultSet Database::executeQuery(std::string_view sql, std::initializer_list<Arg> args)
{
    m_lastError.clear();
    auto statement = prepare(sql, args);
    if (!statement)
        return ResultSet();
    forgetFinishedResults();
    m_openResults.push_back(statement);
    return ResultSet(std::move(statement));
}

std::vector<std::string> Database::columnNames(std::string_view table)
{
    std::vector<std::string> names;
    ResultSet rs = executeQuery("PRAGMA table_info(" + quotedIdentifier(table) + ")");
    while (rs.next())
        names.push_back(rs.stringForColumn("name").value_or(""));
    return names;
}

bool Database::executeUpdate(std::string_view sql, std::initializer_list<Arg> args)
{
    m_lastError.clear();
    auto statement = prepare(sql, args);
    if (!statement)
        return false;
    int code;
    do {
        code = sqlite3_step(statement->handle());
    } while (code == SQLITE_ROW);
    statement->finalize();
    return check(code);
}

bool Database::beginTransaction()
{
    return executeUpdate("BEGIN EXCLUSIVE TRANSACTION;");
}

bool Database::commit()
{
    return executeUpdate("COMMIT TRANSACTION;");
}

bool Database::rollback()
{
    return executeUpdate("ROLLBACK TRANSACTION;");
}

bool Database::inTransaction() const
{
    return isOpen() && sqlite3_get_autocommit(m_connection.get()) == 0;
}

std::string Database::lastErrorMessage() const
{
    return m_lastError;
}

const std::string& Database::path() const
{
    return m_path;
}

std::shared_ptr<detail::Statement> Database::prepare(std::string_view sql, std::initializer_list<Arg> args)
{
    if (!isOpen()) {
        fail("database is not open");
        return nullptr;
    }
    sqlite3_stmt* handle = nullptr;
    int code = sqlite3_prepare_v2(m_connection.get(), sql.data(), static_cast<int>(sql.size()), &handle, nullptr);
    auto statement = std::make_shared<detail::Statement>(handle, m_health);
    if (!check(code))
        return nullptr;
    if (!handle) {
        fail("no statement to run");
        return nullptr;
    }
    if (!bind(handle, args))
        return nullptr;
    return statement;
}

bool Database::bind(sqlite3_stmt* handle, std::initializer_list<Arg> args)
{
    int expected = sqlite3_bind_parameter_count(handle);
    if (expected != static_cast<int>(args.size()))
        return fail("the statement takes " + std::to_string(expected) + " arguments, not " + std::to_string(args.size()));
    int position = 1;
    for (const Arg& arg : args) {
        const Value& value = arg.value();
        int code = SQLITE_OK;
        if (auto* number = std::get_if<std::int64_t>(&value))
            code = sqlite3_bind_int64(handle, position, *number);
        else if (auto* real = std::get_if<double>(&value))
            code = sqlite3_bind_double(handle, position, *real);
        else if (auto* text = std::get_if<std::string>(&value))
            code = sqlite3_bind_text64(handle, position, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else
            code = sqlite3_bind_null(handle, position);
        if (!check(code))
            return false;
        ++position;
    }
    return true;
}

bool Database::check(int code)
{
    if (detail::succeeded(code))
        return true;
    if (m_health)
        detail::noteIfDamaged(code, *m_health);
    return fail(m_connection ? sqlite3_errmsg(m_connection.get()) : sqlite3_errstr(code));
}

bool Database::fail(std::string message)
{
    m_lastError = std::move(message);
    return false;
}

void Database::forgetFinishedResults()
{
    std::erase_if(m_openResults, [](const auto& result) { return result.expired(); });
}

} // namespace db
