/*
 * Adds up an evening's games by player name and works out who pays whom. valueEvening takes the
 * start from eveningStart, picks the finished games from then on, and feeds them and the game in
 * play through addGame into one list of people. Amounts and transfers are derived from that list
 * afterwards, so its order must not change once they are computed. The start is shared with
 * startNewEvening through the stored preference.
 */
#include "games/Evening.h"

#include "games/Archive.h"
#include "games/Valuation.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace games {

double eveningStart(double now)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    if (defaults.hasValue(kEveningStartKey)) {
        const long long start = defaults.integerForKey(kEveningStartKey);
        // A start in the future is a clock that was wrong: tonight starts now.
        return std::min(static_cast<double>(start), now);
    }
    // Twelve hours of 3600 seconds: the window opens 43200 seconds before now.
    return now - kEveningHours * 3600;
}

void startNewEvening(double now)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // The cast drops the fraction, so 1000.7 is kept as 1000 and the stored start is not later
    // than now.
    defaults.setInteger(kEveningStartKey, static_cast<long long>(now));
    defaults.synchronize();
}

namespace {

// Adds a game's totals to the people by exact name. A new name is appended, so the list keeps the
// order of first appearance, and two seats with the same name share one entry.
void addGame(Evening& evening, db::Database& db, const GameSummary& game)
{
    const Valuation valued = valueGame(db, game);
    for (std::size_t seat = 0; seat < 4; ++seat) {
        const std::string& name = game.names[seat];
        auto person = std::find_if(evening.people.begin(), evening.people.end(),
                                   [&](const EveningPerson& p) { return p.name == name; });
        // Inserting can move the vector's storage, so the iterator is taken again from insert
        // before it is used below.
        if (person == evening.people.end())
            person = evening.people.insert(evening.people.end(), EveningPerson {name, 0, 0});
        person->points += valued.totals[seat];
    }
}

// A game in play with no hand and no total yet has nobody at it tonight.
bool counts(db::Database& db, const GameSummary& inPlay)
{
    return hasPlayed(db, inPlay.gameId) || inPlay.totals != std::array<int, 4> {};
}

} // namespace

Evening valueEvening(db::Database& db, const GameSummary& inPlay, double now)
{
    Evening evening;
    evening.since = eveningStart(now);
    evening.stake = inPlay.stake;
    std::vector<GameSummary> tonight;
    for (const GameSummary& game : finishedGames(db))
        if (game.time >= evening.since)
            tonight.push_back(game);
    // Oldest first, so the people stand in the order they first sat down.
    std::reverse(tonight.begin(), tonight.end());
    for (const GameSummary& game : tonight)
        addGame(evening, db, game);
    evening.finishedGames = static_cast<int>(tonight.size());
    evening.inPlay = counts(db, inPlay);
    if (evening.inPlay)
        addGame(evening, db, inPlay);

    std::vector<long long> points;
    for (const EveningPerson& person : evening.people) {
        points.push_back(person.points);
        evening.sum += person.points;
    }
    // The amounts keep the order of the points, one per person, which lets the index below and
    // those in the transfers refer to the people. Without a stake the points themselves are
    // settled.
    const std::vector<std::int64_t> amounts =
        evening.stake == kNoStake ? std::vector<std::int64_t>(points.begin(), points.end())
                                  : moneyCents(points, evening.stake);
    for (std::size_t i = 0; i < amounts.size(); ++i)
        evening.people[i].amount = amounts[i];
    // Payments can only clear the evening when gains and losses cancel, such as +30, -10 and -20.
    // Otherwise the transfers stay empty and the sum tells the screen why.
    if (evening.sum == 0)
        evening.transfers = fewestTransfers(amounts);
    return evening;
}

} // namespace games
