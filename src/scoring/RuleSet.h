#pragma once

#include <string>

namespace rules {

// The house rules one game is played by. Every default is the behaviour the
// app had before a game could carry rules, so a game without a stored rule
// set plays as it always did.
struct RuleSet {
    // 出銃 payment: the discarder pays everything (全銃) or half, the two
    // others a quarter each (半銃).
    static constexpr int kFullPayment = 0;
    static constexpr int kHalfPayment = 1;
    // After a draw (流局) the dealer stays or the deal passes.
    static constexpr int kDealerStays = 0;
    static constexpr int kDealPasses = 1;
    // The fan of the cap, or of 13 fan when there is none, for a false win.
    static constexpr int kPenaltyOfCap = 0;
    static constexpr int kNoCap = 0;
    static constexpr int kLimitFan = 13;

    int payment = kFullPayment;
    int minFan = 1;           // 起糊: 0 to 5; at least 2 under 半銃
    int capFan = kNoCap;      // 爆棚: none, 8, 10 or 13
    bool extraFans = false;   // 0 (雞糊) and 13 fan offered on the counter screen
    int afterDraw = kDealerStays;
    int falseWinFan = kPenaltyOfCap; // or a fixed fan, 1 to 13
    // Money per point in thousandths of the money unit; 0 = no stake. Carried
    // for settling up, never used to value a hand.
    int stake = 0;

    bool operator==(const RuleSet& other) const;
    bool operator!=(const RuleSet& other) const { return !(*this == other); }
    // The same rules apart from the stake, which prices no hand.
    bool valuesLike(const RuleSet& other) const;
};

// Within the ranges the screens offer: a stored or chosen value outside them
// falls back to the default, and 半銃 raises the minimum to 2, since a
// quarter of 1 or 2 points is no whole point.
RuleSet normalized(RuleSet rules);

// The minimum fan in force: 半銃 needs whole quarters.
int effectiveMinFan(const RuleSet& rules);

// The fan whose points a false win pays each other player.
int falseWinPenaltyFan(const RuleSet& rules);

// What a stored `score` row is. Today's rows carry a loser index 0-4; the new
// kinds use loser indexes far from any that an earlier row carries, so one row
// still holds the whole hand and every write group stays as it was.
enum class HandKind {
    State,        // fan -1: a game-start marker or a wind/round button's row
    Discard,      // loser 0-3
    SelfDraw,     // loser 4
    Draw,         // loser 100 (流局), winner -1, no points
    FalseWin,     // loser 101 (詐糊), the winner column holds the offender
    PaidSelfDraw, // loser 110 + payer (包自摸), the payer pays the whole self-draw
    Other,        // any other loser index: valued as such rows always were
};

constexpr int kDrawLoser = 100;
constexpr int kFalseWinLoser = 101;
constexpr int kPaidSelfDrawLoser = 110;

HandKind kindOf(int multipler, int loserIdx);
// The player who pays a 包自摸 row, -1 for any other row.
int payerOf(int loserIdx);
// The loser index stored for a 包自摸 paid by that player.
int paidSelfDrawLoser(int payer);

// One short line of the rules in force, for the table to check at a glance,
// e.g. "半辣上 · 半銃 · 3番起糊 · 10番爆棚".
std::string summaryLine(int scoreType, const RuleSet& rules);

} // namespace rules
