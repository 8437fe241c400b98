#pragma once

#include "platform/db/Arg.h"
#include "platform/db/ResultSet.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

namespace detail {
struct FileHealth;
}

// A name for SQL as a quoted identifier, so that no name can change the
// statement it stands in.
std::string quotedIdentifier(std::string_view name);

// One connection to a SQLite file. Nothing here throws: failures come back as
// false or as an empty result, and lastErrorMessage() tells what went wrong.
class Database {
public:
    explicit Database(std::string path);
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates the file when absent. A file that is not a database is refused
    // and left as it is.
    bool open();
    // A file from outside (a backup someone handed over), opened so that
    // nothing its schema holds can run: SQLite's defensive mode, no trigger
    // and no view, no function of its schema trusted. Read only unless
    // `writable`; a "file:…?mode=ro" name attached later stays read only too.
    // What SQLite finds damaged here is this connection's alone: it never
    // tells the page that the player's store is damaged.
    bool openOutside(bool writable);
    // For the connections opened afterwards: the rollback journal is kept in
    // memory instead of a file beside the store. Only for stores whose lasting
    // copy is kept elsewhere and takes whole write groups alone (the
    // browser's), since a journal file there could never be read after a stop.
    static void setJournalInMemory(bool inMemory);
    // Closes every result still open on this connection.
    void close();
    bool isOpen() const;
    // SQLite found this connection's file damaged (not a database, or
    // malformed) since it was opened.
    bool damaged() const;

    ResultSet executeQuery(std::string_view sql, std::initializer_list<Arg> args = {});
    // The names of the table's columns in order (PRAGMA table_info); none when
    // there is no such table.
    std::vector<std::string> columnNames(std::string_view table);
    // True when the statement ran to completion.
    bool executeUpdate(std::string_view sql, std::initializer_list<Arg> args = {});

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // Empty after a success; otherwise what the last failed call reported.
    std::string lastErrorMessage() const;
    const std::string& path() const;

private:
    struct Deleter {
        void operator()(sqlite3* connection) const;
    };

    std::shared_ptr<detail::Statement> prepare(std::string_view sql, std::initializer_list<Arg> args);
    bool bind(sqlite3_stmt* handle, std::initializer_list<Arg> args);
    bool check(int code);
    bool fail(std::string message);
    bool openWith(int flags, bool outside);
    bool harden();
    bool holdsDatabase();
    void forgetFinishedResults();

    std::string m_path;
    std::unique_ptr<sqlite3, Deleter> m_connection;
    std::shared_ptr<detail::FileHealth> m_health;
    std::vector<std::weak_ptr<detail::Statement>> m_openResults;
    std::string m_lastError;
};

} // namespace db
