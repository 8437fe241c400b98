#include "games/SettleUpViewController.h"

#include "games/SettleUp.h"
#include "games/Stake.h"
#include "games/StakeText.h"
#include "games/Valuation.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Share.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "store/RebuiltSnapshot.h"
#include "store/RuleStore.h"
#include "store/WriteGroup.h"

#include <algorithm>
#include <numeric>

namespace games {

namespace {

// Tags of the layout: a row per player, then the payments.
constexpr int kNameTag = 2000;
constexpr int kPointsTag = 2010;
constexpr int kMoneyTag = 2020;
constexpr int kTransferTag = 2030;
constexpr int kTransferAmountTag = 2040;
constexpr int kTransferLines = 3;
constexpr const char* kTakeBackTitle = "取消手動調整";
// Where the layout's players end and its stake and payments begin, and where
// the first player's row stands.
constexpr double kStakeTop = 176;
constexpr double kRowsTop = 30;
// The own stake's field and its line take this much under the stakes; while
// they are hidden the payments move up into it.
constexpr double kFieldTop = 228;
constexpr double kFieldHeight = 52;

std::string amountText(std::int64_t amount, int stake)
{
    return stake == kNoStake ? std::to_string(amount) + "點" : formatMoney(amount);
}

} // namespace

const std::vector<int>& SettleUpViewController::presetStakes()
{
    static const std::vector<int> stakes {kNoStake, 100, 200, 500, 1000, 2000};
    return stakes;
}

SettleUpViewController::SettleUpViewController(std::shared_ptr<db::Database> db, GameSummary game)
    : GameScreen("SettleUpView", std::move(db), std::move(game))
{
    bindOutlet("segStake", m_segStake);
    bindOutlet("txtStake", m_txtStake);
    bindAction("handleSegStake:", [this](ui::Control& sender) { handleSegStake(sender); });
    bindOutlet("btnStakeDone", m_btnStakeDone);
    bindOutlet("lblStakeHint", m_lblStakeHint);
    bindAction("handleStakeTyped:", [this](ui::Control& sender) { handleStakeTyped(sender); });
    bindAction("btnStakeDone:", [this](ui::Control& sender) { btnStakeDone(sender); });
    bindAction("btnShare:", [this](ui::Control& sender) { btnShare(sender); });
    bindOutlet("btnTakeBack", m_btnTakeBack);
    bindAction("btnTakeBack:", [this](ui::Control& sender) { btnTakeBack(sender); });
}

SettleUpViewController::~SettleUpViewController() = default;

void SettleUpViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    if (m_txtStake)
        m_txtStake->setDelegate(this);
    showStakeChoice();
    showSettlement();
    ui::FittedScreens::whenRefitted(*view(), [this] { layOut(); });
    m_placed.record(*view());
    layOut();
}

void SettleUpViewController::layOut()
{
    const ui::Rect bounds = view()->bounds();
    const bool sideways = bounds.width() > bounds.height();
    // Two columns of the layout's width, side by side in the middle.
    const double column = 320;
    const double left = sideways ? std::max(0.0, (bounds.width() - 2 * column) / 2) : 0;
    // A display narrower than both keeps the right column whole.
    const double right = std::min(left + column, bounds.width() - column);
    const bool fieldShown = m_txtStake && !m_txtStake->isHidden();
    m_placed.each(bounds, [&](ui::View& child, ui::Point layout, ui::Point origin, bool atFoot) {
        if (!fieldShown && !atFoot && layout.y >= kFieldTop + kFieldHeight)
            origin.y -= kFieldHeight;
        if (atFoot || !sideways || layout.y < kStakeTop) {
            origin.x += left;
        } else {
            origin.x += right;
            origin.y += kRowsTop - kStakeTop;
        }
        // The title stands over both columns.
        if (sideways && layout.y < kRowsTop)
            origin.x = (bounds.width() - child.frame().width()) / 2;
        child.setFrame(ui::Rect(origin, child.frame().size));
    });
}

void SettleUpViewController::showStakeChoice()
{
    const auto& presets = presetStakes();
    auto preset = std::find(presets.begin(), presets.end(), game().stake);
    bool custom = preset == presets.end();
    if (m_segStake)
        m_segStake->setSelectedSegmentIndex(static_cast<int>(custom ? presets.size() : preset - presets.begin()));
    showStakeField(custom);
    if (m_txtStake && custom)
        m_txtStake->setText(formatStake(game().stake).substr(1));
    if (m_lblStakeHint)
        m_lblStakeHint->setText("");
}

void SettleUpViewController::showStakeField(bool shown)
{
    if (m_txtStake)
        m_txtStake->setHidden(!shown);
    if (m_btnStakeDone)
        m_btnStakeDone->setHidden(!shown);
    if (m_lblStakeHint)
        m_lblStakeHint->setHidden(!shown);
    if (!m_placed.empty())
        layOut();
}

void SettleUpViewController::handleSegStake(ui::Control&)
{
    const auto& presets = presetStakes();
    int segment = m_segStake ? m_segStake->selectedSegmentIndex() : -1;
    if (segment >= 0 && static_cast<std::size_t>(segment) < presets.size()) {
        showStakeField(false);
        applyStake(presets[static_cast<std::size_t>(segment)]);
    } else if (m_txtStake) {
        // The stake stays until the player's own is typed in.
        showStakeField(true);
        m_txtStake->becomeFirstResponder();
    }
}

void SettleUpViewController::handleStakeTyped(ui::Control&)
{
    if (m_txtStake && m_lblStakeHint)
        m_lblStakeHint->setText(stakeHint(readStake(m_txtStake->text())));
}

void SettleUpViewController::btnStakeDone(ui::Control& sender)
{
    sender.resignFirstResponder();
    if (m_txtStake)
        textFieldShouldReturn(*m_txtStake);
}

bool SettleUpViewController::textFieldShouldReturn(ui::TextField& field)
{
    StakeReading reading = readStake(field.text());
    if (m_lblStakeHint)
        m_lblStakeHint->setText(stakeHint(reading));
    if (reading.problem != StakeProblem::None) {
        ui::AlertView::create("每點金額", stakeRefusal(reading), this, "確定")->show();
        return false;
    }
    field.resignFirstResponder();
    applyStake(reading.stake);
    return true;
}

void SettleUpViewController::applyStake(int stake)
{
    if (!storeStake(database(), game(), stake)) {
        // Not kept: show what the store holds.
        showStakeChoice();
        return;
    }
    mutableGame().stake = stake;
    showSettlement();
}

void SettleUpViewController::showSettlement()
{
    const GameSummary& g = game();
    Balances amounts {};
    if (g.stake == kNoStake)
        std::copy(g.totals.begin(), g.totals.end(), amounts.begin());
    else
        amounts = moneyCents(g.totals, g.stake);
    for (int i = 0; i < 4; ++i) {
        auto s = static_cast<std::size_t>(i);
        if (auto label = labelWithTag(kNameTag + i))
            label->setText(g.names[s]);
        if (auto label = labelWithTag(kPointsTag + i))
            label->setText(pointsText(g.totals[s]));
        if (auto label = labelWithTag(kMoneyTag + i))
            label->setText(g.stake == kNoStake ? "" : formatMoney(amounts[s]));
    }

    m_transferLines.clear();
    std::vector<std::pair<std::string, std::string>> rows;
    m_unbalancingTurns.clear();
    m_turnsLine.clear();
    m_turnAmounts.clear();
    long long sum = std::accumulate(g.totals.begin(), g.totals.end(), 0ll);
    if (sum != 0) {
        rows.push_back({"四家總分相差 " + pointsText(sum) + "，未能結算", ""});
        nameUnbalancingTurns();
        if (!m_turnsLine.empty())
            rows.push_back({m_turnsLine, ""});
    } else {
        for (const Transfer& t : fewestTransfers(amounts))
            rows.push_back({g.names[static_cast<std::size_t>(t.from)] + " → " + g.names[static_cast<std::size_t>(t.to)],
                            amountText(t.amount, g.stake)});
        if (rows.empty())
            rows.push_back({"不用找數", ""});
    }
    for (const auto& [who, amount] : rows)
        m_transferLines.push_back(amount.empty() ? who : who + " " + amount);
    showTransferRows(rows);
    // A finished game is kept as it ended.
    if (m_btnTakeBack)
        m_btnTakeBack->setHidden(g.finished || m_turnsLine.empty());
}

void SettleUpViewController::showTransferRows(const std::vector<std::pair<std::string, std::string>>& rows)
{
    for (int i = 0; i < kTransferLines; ++i) {
        auto row = static_cast<std::size_t>(i);
        auto who = labelWithTag(kTransferTag + i);
        auto amount = labelWithTag(kTransferAmountTag + i);
        const bool payment = row < rows.size() && !rows[row].second.empty();
        if (who && amount) {
            ui::Rect frame = who->frame();
            frame.size.width = payment ? amount->frame().x() - frame.x() : amount->frame().maxX() - frame.x();
            who->setFrame(frame);
        }
        // Rows not used are hidden, so that a short display (a phone on its
        // side) does not lay empty lines past its foot.
        if (who) {
            who->setText(row < rows.size() ? rows[row].first : "");
            who->setHidden(row >= rows.size());
        }
        if (amount) {
            amount->setText(payment ? rows[row].second : "");
            amount->setHidden(!payment);
        }
    }
}

// Hands always add up to zero, so what does not is a wheel turned by hand.
void SettleUpViewController::nameUnbalancingTurns()
{
    std::string amounts;
    for (const ValuedRow& row : valueGame(database(), game()).rows) {
        if (!row.turned || std::accumulate(row.change.begin(), row.change.end(), 0ll) == 0)
            continue;
        amounts += (amounts.empty() ? "" : "；") + turnAmounts(game().names, row.change);
        m_unbalancingTurns.push_back(row.time);
    }
    m_turnAmounts = amounts;
    if (!amounts.empty())
        m_turnsLine = "手動調整：" + amounts;
}

void SettleUpViewController::btnTakeBack(ui::Control& sender)
{
    sender.resignFirstResponder();
    if (m_unbalancingTurns.empty() || game().finished)
        return;
    ui::AlertView::create(kTakeBackTitle, "取消這些手動調整？" + m_turnAmounts, this, "否", std::string("是"))->show();
}

void SettleUpViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (alertView.title() == kTakeBackTitle && buttonIndex == 1)
        takeBackTurns();
}

// One write group: the turns go and the totals are rebuilt without them.
void SettleUpViewController::takeBackTurns()
{
    GameSummary& g = mutableGame();
    store::WriteGroup group(database());
    for (double time : m_unbalancingTurns)
        rules::appendAdjustmentRemoved(group, g.gameId, time);
    store::appendRebuiltSnapshot(group, database(), g.gameId, g.scoreType, g.halve);
    group.commit();
    // What the store holds now, committed or not.
    const GameSummary stored = currentGame(database(), g.gameId, g.names, g.scoreType, g.stake);
    g.totals = stored.totals;
    g.time = stored.time;
    showSettlement();
    if (m_onStoreChanged)
        m_onStoreChanged();
}

std::string SettleUpViewController::shareText() const
{
    const GameSummary& g = game();
    double when = g.time > 0 ? g.time : foundation::dateNow();
    std::string text = "麻雀結算 " + foundation::formatLocalTime(when, "yyyy-MM-dd HH:mm");
    if (g.stake != kNoStake)
        text += "（每點 " + formatStake(g.stake) + "）";
    text += "\n";
    auto cents = moneyCents(g.totals, g.stake);
    for (std::size_t i = 0; i < 4; ++i) {
        text += g.names[i] + " " + pointsText(g.totals[i]);
        if (g.stake != kNoStake)
            text += " " + formatMoney(cents[i]);
        text += "\n";
    }
    for (const auto& line : m_transferLines)
        text += line + "\n";
    return text;
}

void SettleUpViewController::btnShare(ui::Control& sender)
{
    switch (foundation::shareText(shareText())) {
    case foundation::ShareResult::Shared:
        break;
    case foundation::ShareResult::Copied:
        ui::AlertView::create("分享", "結算已複製，可貼上到聊天軟件。", this, "確定")->show();
        break;
    case foundation::ShareResult::Failed:
        ui::AlertView::create("分享", "這個瀏覽器未能分享或複製結算。", this, "確定")->show();
        break;
    }
    sender.resignFirstResponder();
}

} // namespace games
