#include "games/FinishedGamesViewController.h"

#include "games/FinishedGameViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace games {

FinishedGamesViewController::FinishedGamesViewController(std::shared_ptr<db::Database> db)
    : GameScreen("FinishedGamesView", std::move(db), GameSummary {})
{
    bindOutlet("tvGames", m_tvGames);
}

FinishedGamesViewController::~FinishedGamesViewController() = default;

void FinishedGamesViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    reload();
}

void FinishedGamesViewController::reload()
{
    m_games = finishedGames(database());
    if (m_tvGames)
        m_tvGames->reloadData();
}

std::string FinishedGamesViewController::titleLine(const GameSummary& game)
{
    std::string winners;
    for (int seat : leaders(game.totals))
        winners += (winners.empty() ? "" : "、") + game.names[static_cast<std::size_t>(seat)];
    return foundation::formatLocalTime(game.time, "yyyy-MM-dd HH:mm") + "　勝：" + winners;
}

std::string FinishedGamesViewController::totalsLine(const GameSummary& game)
{
    std::string line;
    for (std::size_t i = 0; i < 4; ++i)
        line += (i ? "　" : "") + game.names[i] + " " + pointsText(game.totals[i]);
    return line;
}

int FinishedGamesViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(m_games.size());
}

std::optional<std::string> FinishedGamesViewController::titleForHeaderInSection(ui::TableView&, int)
{
    return m_games.empty() ? "未有已完成的牌局：重置後，牌局會留在這裏" : "按一局查看結算、統計和每手牌";
}

std::shared_ptr<ui::TableViewCell> FinishedGamesViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("FinishedGame");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "FinishedGame");
        cell->textLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
        cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(12));
    }
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_games.size()) {
        const GameSummary& game = m_games[static_cast<std::size_t>(indexPath.row)];
        cell->textLabel()->setText(titleLine(game));
        cell->detailTextLabel()->setText(totalsLine(game));
    }
    return cell;
}

void FinishedGamesViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_games.size())
        return;
    auto screen = std::make_shared<FinishedGameViewController>(sharedDatabase(),
                                                               m_games[static_cast<std::size_t>(indexPath.row)]);
    screen->setDeletionHandler([this] { reload(); });
    open(std::move(screen));
}

} // namespace games
