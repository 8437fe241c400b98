#include "games/CsvExport.h"

#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "scoring/Common.h"

#include <array>

namespace games {

namespace {

// Quoted when it holds a separator, a quote or a line break. A name that a
// spreadsheet would take for a formula is kept as text.
std::string textField(const std::string& text)
{
    std::string value = text;
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' ||
                           value[0] == '\t' || value[0] == '\r'))
        value = "'" + value;
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string nameAt(const GameSummary& game, int seat)
{
    return seat >= 0 && seat <= 3 ? textField(game.names[static_cast<std::size_t>(seat)]) : "";
}

} // namespace

std::string csvFileName(double time)
{
    return "tilewise-" + foundation::formatLocalTime(time, "yyyyMMdd-HHmm") + ".csv";
}

std::string exportCsv(db::Database& db, const GameSummary& game)
{
    std::string csv = "\xEF\xBB\xBF時間,圈,局,莊家,食胡,出銃,種類,番數,點數";
    for (const char* what : {"變動", "總分"})
        for (int seat = 0; seat < 4; ++seat)
            csv += "," + textField(game.names[static_cast<std::size_t>(seat)] + what);
    csv += "\r\n";

    std::array<long long, 4> totals {};
    db::ResultSet rs = db.executeQuery(
        std::string("SELECT * FROM ") + (game.finished ? "finishedScore" : "score") +
            " WHERE gameId = ? AND multipler >= 0 AND winIdx BETWEEN 0 AND 3 ORDER BY time",
        {game.gameId});
    while (rs.next()) {
        int winner = rs.intForColumn("winIdx");
        int loser = rs.intForColumn("loserIdx");
        bool discard = loser >= 0 && loser <= 3;
        std::array<long long, 4> change {};
        for (int i = 0; i < 4; ++i)
            change[static_cast<std::size_t>(i)] = rs.longLongIntForColumn("player" + std::to_string(i + 1));
        csv += foundation::formatLocalTime(rs.doubleForColumn("time"), "yyyy-MM-dd HH:mm:ss") + "," +
            Common::intToWind(rs.intForColumn("wind")) + "," + Common::intToWind(rs.intForColumn("round")) + "," +
            nameAt(game, rs.intForColumn("jong")) + "," + nameAt(game, winner) + "," +
            (discard ? nameAt(game, loser) : "") + "," + (discard ? "食胡" : "自摸") + "," +
            std::to_string(rs.intForColumn("multipler")) + "," +
            std::to_string(change[static_cast<std::size_t>(winner)]);
        for (long long c : change)
            csv += "," + std::to_string(c);
        for (std::size_t i = 0; i < 4; ++i) {
            totals[i] += change[i];
            csv += "," + std::to_string(totals[i]);
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace games
