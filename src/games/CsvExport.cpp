#include "games/CsvExport.h"

#include "games/PlayedHand.h"

#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "scoring/Common.h"

#include <array>
#include <string>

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
            " WHERE gameId = ? AND multipler >= 0 ORDER BY time",
        {game.gameId});
    while (rs.next()) {
        PlayedHand hand = playedHand(rs);
        std::string kind = kindName(hand.kind);
        if (kind.empty())
            continue;
        bool fanned = hand.kind != rules::HandKind::Draw && hand.kind != rules::HandKind::FalseWin;
        csv += foundation::formatLocalTime(rs.doubleForColumn("time"), "yyyy-MM-dd HH:mm:ss") + "," +
            Common::intToWind(rs.intForColumn("wind")) + "," + Common::intToWind(rs.intForColumn("round")) + "," +
            nameAt(game, rs.intForColumn("jong")) + "," + nameAt(game, hand.winner) + "," + nameAt(game, hand.other) +
            "," + kind + "," + (fanned ? std::to_string(hand.fan) : "") + "," + std::to_string(hand.points);
        for (int i = 0; i < 4; ++i) {
            long long change = rs.longLongIntForColumn("player" + std::to_string(i + 1));
            totals[static_cast<std::size_t>(i)] += change;
            csv += "," + std::to_string(change);
        }
        for (long long total : totals)
            csv += "," + std::to_string(total);
        csv += "\r\n";
    }
    return csv;
}

} // namespace games
