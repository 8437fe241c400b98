#include "counter/TilewiseViewController.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "scoring/Common.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kHandAlertTitle = "點數";

constexpr const char* kInsertScore =
    "insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, "
    "loserIdx) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kInsertAccuScore =
    "insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, ?, ?)";

} // namespace

void TilewiseViewController::btnMultiplerClicked(ui::Control& sender)
{
    winIdx = m_segName ? m_segName->selectedSegmentIndex() : -1;
    loserIdx = m_segNameLoser ? m_segNameLoser->selectedSegmentIndex() : -1;
    multipler = sender.tag();
    sender.resignFirstResponder();
    if (winIdx < 0 || loserIdx < 0 || winIdx == loserIdx)
        return;

    const int points = Common::doCalcScore(scoreType, multipler);
    const std::string winner = m_segName->titleForSegmentAtIndex(winIdx);
    std::string message;
    if (loserIdx == 4) {
        const bool halve = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
        const Common::WinLoserScore split = Common::calcWinLoserScore(points, 4, halve);
        winScore = split.winScore;
        loserScore = split.loserScore;
        message = foundation::stringWithFormat(
            halve ? "%@驘了%d點，其餘各輸了%d點 (自摸點數除2)" : "%@驘了%d點，其餘各輸了%d點", {winner, winScore, loserScore});
    } else {
        message = foundation::stringWithFormat("%@驘了%d點，%@輸了%d點",
                                               {winner, points, m_segName->titleForSegmentAtIndex(loserIdx), points});
        winScore = loserScore = points;
    }
    ui::AlertView::create(kHandAlertTitle, message, this, "取消點數", std::string("確定"))->show();
}

void TilewiseViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    if (alertView.title() == kHandAlertTitle)
        confirmHand();
    else
        doReset();
}

void TilewiseViewController::confirmHand()
{
    if (numPlayers <= 0 || winIdx < 0 || winIdx >= numPlayers || loserIdx < 0 || loserIdx > numPlayers)
        return;
    if (winScore != loserScore) {
        doCheckLimAndSelect(winScore, winIdx);
        for (int i = 0; i < numPlayers; ++i)
            if (i != winIdx)
                doCheckLowerLimAndSelect(loserScore, i);
    } else {
        doCheckLimAndSelect(winScore, winIdx);
        doCheckLowerLimAndSelect(loserScore, loserIdx);
    }
    // A hand the store refused did not happen: the wheels were read back and
    // the deal stays.
    if (!saveScore(false))
        return;
    if (jong != winIdx)
        doIncRound();
}

int TilewiseViewController::getScore(int player)
{
    if (!pickerView || player < 0 || player >= static_cast<int>(ar_pickerData.size()))
        return 0;
    const int row = pickerView->selectedRowInComponent(player);
    if (row < 0)
        return 0;
    const std::int64_t value = ar_pickerData[static_cast<std::size_t>(player)].valueAt(row);
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

void TilewiseViewController::saveScore() { saveScore(false); }

bool TilewiseViewController::saveScore(bool skipHandRow) { return saveTotals(skipHandRow, false); }

bool TilewiseViewController::saveStateRow() { return saveTotals(false, true); }

bool TilewiseViewController::saveTotals(bool skipHandRow, bool stateRow)
{
    if (!isStoreOpen())
        return false;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (int i = 0; i < numPlayers; ++i)
        defaults.setInteger(foundation::stringWithFormat(prefs::kScoreFormat, {i}), getScore(i));
    defaults.synchronize();

    const Common::HandDeltas deltas = Common::calcHandDeltas(winIdx, loserIdx, winScore, loserScore);
    foundation::log("%@ %d %d %d", {gameId, winIdx, loserIdx, multipler});

    store::WriteGroup group(*db);
    if (stateRow)
        group.run(kInsertScore, {0, 0, 0, 0, store::Timestamps::next(), gameId, -1, jong, wind, round, db::null,
                                 db::null});
    else if (!skipHandRow)
        group.run(kInsertScore, {deltas[0], deltas[1], deltas[2], deltas[3], store::Timestamps::next(), gameId,
                                 multipler, jong, wind, round, winIdx, loserIdx});
    group.run(kInsertAccuScore, {getScore(0), getScore(1), getScore(2), getScore(3), gameId, store::Timestamps::next()});
    if (group.commit())
        return true;
    doUpdatePickerFromSql();
    return false;
}
