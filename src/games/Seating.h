#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Database;
}
namespace store {
class WriteGroup;
}

// Where the four people sit. A person keeps their player index (their name,
// their column, their total and every hand they played) for the whole game;
// a seat change moves only where they sit, and so the order of the deal.
// Seats are counted in the order of the deal: the person at seat p deals the
// p-th hand of every wind, and in name order person p sits at seat p.
//
//   seatChange  one row per 換位, unique by (gameId, time):
//               "create table seatChange (gameId text, time double, jong integer, seat1 integer,
//                seat2 integer, seat3 integer, seat4 integer)"
//               seat1-seat4: the seat of players 0-3 from then on, a permutation of 0-3;
//               jong: the dealer (player index) once seated. The archive keeps a finished game's
//               rows in finishedSeatChange, of the same columns. A game without a row sits in name order.
namespace games {

using Seats = std::array<int, 4>;
inline constexpr Seats kSeatsInNameOrder {0, 1, 2, 3};

bool isSeating(const Seats& seats);
// The player at seat `seat`.
int personAt(const Seats& seats, int seat);
// The player at the seat after that of `person`, who takes the deal from them.
int seatedAfter(const Seats& seats, int person);
// Person i's seat wind while `dealer` deals: 0 東 for the dealer, then 南, 西, 北.
int seatWind(const Seats& seats, int person, int dealer);

struct SeatChange {
    double time = 0;
    int jong = 0;
    Seats seats = kSeatsInNameOrder;
};

// The table's statements, made by the first group that stores a change, so a
// store where nobody ever changed seats stays as it was.
void appendSeatTables(store::WriteGroup& group);
// The game's changes in time order, from `table` (seatChange, or the
// archive's finishedSeatChange); none when the table was never made.
std::vector<SeatChange> readSeatChanges(db::Database& db, std::string_view table, std::string_view gameId);
// The seating of the game's newest change, name order without one.
Seats seatsInForce(db::Database& db, std::string_view gameId);
void appendSeatChange(store::WriteGroup& group, std::string_view gameId, const SeatChange& change);
void appendSeatChangeRemoved(store::WriteGroup& group, std::string_view gameId, double time);
// The reset's part: a new game sits in name order until the next 換位.
void appendSeatChangesCleared(db::Database& db, store::WriteGroup& group);
// The archive's part: the ended game's changes go with it.
void appendSeatChangesArchived(db::Database& db, store::WriteGroup& group, std::string_view gameId);
void appendFinishedSeatChangesRemoved(db::Database& db, store::WriteGroup& group, std::string_view gameId);

// "換位：東 阿珍、南 阿強、西 阿明、北 阿芳": who sits at which seat wind once seated.
std::string seatLine(const std::array<std::string, 4>& names, const SeatChange& change);
// The same without its head.
std::string seatAmounts(const std::array<std::string, 4>& names, const SeatChange& change);

// A draw of the four wind tiles: `draw(n)` gives a value in 0..n-1.
template <class Draw>
std::array<int, 4> drawnWinds(Draw draw)
{
    std::array<int, 4> winds {0, 1, 2, 3};
    for (int i = 3; i > 0; --i) {
        const int j = draw(i + 1);
        std::swap(winds[static_cast<std::size_t>(i)], winds[static_cast<std::size_t>(j)]);
    }
    return winds;
}

// The seating where person i takes seat wind winds[i] with the deal staying
// at seat `dealerSeat` (so whoever takes 東 deals next); false when winds is
// not one of each.
bool seatsForWinds(const std::array<int, 4>& winds, int dealerSeat, SeatChange& change);

} // namespace games
