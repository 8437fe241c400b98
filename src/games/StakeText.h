#pragma once

#include <string>

namespace games {

// What stands in the way of a typed stake.
enum class StakeProblem {
    None,
    Empty,
    // Letters, signs, a currency other than $, or more than one separator.
    NotAnAmount,
    TooManyDecimals,
    // Nothing, or more than $1000, per point.
    OutOfRange,
};

// A stake typed by a player, in thousandths of the unit when it reads.
struct StakeReading {
    int stake = -1;
    StakeProblem problem = StakeProblem::Empty;
    // The player wrote a comma where the amount has its decimal point.
    bool decimalComma = false;
};

// "0.3", "$1.25", "2", "0,5" and the same in full-width characters, as an
// IME in full-width mode types them. A single comma is a decimal comma: a
// phone's decimal keypad offers only that key in much of the world, and a
// stake never reaches a thousand dollars a point, which a thousands
// separator would need. The line under the field says how it was read.
StakeReading readStake(const std::string& text);

// The thousandths of readStake, or -1 when the text is no stake.
int parseStake(const std::string& text);

// The line the field shows under itself while the player types: how the
// stake reads, or what is wrong with it; empty for an empty field.
std::string stakeHint(const StakeReading& reading);

// Why a stake cannot be taken, for the alert that answers 確定.
std::string stakeRefusal(const StakeReading& reading);

} // namespace games
