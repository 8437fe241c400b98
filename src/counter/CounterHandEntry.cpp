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
#include "store/StoreRows.h"
#include "store/WriteGroup.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kHandAlertTitle = "點數";

} // namespace

void TilewiseViewController::btnMultiplerClicked(ui::Control& sender)
{
    m_winIdx = m_segName ? m_segName->selectedSegmentIndex() : -1;
    m_loserIdx = m_segNameLoser ? m_segNameLoser->selectedSegmentIndex() : -1;
    m_multipler = sender.tag();
    sender.resignFirstResponder();
    if (m_winIdx < 0 || m_loserIdx < 0 || m_winIdx == m_loserIdx)
        return;

    const bool halve = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
    const Common::HandValue value = Common::valueHand(m_scoreType, m_multipler, m_loserIdx, halve);
    m_winScore = value.winScore;
    m_loserScore = value.loserScore;
    const std::string message = Common::handMessage(m_segName->titleForSegmentAtIndex(m_winIdx),
                                                    m_segName->titleForSegmentAtIndex(m_loserIdx), m_loserIdx, value,
                                                    halve);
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
    if (m_numPlayers <= 0 || m_winIdx < 0 || m_winIdx >= m_numPlayers || m_loserIdx < 0 || m_loserIdx > m_numPlayers)
        return;
    if (m_winScore != m_loserScore) {
        doCheckLimAndSelect(m_winScore, m_winIdx);
        for (int i = 0; i < m_numPlayers; ++i)
            if (i != m_winIdx)
                doCheckLowerLimAndSelect(m_loserScore, i);
    } else {
        doCheckLimAndSelect(m_winScore, m_winIdx);
        doCheckLowerLimAndSelect(m_loserScore, m_loserIdx);
    }
    // A hand the store refused did not happen: the wheels were read back and
    // the deal stays.
    if (!saveScore(false))
        return;
    if (m_jong != m_winIdx)
        doIncRound();
}

int TilewiseViewController::getScore(int player)
{
    if (!m_pickerView || player < 0 || player >= static_cast<int>(m_ar_pickerData.size()))
        return 0;
    const int row = m_pickerView->selectedRowInComponent(player);
    if (row < 0)
        return 0;
    const std::int64_t value = m_ar_pickerData[static_cast<std::size_t>(player)].valueAt(row);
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
    for (int i = 0; i < m_numPlayers; ++i)
        defaults.setInteger(foundation::stringWithFormat(prefs::kScoreFormat, {i}), getScore(i));
    defaults.synchronize();

    const Common::HandDeltas deltas = Common::calcHandDeltas(m_winIdx, m_loserIdx, m_winScore, m_loserScore);
    foundation::log("%@ %d %d %d", {m_gameId, m_winIdx, m_loserIdx, m_multipler});

    store::WriteGroup group(*m_db);
    if (stateRow)
        store::appendStateRow(group, m_gameId, stateInForce());
    else if (!skipHandRow)
        store::appendHandRow(group, m_gameId, {deltas.change, m_multipler, m_winIdx, m_loserIdx}, stateInForce());
    store::appendSnapshot(group, m_gameId, {getScore(0), getScore(1), getScore(2), getScore(3)});
    if (group.commit())
        return true;
    doUpdatePickerFromSql();
    return false;
}
