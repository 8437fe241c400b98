#include "games/Backup.h"


#include "app/PreferenceKeys.h"
#include "games/Archive.h"
#include "games/Seating.h"
#include "platform/db/Database.h"
#include "platform/db/FileHeader.h"
#include "platform/db/MemoryVfs.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/Function.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf8.h"
#include "scoring/RuleSet.h"
#include "store/RuleStore.h"
#include "store/SchemaPreparation.h"
#include "store/WriteGroup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace games {

namespace {

// No backup of this app comes near this: ten thousand hands take about 1 MB.
constexpr std::uintmax_t kLargestBackup = 64u * 1024 * 1024;

constexpr const char* kDamaged = "備份檔已損壞。";
constexpr const char* kNotOurLayout = "備份檔的資料表不是 Tilewise 的格式。";
constexpr const char* kNotOurSettings = "這不是 Tilewise 製作的備份檔：資料庫的設定不同。";
constexpr const char* kInsane = "備份檔內的紀錄不合理。";
constexpr const char* kInsaneFan = "備份檔內的紀錄不合理：有手牌的番數不在 0 至 13 番之內。";
constexpr const char* kInsanePoints = "備份檔內的紀錄不合理：有分數超出牌局可達的範圍。";
constexpr const char* kInsaneSum = "備份檔內的紀錄不合理：有一手牌的輸贏加起來不等於零。";
constexpr const char* kInsaneName = "備份檔內的紀錄不合理：有玩家名稱不是有效的文字。";
constexpr const char* kInsaneStake = "備份檔內的紀錄不合理：每點的金額超出範圍。";
constexpr const char* kInsaneSeats = "備份檔內的紀錄不合理：有換位不是四人各坐一個位。";
constexpr const char* kUnreadable = "未能讀取所選的檔案。";
constexpr const char* kNotCopied = "未能從備份檔取出紀錄。";

constexpr const char* kCreatePreferences = "create table backupPreference (key text, value)";

// Every table a backup may hold; the first four every store has.
constexpr const char* kTables[] = {"score", "accuScore", "playerName", "setting", "finishedGame", "finishedScore",
                                   "finishedAccuScore", "finishedAdjustment", "ruleSet", "adjustment",
                                   "seatChange", "finishedSeatChange", "backupPreference"};
constexpr std::size_t kRequiredTables = 4;

// The most one player's total moves in one hand: a 13-fan self-draw under
// 辣辣上, 8192 points from each of three players (a false win or a 包自摸 at
// the limit costs the same).
constexpr int kMostPointsOfAHand = 3 * 8192;
// No game comes near ten thousand hands of the largest a hand can pay; the
// bound keeps every sum of totals, and totals times a stake, in range.
constexpr long long kMostPointsOfAGame = 10000LL * kMostPointsOfAHand;
// A stake is at most $1000 a point, in thousandths (the settle-up's own limit).
constexpr int kLargestStake = 1000 * 1000;
// 9999-12-31: a later time (or an infinite one) is no time this app wrote.
constexpr const char* kLatestTime = "253402300799";

// The file's first 100 bytes say it is SQLite, how big it must be, and
// whether this app's SQLite wrote it.
bool checkHeader(const std::vector<unsigned char>& bytes, std::string& reason)
{
    const std::uintmax_t size = bytes.size();
    if (size > kLargestBackup) {
        reason = "檔案太大，不是 Tilewise 的備份。";
        return false;
    }
    unsigned char header[100] = {};
    const std::size_t got = std::min<std::size_t>(bytes.size(), sizeof header);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got), header);
    switch (db::checkFileHeader(header, got, size)) {
    case db::FileHeader::Sound:
        return true;
    case db::FileHeader::Empty:
        reason = "檔案是空的。";
        return false;
    case db::FileHeader::NotDatabase:
        reason = "這不是 Tilewise 的備份檔：檔案不是資料庫。";
        return false;
    case db::FileHeader::Incomplete:
        reason = "備份檔不完整，可能只下載或複製了一部分。";
        return false;
    case db::FileHeader::ForeignSettings:
        reason = kNotOurSettings;
        return false;
    }
    return false;
}

// All or nothing on a file that is not the store: a failure here is the
// backup's, never a save that failed.
bool runAll(db::Database& db, const std::vector<std::string>& statements)
{
    if (!db.beginTransaction())
        return false;
    for (const std::string& sql : statements) {
        if (!db.executeUpdate(sql)) {
            db.rollback();
            return false;
        }
    }
    if (db.commit())
        return true;
    db.rollback();
    return false;
}

struct SchemaEntry {
    std::string type;
    std::string name;
    std::string table;
    std::optional<std::string> sql;
};

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// SQL text as SQLite keeps it, told apart only by what changes its meaning:
// ASCII case and the width of the spaces between words are not.
std::string normalizedSql(const std::string& sql)
{
    std::string out;
    bool space = false;
    for (char c : lowered(sql)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::vector<SchemaEntry> schemaOf(db::Database& db, bool& read)
{
    std::vector<SchemaEntry> entries;
    db::ResultSet rs = db.executeQuery("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid");
    read = db.lastErrorMessage().empty();
    while (rs.next())
        entries.push_back({rs.stringForColumn("type").value_or(""), rs.stringForColumn("name").value_or(""),
                           rs.stringForColumn("tbl_name").value_or(""), rs.stringForColumn("sql")});
    read = read && db.lastErrorMessage().empty();
    return entries;
}

// A database of this app's own making, empty: every table and index the app
// creates, by the app's own statements, and nothing else.
class Scratch {
public:
    Scratch() : m_db("")
    {
        // A temporary database of SQLite's own, deleted when it closes.
        if (!m_db.open())
            return;
        store::WriteGroup group(m_db);
        for (const store::RecordTable& table : store::recordTables()) {
            group.run(table.create);
            if (table.index)
                group.run(table.index);
        }
        addArchiveTables(group);
        rules::appendRuleTables(group);
        appendSeatTables(group);
        group.run(kCreatePreferences);
        bool read = false;
        if (group.commit())
            m_entries = schemaOf(m_db, read);
        if (!read)
            m_entries.clear();
    }

    bool ready() const { return !m_entries.empty(); }
    const std::vector<SchemaEntry>& entries() const { return m_entries; }

    const SchemaEntry* find(const std::string& name) const
    {
        for (const SchemaEntry& entry : m_entries)
            if (lowered(entry.name) == lowered(name))
                return &entry;
        return nullptr;
    }

    // The table's columns in order, as the app declares them.
    std::vector<std::string> columnsOf(const char* table) { return m_db.columnNames(table); }

private:
    db::Database m_db;
    std::vector<SchemaEntry> m_entries;
};

// Indexes as earlier releases made them: a backup of a store made then holds
// them still.
constexpr std::pair<const char*, const char*> kEarlierIndexes[] = {
    {"finishedScoreByGame", "create index finishedScoreByGame on finishedScore (gameId, time)"},
};

bool isOurs(const SchemaEntry& entry, const SchemaEntry& ours)
{
    if (ours.type != entry.type || lowered(ours.table) != lowered(entry.table) || !entry.sql)
        return false;
    if (normalizedSql(*ours.sql) == normalizedSql(*entry.sql))
        return true;
    for (const auto& [name, sql] : kEarlierIndexes)
        if (entry.type == "index" && lowered(entry.name) == lowered(name) &&
            normalizedSql(sql) == normalizedSql(*entry.sql))
            return true;
    return false;
}

// Every entry of the candidate's schema is one the app makes, word for word:
// no trigger, no view, no table, column, constraint or index of anyone
// else's. An index the app added later may be missing (the fresh store gets
// it). Fills `present` with the tables the candidate holds, by the app's names.
bool hasOurSchema(db::Database& candidate, const Scratch& scratch, std::vector<const char*>& present,
                  std::string& reason)
{
    bool read = false;
    std::vector<SchemaEntry> entries = schemaOf(candidate, read);
    if (!read) {
        reason = kDamaged;
        return false;
    }
    for (const SchemaEntry& entry : entries) {
        const SchemaEntry* ours = scratch.find(entry.name);
        if (!ours || !isOurs(entry, *ours)) {
            reason = kNotOurLayout;
            return false;
        }
    }
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
        bool found = false;
        for (const SchemaEntry& entry : entries)
            found = found || (entry.type == "table" && lowered(entry.name) == lowered(kTables[i]));
        if (found)
            present.push_back(kTables[i]);
        else if (i < kRequiredTables) {
            reason = kNotOurLayout;
            return false;
        }
    }
    return true;
}

std::string within(const std::string& column, long long low, long long high)
{
    return "(typeof(" + column + ") = 'integer' AND " + column + " BETWEEN " + std::to_string(low) + " AND " +
           std::to_string(high) + ")";
}

std::string timeOk()
{
    return std::string("(typeof(time) IN ('integer', 'real') AND time BETWEEN 0 AND ") + kLatestTime + ")";
}

// The four columns of one kind, all within the range.
std::string allWithin(const char* prefix, long long low, long long high)
{
    std::string all;
    for (int i = 1; i <= 4; ++i)
        all += (i > 1 ? " AND " : "") + within(prefix + std::to_string(i), low, high);
    return all;
}

std::string allText(const char* prefix, bool nullToo)
{
    std::string all;
    for (int i = 1; i <= 4; ++i) {
        std::string column = prefix + std::to_string(i);
        all += std::string(i > 1 ? " AND " : "") + "typeof(" + column + ") IN ('text'" + (nullToo ? ", 'null')" : ")");
    }
    return all;
}

struct SanityCheck {
    const char* table;
    // The rows that pass; a row that does not is one this app never wrote.
    std::string sane;
    const char* reason;
};

// What the app writes into each table, by the codes its screens and rules
// use (rules::HandKind): the order is the order of the reasons a player
// reads, the plainest first.
std::vector<SanityCheck> sanityChecks()
{
    const std::string seats = "(winIdx IS NULL OR " + within("winIdx", -1, 3) + ")";
    std::string codes = std::to_string(rules::kDrawLoser) + ", " + std::to_string(rules::kFalseWinLoser);
    for (int payer = 0; payer < 4; ++payer)
        codes += ", " + std::to_string(rules::paidSelfDrawLoser(payer));
    const std::string kinds = "(loserIdx IS NULL OR " + within("loserIdx", 0, 4) +
                              " OR (typeof(loserIdx) = 'integer' AND loserIdx IN (" + codes + ")))";
    // A row without a winner or loser records state only (fan -1, no change).
    const std::string stateRows =
        "((winIdx IS NOT NULL AND loserIdx IS NOT NULL) OR multipler = -1) AND (multipler != -1 OR (player1 = 0 AND "
        "player2 = 0 AND player3 = 0 AND player4 = 0))";
    const std::string hands = timeOk() + " AND typeof(gameId) = 'text' AND " + within("jong", 0, 3) + " AND " +
                              within("wind", 0, 3) + " AND " + within("round", 0, 3) + " AND " + seats + " AND " +
                              kinds;
    const std::string zeroSum =
        "NOT (winIdx BETWEEN 0 AND 3 AND multipler >= 0) OR player1 + player2 + player3 + player4 = 0";
    const std::string totalsRows = timeOk() + " AND typeof(gameId) = 'text'";
    const long long most = kMostPointsOfAGame;
    std::string nameKeys;
    for (const char* key : prefs::kNameKeys)
        nameKeys += std::string(nameKeys.empty() ? "'" : ", '") + key + "'";
    std::string scoreKeys;
    for (int i = 0; i < 4; ++i)
        scoreKeys += std::string(i ? ", '" : "'") + "score" + std::to_string(i) + "'";

    std::vector<SanityCheck> checks;
    for (const char* table : {"score", "finishedScore"}) {
        checks.push_back({table, hands, kInsane});
        checks.push_back({table, within("multipler", -1, 13), kInsaneFan});
        checks.push_back({table, allWithin("player", -kMostPointsOfAHand, kMostPointsOfAHand), kInsanePoints});
        checks.push_back({table, stateRows, kInsane});
        checks.push_back({table, zeroSum, kInsaneSum});
    }
    for (const char* table : {"accuScore", "finishedAccuScore", "adjustment", "finishedAdjustment"}) {
        checks.push_back({table, totalsRows, kInsane});
        checks.push_back({table, allWithin("player", -most, most), kInsanePoints});
    }
    // Each person on a seat of their own, and a dealer among them.
    for (const char* table : {"seatChange", "finishedSeatChange"})
        checks.push_back({table,
                          totalsRows + " AND " + within("jong", 0, 3) + " AND " + allWithin("seat", 0, 3) +
                              " AND ((1 << seat1) | (1 << seat2) | (1 << seat3) | (1 << seat4)) = 15",
                          kInsaneSeats});
    checks.push_back({"playerName", timeOk() + " AND typeof(gameId) IN ('text', 'null')", kInsane});
    checks.push_back({"playerName", allText("player", true), kInsaneName});
    checks.push_back({"setting", within("scoreType", 0, 1), kInsane});
    checks.push_back({"finishedGame", totalsRows + " AND " + within("scoreType", 0, 1) + " AND typeof(rules) = 'text'",
                      kInsane});
    checks.push_back({"finishedGame", allText("player", false), kInsaneName});
    checks.push_back({"finishedGame", allWithin("total", -most, most), kInsanePoints});
    checks.push_back({"finishedGame", within("stake", 0, kLargestStake), kInsaneStake});
    checks.push_back({"ruleSet",
                      timeOk() + " AND typeof(gameId) = 'text' AND " + within("payment", 0, 1) + " AND " +
                          within("minFan", 0, 5) + " AND typeof(capFan) = 'integer' AND capFan IN (0, 8, 10, 13) AND " +
                          within("extraFans", 0, 1) + " AND " + within("afterDraw", 0, 1) + " AND " +
                          within("falseWinFan", 0, rules::RuleSet::kLimitFan),
                      kInsane});
    checks.push_back({"ruleSet", within("stake", 0, kLargestStake), kInsaneStake});
    checks.push_back({"backupPreference",
                      "typeof(key) = 'text' AND (key != '" + std::string(prefs::kIsDivideChiMoScoreBy2) + "' OR " +
                          within("value", 0, 1) + ")",
                      kInsane});
    checks.push_back({"backupPreference", "key NOT IN (" + nameKeys + ") OR typeof(value) = 'text'", kInsaneName});
    checks.push_back({"backupPreference", "key NOT IN (" + scoreKeys + ") OR " + within("value", -most, most),
                      kInsanePoints});
    return checks;
}

struct ShownText {
    const char* table;
    const char* sql;
    int columns;
};

// The texts a player reads (names, the rules line): well-formed UTF-8
// without a NUL, as typed on the settings screen or written by the app.
const ShownText kShownTexts[] = {
    {"playerName", "SELECT player1, player2, player3, player4 FROM playerName", 4},
    {"finishedGame", "SELECT player1, player2, player3, player4, rules FROM finishedGame", 5},
    {"backupPreference", "SELECT value FROM backupPreference WHERE typeof(value) = 'text'", 1},
};

bool isShownText(const std::optional<std::string>& text)
{
    return !text || (foundation::isUtf8(*text) && text->find('\0') == std::string::npos);
}

bool holds(const std::vector<const char*>& present, const char* table)
{
    return std::find_if(present.begin(), present.end(), [table](const char* t) { return std::string(t) == table; }) !=
           present.end();
}

// Whether a query that answers one row with a 0 or 1 says 1; false too when
// the query failed.
bool answersYes(db::Database& db, const std::string& sql)
{
    db::ResultSet rs = db.executeQuery(sql);
    bool yes = rs.next() && rs.intForColumn("yes") == 1;
    rs.close();
    return yes && db.lastErrorMessage().empty();
}

bool hasSaneValues(db::Database& candidate, const std::vector<const char*>& present, std::string& reason)
{
    if (!answersYes(candidate, "SELECT EXISTS (SELECT 1 FROM setting) AS yes")) {
        reason = kInsane;
        return false;
    }
    for (const SanityCheck& check : sanityChecks()) {
        if (!holds(present, check.table))
            continue;
        if (!answersYes(candidate, "SELECT NOT EXISTS (SELECT 1 FROM " + std::string(check.table) + " WHERE NOT (" +
                                       check.sane + ")) AS yes")) {
            reason = check.reason;
            return false;
        }
    }
    for (const ShownText& texts : kShownTexts) {
        if (!holds(present, texts.table))
            continue;
        db::ResultSet rs = candidate.executeQuery(texts.sql);
        while (rs.next()) {
            for (int i = 0; i < texts.columns; ++i) {
                if (!isShownText(rs.stringForColumnIndex(i))) {
                    reason = kInsaneName;
                    return false;
                }
            }
        }
        if (!candidate.lastErrorMessage().empty() || candidate.damaged()) {
            reason = kDamaged;
            return false;
        }
    }
    return true;
}

int countOf(db::Database& db, const std::string& sql)
{
    db::ResultSet rs = db.executeQuery(sql);
    int n = rs.next() ? rs.intForColumn("n") : -1;
    rs.close();
    return n;
}

bool checkCandidate(db::Database& candidate, const Scratch& scratch, std::vector<const char*>& present,
                    std::string& reason)
{
    db::ResultSet integrity = candidate.executeQuery("PRAGMA integrity_check");
    bool intact = integrity.next() && integrity.stringForColumnIndex(0).value_or("") == "ok";
    integrity.close();
    if (!intact) {
        reason = kDamaged;
        return false;
    }
    return hasOurSchema(candidate, scratch, present, reason) && hasSaneValues(candidate, present, reason);
}

// "file:" names take the path with every byte outside the plain ones escaped.
std::string readOnlyName(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string name = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            name += static_cast<char>(c);
        else
            name += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return name + "?mode=ro";
}

// The checked candidate's rows go into a store this app creates: its tables
// and indexes made by the app's own statements, the rows copied in with
// their row ids (which order ties), nothing else of the file carried over.
bool copyIntoFreshStore(Scratch& scratch, const std::vector<const char*>& present, const std::string& candidatePath,
                        const std::string& freshPath)
{
    std::vector<std::string> schema;
    for (const SchemaEntry& entry : scratch.entries())
        if (entry.sql && holds(present, scratch.find(entry.table)->name.c_str()))
            schema.push_back(*entry.sql);
    std::vector<std::string> copies;
    for (const char* table : present) {
        std::string columns = "rowid";
        for (const std::string& column : scratch.columnsOf(table))
            columns += ", " + column;
        copies.push_back(std::string("insert into main.") + table + " (" + columns + ") select " + columns +
                         " from candidate." + table);
    }
    db::Database fresh(freshPath);
    if (!fresh.openOutside(true) || !runAll(fresh, schema))
        return false;
    if (!fresh.executeUpdate("ATTACH ? AS candidate", {readOnlyName(candidatePath)}))
        return false;
    bool copied = runAll(fresh, copies);
    fresh.executeUpdate("DETACH candidate");
    fresh.close();
    return copied;
}

std::string stagingPath()
{
    return temporaryPath("tilewise-restore.sqlite");
}

// The chosen file's copy, read only while it is checked and copied from.
std::string candidatePath()
{
    return temporaryPath("tilewise-restore-candidate.sqlite");
}

void removeQuietly(const std::string& path)
{
    db::MemoryVfs::remove(path);
    db::MemoryVfs::remove(path + "-journal");
}

// A whole copy, through the file layer that holds SQLite's files.
bool copyWhole(const std::string& from, const std::string& to)
{
    std::vector<unsigned char> bytes;
    return db::MemoryVfs::read(from, bytes) && db::MemoryVfs::write(to, bytes.data(), bytes.size());
}

// The names in force are written even where the player never changed them,
// so a restore brings back the defaults too.
void writePreferences(db::Database& backup)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    store::WriteGroup group(backup);
    group.run(kCreatePreferences);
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
    std::string dir = foundation::temporaryDirectory();
    if (dir.back() != '/')
        dir += '/';
    return dir + std::to_string(::getpid()) + "-" + name;
}

std::string backupFileName(double now)
{
    return "tilewise-" + foundation::formatLocalTime(now, "yyyyMMdd-HHmm") + ".sqlite";
}

bool writeBackup(db::Database& store, std::string& bytes)
{
    const std::string path = temporaryPath("tilewise-backup.sqlite");
    removeQuietly(path);
    // VACUUM INTO writes a consistent, compact copy without changing the store.
    if (!store.executeUpdate("VACUUM INTO ?", {path}))
        return false;
    db::Database backup(path);
    bool complete = backup.open();
    if (complete) {
        writePreferences(backup);
        complete = countOf(backup, "SELECT count(*) AS n FROM backupPreference") > 0;
    }
    backup.close();
    std::vector<unsigned char> file;
    complete = complete && db::MemoryVfs::read(path, file);
    removeQuietly(path);
    if (complete)
        bytes.assign(file.begin(), file.end());
    return complete;
}

std::optional<StagedRestore> stageRestore(const std::string& chosenPath, std::string& reason)
{
    // The chosen file may change or go while it is read: the checks and the
    // copy read a copy of this process's own.
    std::vector<unsigned char> chosen;
    if (!db::MemoryVfs::read(chosenPath, chosen)) {
        reason = kUnreadable;
        return std::nullopt;
    }
    if (!checkHeader(chosen, reason))
        return std::nullopt;
    const std::string copy = candidatePath();
    removeQuietly(copy);
    if (!db::MemoryVfs::write(copy, chosen.data(), chosen.size())) {
        reason = kUnreadable;
        removeQuietly(copy);
        return std::nullopt;
    }
    Scratch scratch;
    std::vector<const char*> present;
    db::Database candidate(copy);
    if (!scratch.ready())
        reason = kNotCopied;
    bool ok = scratch.ready() && candidate.openOutside(false) && checkCandidate(candidate, scratch, present, reason);
    candidate.close();
    StagedRestore staged {stagingPath()};
    removeQuietly(staged.path);
    if (ok && !copyIntoFreshStore(scratch, present, copy, staged.path)) {
        ok = false;
        reason = kNotCopied;
    }
    removeQuietly(copy);
    if (ok) {
        db::Database fresh(staged.path);
        ok = fresh.openOutside(false);
        staged.hands =
            countOf(fresh, "SELECT count(*) AS n FROM score WHERE multipler >= 0 AND winIdx BETWEEN 0 AND 3");
        staged.finishedGames =
            holds(present, "finishedGame") ? countOf(fresh, "SELECT count(*) AS n FROM finishedGame") : 0;
        ok = ok && staged.hands >= 0 && staged.finishedGames >= 0;
    }
    if (!ok) {
        if (reason.empty())
            reason = kDamaged;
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
    if (!copyWhole(staged.path, incoming))
        return false;
    if (!db::MemoryVfs::rename(incoming, storePath)) {
        removeQuietly(incoming);
        return false;
    }
    removeQuietly(staged.path);
    db::Database swapped(storePath);
    // The file layer counts every page of the swapped file as changed, so a
    // copy kept elsewhere (the browser's) learns them all.
    if (swapped.open())
        finishRestore(swapped);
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
