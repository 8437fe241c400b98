#include "games/StatisticsViewController.h"

#include "games/SettleUp.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <cstdio>

namespace games {

StatisticsViewController::StatisticsViewController(std::shared_ptr<db::Database> db, GameSummary game)
    : GameScreen("StatisticsView", std::move(db), std::move(game))
{
    bindOutlet("segScope", m_segScope);
    bindOutlet("tvStats", m_tvStats);
    bindAction("handleSegScope:", [this](ui::Control& sender) { handleSegScope(sender); });
}

StatisticsViewController::~StatisticsViewController() = default;

void StatisticsViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    if (m_segScope) {
        // A finished game is shown alone: the scope belongs to the current one.
        m_segScope->setHidden(game().finished);
        m_segScope->setSelectedSegmentIndex(0);
    }
    reload();
}

void StatisticsViewController::handleSegScope(ui::Control&)
{
    reload();
}

bool StatisticsViewController::showsEveryGame() const
{
    return !game().finished && m_segScope && m_segScope->selectedSegmentIndex() == 1;
}

void StatisticsViewController::reload()
{
    m_players = showsEveryGame() ? finishedStats(database()) : gameStats(database(), game());
    if (m_tvStats)
        m_tvStats->reloadData();
}

std::string StatisticsViewController::headerLine(const PlayerStats& p, bool money)
{
    std::string line = p.name + "　" + pointsText(p.netPoints);
    if (money)
        line += "　" + formatMoney(p.netCents);
    return line;
}

std::string StatisticsViewController::handsLine(const PlayerStats& p)
{
    return "食胡 " + std::to_string(p.handsWon) + "（自摸 " + std::to_string(p.selfDraws) + "）　出銃 " +
        std::to_string(p.discardsFed) + "　流局 " + std::to_string(p.drawsPlayed);
}

std::string StatisticsViewController::recordLine(const PlayerStats& p, bool games)
{
    std::string line;
    if (p.biggestFan < 0) {
        line = "未有食胡";
    } else {
        char average[32];
        std::snprintf(average, sizeof average, "%.1f", p.averageFan());
        line = "最大 " + std::to_string(p.biggestFan) + "番 " + std::to_string(p.biggestPoints) + "點　平均 " +
            average + "番";
    }
    if (games)
        line += "　" + std::to_string(p.gamesPlayed) + "局 " + std::to_string(p.gamesWon) + "勝";
    return line;
}

int StatisticsViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return static_cast<int>(m_players.size());
}

int StatisticsViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return 1;
}

std::optional<std::string> StatisticsViewController::titleForHeaderInSection(ui::TableView&, int section)
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_players.size())
        return std::nullopt;
    const PlayerStats& p = m_players[static_cast<std::size_t>(section)];
    return headerLine(p, showsEveryGame() ? p.netCents != 0 : game().stake != kNoStake);
}

std::shared_ptr<ui::TableViewCell> StatisticsViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("PlayerStats");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "PlayerStats");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ui::Font::systemFontOfSize(14));
        cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(13));
    }
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < m_players.size()) {
        const PlayerStats& p = m_players[static_cast<std::size_t>(indexPath.section)];
        cell->textLabel()->setText(handsLine(p));
        cell->detailTextLabel()->setText(recordLine(p, showsEveryGame()));
    }
    return cell;
}

std::optional<ui::IndexPath> StatisticsViewController::willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return std::nullopt;
}

} // namespace games
