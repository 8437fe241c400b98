/*
 * Works out who sits where and who deals next, and stores each change of seats. A Seats value is
 * indexed by player and holds seat numbers; personAt looks it up the other way round, and the
 * arithmetic on seats is modulo 4. The append functions add statements to the caller's WriteGroup,
 * while readSeatChanges queries the database directly and replaces a malformed row, so its callers
 * can count on a permutation of 0 to 3.
 */
#include "games/Seating.h"

#include "games/Archive.h"
#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/WriteGroup.h"

namespace games {

namespace {

constexpr const char* kSeatColumns = "gameId, time, jong, seat1, seat2, seat3, seat4";

// The remainder of a negative number is negative or zero in C++, so 4 is added and the result
// reduced again: -1 becomes 3, and 5 becomes 1.
std::size_t at(int i) { return static_cast<std::size_t>(((i % 4) + 4) % 4); }

} // namespace

bool isSeating(const Seats& seats)
{
    unsigned taken = 0;
    for (int seat : seats) {
        if (seat < 0 || seat > 3)
            return false;
        // Each seat sets one bit, so four seats reach 15 only when all differ: 0, 1, 2, 2 gives 7.
        // The range check above keeps the shift between 0 and 3.
        taken |= 1u << seat;
    }
    return taken == 15;
}

int personAt(const Seats& seats, int seat)
{
    for (int person = 0; person < 4; ++person)
        if (seats[static_cast<std::size_t>(person)] == ((seat % 4) + 4) % 4)
            return person;
    // Reached only when seats is no permutation; the answer is then that of name order, where
    // person and seat have the same number.
    return ((seat % 4) + 4) % 4;
}

// personAt wraps the seat after 3 back to 0. With seats {2, 0, 3, 1}, person 2 sits at 3, so the
// deal goes to person 1 at seat 0.
int seatedAfter(const Seats& seats, int person) { return personAt(seats, seats[at(person)] + 1); }

int seatWind(const Seats& seats, int person, int dealer)
{
    // Counts the seats from the dealer's to the person's: seat 0 with the dealer at seat 2 gives
    // -2, which wraps to 2, 西.
    return ((seats[at(person)] - seats[at(dealer)]) % 4 + 4) % 4;
}

void appendSeatTables(store::WriteGroup& group)
{
    group.run("create table if not exists seatChange (gameId text, time double, jong integer, seat1 integer, "
              "seat2 integer, seat3 integer, seat4 integer)");
    // Refuses a second change of the same game at the same time.
    group.run("create unique index if not exists seatChangeGameTime on seatChange (gameId, time)");
    group.run("create table if not exists finishedSeatChange (gameId text, time double, jong integer, seat1 integer, "
              "seat2 integer, seat3 integer, seat4 integer)");
}

std::vector<SeatChange> readSeatChanges(db::Database& db, std::string_view table, std::string_view gameId)
{
    std::vector<SeatChange> changes;
    if (!hasTable(db, std::string(table)))
        return changes;
    db::ResultSet rs = db.executeQuery(std::string("SELECT * FROM ") + std::string(table) +
                                           " where gameId = ? order by time",
                                       {gameId});
    while (rs.next()) {
        SeatChange change;
        change.time = rs.doubleForColumn("time");
        change.jong = rs.intForColumn("jong");
        for (int i = 0; i < 4; ++i)
            change.seats[static_cast<std::size_t>(i)] = rs.intForColumn("seat" + std::to_string(i + 1));
        // A store checks its rows on the way in; one that is no seating sits as named.
        if (!isSeating(change.seats) || change.jong < 0 || change.jong > 3)
            change = SeatChange {change.time, 0, kSeatsInNameOrder};
        changes.push_back(change);
    }
    rs.close();
    return changes;
}

Seats seatsInForce(db::Database& db, std::string_view gameId)
{
    const std::vector<SeatChange> changes = readSeatChanges(db, "seatChange", gameId);
    // The rows come ordered by time, so the last one is the newest.
    return changes.empty() ? kSeatsInNameOrder : changes.back().seats;
}

void appendSeatChange(store::WriteGroup& group, std::string_view gameId, const SeatChange& change)
{
    appendSeatTables(group);
    group.run("insert into seatChange (gameId, time, jong, seat1, seat2, seat3, seat4) values (?, ?, ?, ?, ?, ?, ?)",
              {gameId, change.time, change.jong, change.seats[0], change.seats[1], change.seats[2], change.seats[3]});
}

void appendSeatChangeRemoved(store::WriteGroup& group, std::string_view gameId, double time)
{
    appendSeatTables(group);
    group.run("delete from seatChange where gameId = ? and time = ?", {gameId, time});
}

void appendSeatChangesCleared(db::Database& db, store::WriteGroup& group)
{
    if (hasTable(db, "seatChange"))
        group.run("delete from seatChange");
}

void appendSeatChangesArchived(db::Database& db, store::WriteGroup& group, std::string_view gameId)
{
    if (!hasTable(db, "seatChange"))
        return;
    // seatChange exists at this point, but the insert also needs finishedSeatChange, which this
    // makes if it is absent.
    appendSeatTables(group);
    // Only copies: the rows stay in seatChange until appendSeatChangesCleared removes them.
    group.run(std::string("insert into finishedSeatChange (") + kSeatColumns + ") select " + kSeatColumns +
                  " from seatChange where gameId = ?",
              {gameId});
}

void appendFinishedSeatChangesRemoved(db::Database& db, store::WriteGroup& group, std::string_view gameId)
{
    if (hasTable(db, "finishedSeatChange"))
        group.run("delete from finishedSeatChange where gameId = ?", {gameId});
}

std::string seatAmounts(const std::array<std::string, 4>& names, const SeatChange& change)
{
    std::string line;
    // Going by wind first puts the dealer, 東, at the head whatever the player order: in name order
    // with player 2 dealing, the people come out as 2, 3, 0, 1.
    for (int wind = 0; wind < 4; ++wind)
        for (int person = 0; person < 4; ++person)
            if (seatWind(change.seats, person, change.jong) == wind)
                line += (wind ? "、" : "") + Common::intToWind(wind) + " " + names[static_cast<std::size_t>(person)];
    return line;
}

std::string seatLine(const std::array<std::string, 4>& names, const SeatChange& change)
{
    return "換位：" + seatAmounts(names, change);
}

bool seatsForWinds(const std::array<int, 4>& winds, int dealerSeat, SeatChange& change)
{
    Seats seats {};
    // Turns winds into seats counted from the dealer's. With dealerSeat 2, winds {1, 0, 3, 2} give
    // seats {3, 2, 1, 0}, and person 1, who drew 東, sits at seat 2 and deals.
    for (std::size_t i = 0; i < 4; ++i)
        seats[i] = (winds[i] + dealerSeat) % 4;
    if (!isSeating(seats) || dealerSeat < 0 || dealerSeat > 3)
        return false;
    // Written only after the checks, so a false result leaves change as it was. Its time is not
    // touched and remains the caller's to set.
    change.seats = seats;
    change.jong = personAt(seats, dealerSeat);
    return true;
}

} // namespace games
