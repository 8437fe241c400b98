#include "counter/TilewiseViewController.h"

#include "app/ModelManager.h"
#include "games/Valuation.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "scoring/Common.h"
#include "store/RebuiltSnapshot.h"
#include "store/RuleStore.h"
#include "store/StoreRows.h"
#include "store/WriteGroup.h"

namespace {

constexpr const char* kOtherFanTitle = "其他番數";
constexpr const char* kZeroFanItem = "0番（雞糊）";
constexpr const char* kLimitFanItem = "13番";

// Whether the game has a hand (any fan of 0 or more with a winner, or a
// draw): the first such row answers, where asking for the newest read and
// sorted every row of the game on every load and save.
constexpr const char* kAnyHand =
    "SELECT EXISTS (SELECT 1 FROM score where gameId = ? and multipler >= 0 and (loserIdx = 100 or (winIdx >= 0 and "
    "winIdx <= 3))) as found";

bool halving() { return ModelManager::sharedWrapper().isDivideChiMoScoreBy2(); }

} // namespace

std::array<std::string, 4> TilewiseViewController::playerNames() const
{
    std::array<std::string, 4> names;
    for (int i = 0; i < 4; ++i)
        names[static_cast<std::size_t>(i)] = m_segName ? m_segName->titleForSegmentAtIndex(i) : std::string();
    return names;
}

std::array<int, 4> TilewiseViewController::storedTotals() const
{
    std::array<int, 4> totals {};
    if (!m_db)
        return totals;
    db::ResultSet rs = m_db->executeQuery("SELECT * FROM accuScore where gameId = ? order by time desc", {m_gameId});
    if (rs.next()) {
        static const char* const columns[4] = {"player1", "player2", "player3", "player4"};
        for (std::size_t i = 0; i < 4; ++i)
            totals[i] = rs.intForColumn(columns[i]);
    }
    rs.close();
    return totals;
}

void TilewiseViewController::handleBtnDraw(ui::Control& sender)
{
    sender.resignFirstResponder();
    if (!isStoreOpen())
        return;
    m_winIdx = -1;
    m_loserIdx = rules::kDrawLoser;
    m_multipler = 0;
    m_winScore = m_loserScore = 0;
    m_handDeltas = {};
    const char* after = m_ruleSet.afterDraw == rules::RuleSet::kDealPasses ? "流局，過莊？" : "流局，莊家連莊？";
    showPrompt(ui::AlertView::create(kDrawAlertTitle, after, this, "取消", std::string("確定")), kDrawPrompt);
}

void TilewiseViewController::handleBtnFalseWin(ui::Control& sender)
{
    sender.resignFirstResponder();
    if (!isStoreOpen())
        return;
    const int offender = m_segName ? m_segName->selectedSegmentIndex() : -1;
    if (offender < 0 || offender > 3) {
        ui::AlertView::create(kFalseWinAlertTitle, "詐糊：請先在食糊選出詐糊的玩家", this, "確定")->show();
        return;
    }
    m_winIdx = offender;
    m_loserIdx = rules::kFalseWinLoser;
    m_multipler = 0;
    const Common::Settlement value = Common::settleHand(m_scoreType, m_ruleSet, false, offender, m_loserIdx, 0);
    m_winScore = value.winScore;
    m_loserScore = value.loserScore;
    m_handDeltas = value.deltas.change;
    showPrompt(ui::AlertView::create(kFalseWinAlertTitle,
                                     Common::settlementMessage(playerNames(), offender, m_loserIdx, value, false), this,
                                     "取消", std::string("確定")),
               kFalseWinPrompt);
}

void TilewiseViewController::setPaid(bool on)
{
    m_paid = on;
    if (!m_btnPaid)
        return;
    m_btnPaid->setTitle(on ? "包 ✓" : "包");
    // The layout's brown when off.
    m_btnPaid->setBackgroundColor(on ? ui::Color::redColor() : ui::Color::colorWithRed(0x6d / 255.0, 0x4c / 255.0, 0x41 / 255.0, 1));
}

void TilewiseViewController::handleBtnPaid(ui::Control& sender)
{
    sender.resignFirstResponder();
    setPaid(!m_paid);
}

void TilewiseViewController::handleBtnOtherFan(ui::Control& sender)
{
    sender.resignFirstResponder();
    if (!m_ruleSet.extraFans)
        return;
    auto sheet =
        ui::ActionSheet::create(kOtherFanTitle, this, std::string("取消"), std::nullopt, {kZeroFanItem, kLimitFanItem});
    sheet->setTag(kOtherFanSheet);
    sheet->showInView(*view());
}

void TilewiseViewController::chooseOtherFan(const std::string& item)
{
    if (item == kZeroFanItem)
        enterHand(0);
    else if (item == kLimitFanItem)
        enterHand(rules::RuleSet::kLimitFan);
}

void TilewiseViewController::handleBtnUndo(ui::Control& sender)
{
    sender.resignFirstResponder();
    if (!isStoreOpen())
        return;
    // The newest change, hand or wheel turned by hand, told as the list tells it.
    const games::Valuation valued = games::valueCurrentGame(*m_db, m_gameId, m_scoreType, halving());
    const std::array<std::string, 4> names = playerNames();
    for (auto row = valued.rows.rbegin(); row != valued.rows.rend(); ++row) {
        const std::string line = row->unrecorded ? std::string() : games::rowLine(names, *row);
        if (line.empty())
            continue;
        m_undoTime = row->time;
        m_undoTurn = row->turned;
        m_undoDeal[0] = row->jong;
        m_undoDeal[1] = row->wind;
        m_undoDeal[2] = row->round;
        const std::string message = row->turned ? "復原最後的手動調整？" + games::turnAmounts(names, row->change)
                                                : "復原最後一局？" + line;
        showPrompt(ui::AlertView::create(kUndoAlertTitle, message, this, "取消", std::string("確定")), kUndoPrompt);
        return;
    }
    showRules();
}

// As a deletion in the record editor, except that the state row takes the
// game back to the deal the hand was played in; a turn taken back leaves the
// deal as it is.
void TilewiseViewController::doUndo()
{
    if (!isStoreOpen())
        return;
    if (m_undoTurn) {
        store::WriteGroup group(*m_db);
        rules::appendAdjustmentRemoved(group, m_gameId, m_undoTime);
        store::appendRebuiltSnapshot(group, *m_db, m_gameId, m_scoreType, halving());
        group.commit();
        doUpdatePickerFromSql();
        showRules();
        return;
    }
    const store::DealState back {((m_undoDeal[0] % 4) + 4) % 4, ((m_undoDeal[1] % 4) + 4) % 4,
                                 ((m_undoDeal[2] % 4) + 4) % 4};
    store::WriteGroup group(*m_db);
    group.run("delete from score where time = ?", {m_undoTime});
    store::appendStateRow(group, m_gameId, back);
    store::appendRebuiltSnapshot(group, *m_db, m_gameId, m_scoreType, halving());
    if (group.commit()) {
        m_jong = back.jong;
        m_wind = back.wind;
        m_round = back.round;
        showWindAndRound();
    }
    doUpdatePickerFromSql();
    showRules();
}

bool TilewiseViewController::gameHasHand()
{
    if (!isStoreOpen())
        return false;
    db::ResultSet rs = m_db->executeQuery(kAnyHand, {m_gameId});
    const bool found = rs.next() && rs.intForColumn("found") != 0;
    rs.close();
    return found || gameHasTurn();
}

bool TilewiseViewController::gameHasTurn()
{
    if (!games::hasTable(*m_db, "adjustment"))
        return false;
    db::ResultSet rs = m_db->executeQuery("SELECT 1 AS n FROM adjustment where gameId = ? limit 1", {m_gameId});
    const bool found = rs.next();
    rs.close();
    return found;
}

void TilewiseViewController::showRules()
{
    if (m_lblRules)
        m_lblRules->setText(rules::summaryLine(m_scoreType, m_ruleSet));
    if (m_btnOtherFan)
        m_btnOtherFan->setHidden(!m_ruleSet.extraFans);
    if (m_btnUndo) {
        const bool any = gameHasHand();
        m_btnUndo->setEnabled(any);
        m_btnUndo->setAlpha(any ? 1.0 : 0.4);
    }
}
