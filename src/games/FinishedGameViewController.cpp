#include "games/FinishedGameViewController.h"

#include "games/ChartViewController.h"
#include "games/PlayedHand.h"
#include "games/Seating.h"
#include "games/SettleUpViewController.h"
#include "games/StatisticsViewController.h"
#include "games/Valuation.h"
#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "scoring/Common.h"

#include <algorithm>
#include <cmath>

namespace games {

namespace {

constexpr int kTitleTag = 3000;
constexpr int kRulesTag = 3001;
constexpr int kTotalTag = 3010;
constexpr const char* kDeleteTitle = "刪除牌局";

} // namespace

FinishedGameViewController::FinishedGameViewController(std::shared_ptr<db::Database> db, GameSummary game)
    : GameScreen("FinishedGameView", std::move(db), std::move(game))
{
    bindOutlet("tvHands", m_tvHands);
    bindAction("btnSettleUp:", [this](ui::Control& sender) { btnSettleUp(sender); });
    bindAction("btnStatistics:", [this](ui::Control& sender) { btnStatistics(sender); });
    bindAction("btnChart:", [this](ui::Control&) {
        open(std::make_shared<ChartViewController>(sharedDatabase(), this->game()));
    });
    bindAction("btnDelete:", [this](ui::Control& sender) { btnDelete(sender); });
}

FinishedGameViewController::~FinishedGameViewController() = default;

void FinishedGameViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    const GameSummary& g = game();
    if (auto title = labelWithTag(kTitleTag))
        title->setText(foundation::formatLocalTime(g.time, "yyyy-MM-dd HH:mm"));
    if (auto rules = labelWithTag(kRulesTag))
        rules->setText(g.rules);
    auto best = leaders(g.totals);
    for (int i = 0; i < 4; ++i) {
        auto s = static_cast<std::size_t>(i);
        bool leads = std::find(best.begin(), best.end(), i) != best.end();
        if (auto label = labelWithTag(kTotalTag + i))
            label->setText((leads ? "★ " : "") + g.names[s] + " " + pointsText(g.totals[s]));
    }
    loadHands();
}

// Each hand as it was played and each wheel turned by hand: what it moved,
// under the names of the game. Rows that only record state are not hands.
void FinishedGameViewController::loadHands()
{
    m_handLines.clear();
    m_contextLines.clear();
    const GameSummary& g = game();
    auto name = [&g](int seat) { return seat >= 0 && seat <= 3 ? g.names[static_cast<std::size_t>(seat)] : ""; };
    // Each 換位 stands among the hands at its time.
    const std::vector<SeatChange> seatings = readSeatChanges(database(), "finishedSeatChange", g.gameId);
    auto seating = seatings.begin();
    auto addSeatings = [&](double until) {
        for (; seating != seatings.end() && seating->time < until; ++seating) {
            m_handLines.push_back(seatLine(g.names, *seating));
            m_contextLines.push_back(foundation::formatLocalTime(seating->time, "HH:mm"));
        }
    };
    for (const ValuedRow& row : valueGame(database(), g).rows) {
        addSeatings(row.time);
        const PlayedHand& hand = row.hand;
        const std::string time = foundation::formatLocalTime(row.time, "HH:mm");
        if (row.turned) {
            m_handLines.push_back(turnLine(g.names, row.change));
            m_contextLines.push_back(time);
            continue;
        }
        std::string line;
        switch (hand.kind) {
        case rules::HandKind::Discard:
            line = name(hand.winner) + "食胡，" + name(hand.other) + "出銃，";
            break;
        case rules::HandKind::SelfDraw:
            line = name(hand.winner) + "自摸，";
            break;
        case rules::HandKind::PaidSelfDraw:
            line = name(hand.winner) + "自摸，" + name(hand.other) + "包，";
            break;
        case rules::HandKind::Draw:
            line = "流局。";
            break;
        case rules::HandKind::FalseWin:
            line = name(hand.winner) + "詐糊，賠 " + std::to_string(-hand.points) + "點";
            break;
        default:
            continue;
        }
        if (hand.kind != rules::HandKind::Draw && hand.kind != rules::HandKind::FalseWin)
            line += std::to_string(hand.fan) + "番，" + pointsText(hand.points);
        m_handLines.push_back(line);
        m_contextLines.push_back(time + "　" + Common::intToWind(row.wind) + "圈" + Common::intToWind(row.round) +
                                 "局，庒：" + name(row.jong));
    }
    addSeatings(HUGE_VAL);
    if (m_tvHands)
        m_tvHands->reloadData();
}

void FinishedGameViewController::btnSettleUp(ui::Control&)
{
    open(std::make_shared<SettleUpViewController>(sharedDatabase(), game()));
}

void FinishedGameViewController::btnStatistics(ui::Control&)
{
    open(std::make_shared<StatisticsViewController>(sharedDatabase(), game()));
}

void FinishedGameViewController::btnDelete(ui::Control&)
{
    ui::AlertView::create(kDeleteTitle, "刪除這局的紀錄？刪除後不能復原。", this, "否", std::string("是"))->show();
}

void FinishedGameViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (alertView.title() != kDeleteTitle || buttonIndex != 1)
        return;
    if (!deleteFinishedGame(database(), game().gameId))
        return;
    view()->removeFromSuperview();
    if (m_onDeleted)
        m_onDeleted();
}

int FinishedGameViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(m_handLines.size());
}

std::optional<std::string> FinishedGameViewController::titleForHeaderInSection(ui::TableView&, int)
{
    return m_handLines.empty() ? "這局沒有牌" : "每手牌";
}

std::shared_ptr<ui::TableViewCell> FinishedGameViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("FinishedHand");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "FinishedHand");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ui::Font::boldSystemFontOfSize(14));
        cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(13));
        // Long names take a second line rather than cut off the dealer, the
        // fan and the points.
        cell->textLabel()->setNumberOfLines(2);
        cell->detailTextLabel()->setNumberOfLines(2);
    }
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_handLines.size()) {
        auto row = static_cast<std::size_t>(indexPath.row);
        cell->textLabel()->setText(m_contextLines[row]);
        cell->detailTextLabel()->setText(m_handLines[row]);
    }
    return cell;
}

std::optional<ui::IndexPath> FinishedGameViewController::willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return std::nullopt;
}

} // namespace games
