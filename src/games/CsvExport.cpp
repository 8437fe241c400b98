#include "games/CsvExport.h"

#include "games/PlayedHand.h"
#include "games/Valuation.h"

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

    for (const ValuedRow& row : valueGame(db, game).rows) {
        const PlayedHand& hand = row.hand;
        std::string kind = row.turned ? "手動調整" : kindName(hand.kind);
        // A row of no known kind is left out unless it moved a total.
        if (kind.empty() && row.change == std::array<int, 4> {})
            continue;
        csv += foundation::formatLocalTime(row.time, "yyyy-MM-dd HH:mm:ss") + ",";
        if (row.turned) {
            csv += ",,,,," + kind + ",,";
        } else {
            bool fanned = hand.kind != rules::HandKind::Draw && hand.kind != rules::HandKind::FalseWin;
            csv += Common::intToWind(row.wind) + "," + Common::intToWind(row.round) + "," + nameAt(game, row.jong) + "," +
                nameAt(game, hand.winner) + "," + nameAt(game, hand.other) + "," + kind + "," +
                (fanned ? std::to_string(hand.fan) : "") + "," + std::to_string(hand.points);
        }
        for (int change : row.change)
            csv += "," + std::to_string(change);
        for (long long total : row.totals)
            csv += "," + std::to_string(total);
        csv += "\r\n";
    }
    return csv;
}

} // namespace games
