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
#include "store/RuleStore.h"
#include "store/StoreRows.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kHandAlertTitle = "點數";
constexpr const char* kPaidAlertTitle = "包";
constexpr const char* kMinimumAlertTitle = "起糊";
constexpr const char* kChooseAlertTitle = "揀玩家";

} // namespace

void TilewiseViewController::btnMultiplerClicked(ui::Control& sender)
{
    sender.resignFirstResponder();
    enterHand(sender.tag());
}

void TilewiseViewController::enterHand(int fan)
{
    m_winIdx = m_segName ? m_segName->selectedSegmentIndex() : -1;
    m_loserIdx = m_segNameLoser ? m_segNameLoser->selectedSegmentIndex() : -1;
    m_multipler = fan;
    // A fan tapped before the players are chosen says what to choose, so a
    // table never wonders whether the tap was taken.
    if (const std::string missing = missingChoice(); !missing.empty()) {
        showPrompt(ui::AlertView::create(kChooseAlertTitle, missing, this, "確定"), kChoosePlayersPrompt);
        return;
    }
    if (m_paid && m_loserIdx == 4) {
        ui::AlertView::create(kPaidAlertTitle, "包自摸：請在出銃選出包的玩家", this, "確定")->show();
        return;
    }
    if (Common::isBelowMinimum(m_ruleSet, fan)) {
        ui::AlertView::create(kMinimumAlertTitle,
                              foundation::stringWithFormat("%d番起糊：%d番不能食糊，不會記錄。",
                                                           {rules::effectiveMinFan(m_ruleSet), fan}),
                              this, "確定")
            ->show();
        return;
    }
    if (m_paid)
        m_loserIdx = rules::paidSelfDrawLoser(m_loserIdx);

    const bool halve = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
    const Common::Settlement value = Common::settleHand(m_scoreType, m_ruleSet, halve, m_winIdx, m_loserIdx, fan);
    m_winScore = value.winScore;
    m_loserScore = value.loserScore;
    m_handDeltas = value.deltas.change;
    const std::string message = Common::settlementMessage(playerNames(), m_winIdx, m_loserIdx, value, halve);
    showPrompt(ui::AlertView::create(kHandAlertTitle, message, this, "取消點數", std::string("確定")), kHandPrompt);
}

std::string TilewiseViewController::missingChoice() const
{
    if (m_winIdx < 0 && m_loserIdx < 0)
        return "請先在食糊選出食糊的玩家，再在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。";
    if (m_winIdx < 0)
        return "請在食糊選出食糊的玩家，然後按番數。";
    if (m_loserIdx < 0)
        return "請在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。";
    if (m_winIdx == m_loserIdx) {
        const auto names = playerNames();
        const std::string who = m_winIdx < 4 ? names[static_cast<std::size_t>(m_winIdx)] : std::string();
        return who + "不能同時食糊又出銃：請在出銃改選出銃的玩家（自摸就選「自摸」）。";
    }
    return {};
}

void TilewiseViewController::showPrompt(const std::shared_ptr<ui::AlertView>& alert, PromptTag tag)
{
    alert->setTag(tag);
    alert->show();
}

void TilewiseViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    switch (alertView.tag()) {
    case kHandPrompt:
    case kDrawPrompt:
    case kFalseWinPrompt:
        confirmHand();
        break;
    case kUndoPrompt:
        doUndo();
        break;
    case kResetPrompt:
        doReset();
        break;
    case kChoosePlayersPrompt: // told what to choose; nothing to do
        break;
    default:
        break;
    }
}

void TilewiseViewController::confirmHand()
{
    if (m_numPlayers <= 0)
        return;
    const rules::HandKind kind = rules::kindOf(m_multipler, m_loserIdx);
    const bool draw = kind == rules::HandKind::Draw;
    if (!draw && (m_winIdx < 0 || m_winIdx >= m_numPlayers))
        return;
    if ((kind == rules::HandKind::Discard || kind == rules::HandKind::SelfDraw) && m_loserIdx > m_numPlayers)
        return;
    for (int i = 0; i < m_numPlayers && i < 4; ++i)
        if (const int change = m_handDeltas[static_cast<std::size_t>(i)]; change != 0)
            moveTotal(change, i);
    // A hand the store refused did not happen: the wheels were read back and
    // the deal stays.
    if (!saveScore(false))
        return;
    setPaid(false);
    if (Common::dealPassesAfter(m_ruleSet, m_multipler, m_winIdx, m_loserIdx, m_jong))
        doIncRound();
    showRules();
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

    foundation::log("%@ %d %d %d", {m_gameId, m_winIdx, m_loserIdx, m_multipler});

    const std::array<int, 4> shown {getScore(0), getScore(1), getScore(2), getScore(3)};
    // A wheel turned by hand keeps its difference from the totals in force,
    // so that a later rebuild adds it again.
    std::array<int, 4> turned {};
    if (skipHandRow && !stateRow) {
        const std::array<int, 4> before = storedTotals();
        for (std::size_t i = 0; i < 4; ++i)
            turned[i] = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(shown[i]) - before[i], INT_MIN, INT_MAX));
    }
    store::WriteGroup group(*m_db);
    if (stateRow)
        store::appendStateRow(group, m_gameId, stateInForce());
    else if (!skipHandRow)
        store::appendHandRow(group, m_gameId, {m_handDeltas, m_multipler, m_winIdx, m_loserIdx}, stateInForce());
    rules::appendAdjustment(group, m_gameId, store::Timestamps::next(), turned);
    store::appendSnapshot(group, m_gameId, shown);
    if (group.commit())
        return true;
    doUpdatePickerFromSql();
    return false;
}
