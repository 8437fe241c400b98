/*
 * Turns what a player typed into thousandths of the money unit and puts the outcome into words.
 * readStake maps full-width characters to ASCII, then reads the whole part, separator and fraction
 * from left to right and accepts the text only if nothing is left over. It works in integers, so
 * 0.3 is exactly 300. The StakeReading it returns carries the stake or the problem on to the
 * message functions.
 */
#include "games/StakeText.h"

#include "games/SettleUp.h"

namespace games {

namespace {

// Full-width digits and signs become their ASCII selves; anything else stays.
std::string halfWidth(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        // U+FF01..U+FF5E are EF BC 81..EF BD 9E; U+3000 is the ideographic space.
        if (i + 2 < text.size() && byte(i) == 0xEF && (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
            // Full-width 3 is EF BC 93, which decodes to U+FF13; less FF01 plus 21 (hex) that is
            // 33, the ASCII "3". Skipping two bytes here and one in the loop passes the whole
            // character.
            unsigned code = ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
            if (code >= 0xFF01 && code <= 0xFF5E) {
                out += static_cast<char>(code - 0xFF01 + 0x21);
                i += 2;
                continue;
            }
        }
        if (i + 2 < text.size() && byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            out += ' ';
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

StakeReading readStake(const std::string& typed)
{
    const std::string text = halfWidth(typed);
    StakeReading reading;
    std::size_t begin = text.find_first_not_of(' ');
    // Blank text keeps the defaults, stake -1 and Empty.
    if (begin == std::string::npos)
        return reading;
    std::size_t end = text.find_last_not_of(' ') + 1;
    std::size_t i = begin;
    if (text[i] == '$')
        ++i;
    long whole = 0;
    int wholeDigits = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Leading zeros say nothing of the size.
        if (wholeDigits > 0 || text[i] != '0')
            ++wholeDigits;
        // Further digits are counted but not added, so long input cannot overflow and the range
        // check still refuses it.
        if (wholeDigits <= 4)
            whole = whole * 10 + (text[i] - '0');
    }
    // A lone "$" has no digit, while ".5" gets its digit from the fraction.
    bool anyDigit = i > begin && text[i - 1] >= '0' && text[i - 1] <= '9';
    int fraction = 0;
    int fractionDigits = 0;
    if (i < end && (text[i] == '.' || text[i] == ',')) {
        reading.decimalComma = text[i] == ',';
        for (++i; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            if (++fractionDigits <= 3)
                fraction = fraction * 10 + (text[i] - '0');
        }
    }
    reading.problem = StakeProblem::NotAnAmount;
    // Refuses leftovers such as the second point in "1.2.3".
    if (i != end || !anyDigit)
        return reading;
    if (fractionDigits > 3) {
        reading.problem = StakeProblem::TooManyDecimals;
        return reading;
    }
    // Pads to thousandths: "1.25" has fraction 25, which becomes 250, and the stake is 1250.
    for (int d = fractionDigits; d < 3; ++d)
        fraction *= 10;
    long stake = whole * 1000 + fraction;
    if (wholeDigits > 4 || stake < 1 || stake > 1000 * 1000) {
        reading.problem = StakeProblem::OutOfRange;
        return reading;
    }
    reading.stake = static_cast<int>(stake);
    reading.problem = StakeProblem::None;
    return reading;
}

int parseStake(const std::string& text)
{
    StakeReading reading = readStake(text);
    return reading.problem == StakeProblem::None ? reading.stake : -1;
}

std::string stakeHint(const StakeReading& reading)
{
    switch (reading.problem) {
    case StakeProblem::None:
        return std::string(reading.decimalComma ? "逗號當作小數點：" : "") + "每點 " + formatStake(reading.stake) +
               "，按確定使用。";
    case StakeProblem::Empty:
        return "";
    case StakeProblem::NotAnAmount:
        return "只可輸入數字和一個小數點，例如 0.3。";
    case StakeProblem::TooManyDecimals:
        return "金額最多三位小數，例如 0.125。";
    case StakeProblem::OutOfRange:
        return "每點金額要在 $0.001 至 $1000 之間。";
    }
    return "";
}

std::string stakeRefusal(const StakeReading& reading)
{
    // An empty field gets no hint while typing, but confirming it needs an answer.
    return reading.problem == StakeProblem::Empty ? "請先輸入每點金額，例如 0.3。" : stakeHint(reading);
}

} // namespace games
