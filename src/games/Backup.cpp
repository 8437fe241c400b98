#include "games/Backup.h"

#include "app/PreferenceKeys.h"
#include "games/Archive.h"
#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Function.h"
#include "platform/foundation/UserDefaults.h"
#include "store/WriteGroup.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace games {

namespace {

// No backup of this app comes near this: ten thousand hands take about 1 MB.
constexpr std::uintmax_t kLargestBackup = 64u * 1024 * 1024;

struct Table {
    const char* name;
    std::vector<const char*> columns;
    bool required;
};

// Every table a backup may hold, with its columns in order.
const std::vector<Table>& knownTables()
{
    static const std::vector<Table> tables {
        {"score", {"player1", "player2", "player3", "player4", "time", "gameId", "multipler", "jong", "wind", "round",
                   "winIdx", "loserIdx"}, true},
        {"accuScore", {"player1", "player2", "player3", "player4", "gameId", "time"}, true},
        {"playerName", {"gameId", "player1", "player2", "player3", "player4", "time"}, true},
        {"setting", {"scoreType"}, true},
        {"finishedGame", {"gameId", "time", "player1", "player2", "player3", "player4", "total1", "total2", "total3",
                          "total4", "scoreType", "stake", "rules"}, false},
        {"finishedScore", {"player1", "player2", "player3", "player4", "time", "gameId", "multipler", "jong", "wind",
                           "round", "winIdx", "loserIdx"}, false},
        {"finishedAccuScore", {"player1", "player2", "player3", "player4", "gameId", "time"}, false},
        {"finishedAdjustment", {"gameId", "time", "player1", "player2", "player3", "player4"}, false},
        {"ruleSet", {"gameId", "payment", "minFan", "capFan", "extraFans", "afterDraw", "falseWinFan", "stake", "time"},
         false},
        {"adjustment", {"gameId", "time", "player1", "player2", "player3", "player4"}, false},
        {"backupPreference", {"key", "value"}, false},
    };
    return tables;
}

// Rows that this app could never have written; each query counts them.
const std::vector<std::pair<const char*, const char*>>& insaneRows()
{
    static const std::vector<std::pair<const char*, const char*>> checks {
        {"score", "SELECT count(*) AS n FROM score WHERE typeof(player1) != 'integer' OR typeof(player2) != 'integer' "
                  "OR typeof(player3) != 'integer' OR typeof(player4) != 'integer' OR typeof(time) NOT IN ('real', "
                  "'integer') OR typeof(gameId) != 'text' OR typeof(multipler) != 'integer' OR jong NOT BETWEEN 0 AND 3 "
                  "OR wind NOT BETWEEN 0 AND 3 OR round NOT BETWEEN 0 AND 3 OR typeof(winIdx) NOT IN ('null', "
                  "'integer') OR typeof(loserIdx) NOT IN ('null', 'integer')"},
        {"accuScore", "SELECT count(*) AS n FROM accuScore WHERE typeof(player1) != 'integer' OR typeof(player2) != "
                      "'integer' OR typeof(player3) != 'integer' OR typeof(player4) != 'integer' OR typeof(gameId) != "
                      "'text' OR typeof(time) NOT IN ('real', 'integer')"},
        {"setting", "SELECT (count(*) = 0 OR sum(scoreType NOT IN (0, 1) OR typeof(scoreType) != 'integer') > 0) AS n "
                    "FROM setting"},
        {"finishedGame", "SELECT count(*) AS n FROM finishedGame WHERE typeof(gameId) != 'text' OR typeof(time) NOT "
                         "IN ('real', 'integer') OR typeof(total1) != 'integer' OR typeof(total2) != 'integer' OR "
                         "typeof(total3) != 'integer' OR typeof(total4) != 'integer' OR scoreType NOT IN (0, 1) OR "
                         "typeof(stake) != 'integer' OR stake NOT BETWEEN 0 AND 1000000"},
        {"finishedScore", "SELECT count(*) AS n FROM finishedScore WHERE typeof(player1) != 'integer' OR "
                          "typeof(player2) != 'integer' OR typeof(player3) != 'integer' OR typeof(player4) != "
                          "'integer' OR typeof(time) NOT IN ('real', 'integer') OR typeof(gameId) != 'text' OR "
                          "typeof(multipler) != 'integer'"},
    };
    return checks;
}

std::uint32_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The file's first 100 bytes say it is SQLite and how big it must be.
bool checkHeader(const std::string& path, std::uintmax_t size, std::string& reason)
{
    if (size == 0) {
        reason = "檔案是空的。";
        return false;
    }
    if (size > kLargestBackup) {
        reason = "檔案太大，不是 Tilewise 的備份。";
        return false;
    }
    unsigned char header[100] = {};
    std::size_t got = 0;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        got = std::fread(header, 1, sizeof header, in);
        std::fclose(in);
    }
    static const char kMagic[] = "SQLite format 3";
    if (got < 16 || std::string(reinterpret_cast<char*>(header), 16) != std::string(kMagic, 16)) {
        reason = "這不是 Tilewise 的備份檔：檔案不是資料庫。";
        return false;
    }
    std::uint32_t pageSize = bigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    std::uint32_t pages = bigEndian(header + 28, 4);
    bool pagesKnown = bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    if (got < 100 || pageSize < 512 || (pageSize & (pageSize - 1)) || size % pageSize != 0 ||
        (pagesKnown && size < std::uintmax_t {pages} * pageSize)) {
        reason = "備份檔不完整，可能只下載或複製了一部分。";
        return false;
    }
    return true;
}

bool hasLayout(db::Database& db, const Table& table, bool& present)
{
    std::vector<std::string> columns;
    db::ResultSet rs = db.executeQuery(std::string("PRAGMA table_info(") + table.name + ")");
    while (rs.next())
        columns.push_back(rs.stringForColumnIndex(1).value_or(""));
    present = !columns.empty();
    if (!present)
        return !table.required;
    if (columns.size() != table.columns.size())
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] != table.columns[i])
            return false;
    return true;
}

int countOf(db::Database& db, const std::string& sql)
{
    db::ResultSet rs = db.executeQuery(sql);
    int n = rs.next() ? rs.intForColumn("n") : -1;
    rs.close();
    return n;
}

bool checkContent(db::Database& db, StagedRestore& staged, std::string& reason)
{
    db::ResultSet integrity = db.executeQuery("PRAGMA integrity_check");
    bool intact = integrity.next() && integrity.stringForColumnIndex(0).value_or("") == "ok";
    integrity.close();
    if (!intact) {
        reason = "備份檔已損壞。";
        return false;
    }
    bool finished = false;
    for (const Table& table : knownTables()) {
        bool present = false;
        if (!hasLayout(db, table, present)) {
            reason = "備份檔的資料表不是 Tilewise 的格式。";
            return false;
        }
        if (std::string(table.name) == "finishedGame")
            finished = present;
    }
    for (const auto& [table, sql] : insaneRows()) {
        bool optional = std::string(table).rfind("finished", 0) == 0;
        if (optional && !finished)
            continue;
        if (countOf(db, sql) != 0) {
            reason = "備份檔內的紀錄不合理。";
            return false;
        }
    }
    staged.hands = countOf(db, "SELECT count(*) AS n FROM score WHERE multipler >= 0 AND winIdx BETWEEN 0 AND 3");
    staged.finishedGames = finished ? countOf(db, "SELECT count(*) AS n FROM finishedGame") : 0;
    return true;
}

std::string stagingPath()
{
    return temporaryPath("tilewise-restore.sqlite");
}

void removeQuietly(const std::string& path)
{
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
}

// Copies with the bytes on the disk before the rename that follows.
bool copyDurably(const std::string& from, const std::string& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
    if (!in || !out) {
        if (in)
            std::fclose(in);
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    while (ok) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
        ok = std::fwrite(buffer, 1, got, out) == got;
        if (got < sizeof buffer)
            break;
    }
    ok = ok && !std::ferror(in) && std::fflush(out) == 0;
    std::fclose(in);
    return std::fclose(out) == 0 && ok;
}

// The names in force are written even where the player never changed them,
// so a restore brings back the defaults too.
void writePreferences(db::Database& backup)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    store::WriteGroup group(backup);
    group.run("create table backupPreference (key text, value)");
    const std::array<std::string, 4> names = prefs::playerNames();
    for (std::size_t i = 0; i < 4; ++i)
        group.run("insert into backupPreference values (?, ?)", {prefs::kNameKeys[i], names[i]});
    group.run("insert into backupPreference values (?, ?)",
              {prefs::kIsDivideChiMoScoreBy2, defaults.boolForKey(prefs::kIsDivideChiMoScoreBy2) ? 1 : 0});
    for (int i = 0; i < 4; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, prefs::kScoreFormat, i);
        group.run("insert into backupPreference values (?, ?)", {key, defaults.integerForKey(key)});
    }
    group.commit();
}

// The backup's preferences, by the keys this app knows; any other row is
// ignored. A name the backup lacks (a file of an older version, which kept
// only names the player had typed) goes back to its default.
std::vector<foundation::Function<void(foundation::UserDefaults&)>> readPreferences(db::Database& backup)
{
    std::vector<foundation::Function<void(foundation::UserDefaults&)>> apply;
    for (const char* nameKey : prefs::kNameKeys)
        apply.push_back([key = std::string(nameKey)](auto& d) { d.removeObjectForKey(key); });
    db::ResultSet rs = backup.executeQuery("SELECT key, value, typeof(value) AS kind FROM backupPreference");
    while (rs.next()) {
        std::string key = rs.stringForColumn("key").value_or("");
        std::string kind = rs.stringForColumn("kind").value_or("");
        for (const char* nameKey : prefs::kNameKeys)
            if (key == nameKey && kind == "text")
                apply.push_back([key, name = rs.stringForColumn("value").value_or("")](auto& d) { d.setString(key, name); });
        if (key == prefs::kIsDivideChiMoScoreBy2 && kind == "integer")
            apply.push_back([key, on = rs.intForColumn("value") != 0](auto& d) { d.setBool(key, on); });
        if (key.size() == 6 && key.rfind("score", 0) == 0 && key[5] >= '0' && key[5] <= '3' && kind == "integer")
            apply.push_back([key, total = rs.longLongIntForColumn("value")](auto& d) { d.setInteger(key, total); });
    }
    return apply;
}

} // namespace

std::string temporaryPath(const std::string& name)
{
    // The first of the usual variables that is set, as the C++ library's
    // temporary directory reads them; "/tmp" when that is not a directory.
    std::string dir = "/tmp";
    for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(variable)) {
            struct stat info {};
            if (::stat(value, &info) == 0 && S_ISDIR(info.st_mode))
                dir = value;
            break;
        }
    if (dir.back() != '/')
        dir += '/';
    return dir + std::to_string(::getpid()) + "-" + name;
}

std::string backupFileName(double now)
{
    return "tilewise-" + foundation::formatLocalTime(now, "yyyyMMdd-HHmm") + ".sqlite";
}

bool writeBackup(db::Database& store, const std::string& path)
{
    removeQuietly(path);
    // VACUUM INTO writes a consistent, compact copy without changing the store.
    if (!store.executeUpdate("VACUUM INTO ?", {path}))
        return false;
    db::Database backup(path);
    if (!backup.open())
        return false;
    writePreferences(backup);
    bool complete = countOf(backup, "SELECT count(*) AS n FROM backupPreference") > 0;
    backup.close();
    return complete;
}

std::optional<StagedRestore> stageRestore(const std::string& chosenPath, std::string& reason)
{
    struct stat info {};
    if (::stat(chosenPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "未能讀取所選的檔案。";
        return std::nullopt;
    }
    if (!checkHeader(chosenPath, static_cast<std::uintmax_t>(info.st_size), reason))
        return std::nullopt;
    StagedRestore staged {stagingPath()};
    removeQuietly(staged.path);
    if (!copyDurably(chosenPath, staged.path)) {
        reason = "未能讀取所選的檔案。";
        removeQuietly(staged.path);
        return std::nullopt;
    }
    db::Database candidate(staged.path);
    bool ok = candidate.open() && checkContent(candidate, staged, reason);
    if (!ok && reason.empty())
        reason = "備份檔已損壞。";
    candidate.close();
    if (!ok) {
        removeQuietly(staged.path);
        return std::nullopt;
    }
    return staged;
}

// The rename is the one moment the restore takes place: the preferences
// travel inside the swapped store and leave it once they are set, here or,
// after a stop in between, at the next start.
bool applyRestore(const StagedRestore& staged, const std::string& storePath)
{
    std::string incoming = storePath + ".restore";
    removeQuietly(incoming);
    if (!copyDurably(staged.path, incoming))
        return false;
    if (std::rename(incoming.c_str(), storePath.c_str()) != 0) {
        removeQuietly(incoming);
        return false;
    }
    removeQuietly(staged.path);
    db::Database swapped(storePath);
    if (swapped.open()) {
        finishRestore(swapped);
        // The swapped file was not written through SQLite: rewrite it through
        // it once, so a copy kept elsewhere (the browser's) learns every page.
        swapped.executeUpdate("VACUUM");
    }
    swapped.close();
    return true;
}

bool finishRestore(db::Database& store)
{
    if (!hasTable(store, "backupPreference"))
        return false;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (auto& apply : readPreferences(store))
        apply(defaults);
    if (!defaults.synchronize())
        return false;
    // The store keeps no table that only carries the preferences.
    store.executeUpdate("drop table backupPreference");
    return true;
}

void discardRestore(const StagedRestore& staged)
{
    removeQuietly(staged.path);
}

} // namespace games
