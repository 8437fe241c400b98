#pragma once

#include "games/GameScreen.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <vector>

namespace ui {
class TableView;
}

namespace games {

// 往績: the finished games, newest first; a tap opens one.
class FinishedGamesViewController : public GameScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit FinishedGamesViewController(std::shared_ptr<db::Database> db);
    ~FinishedGamesViewController() override;

    void viewDidLoad() override;
    void reload();

    const std::vector<GameSummary>& shownGames() const { return m_games; }
    const std::shared_ptr<ui::TableView>& tvGames() const { return m_tvGames; }
    static std::string titleLine(const GameSummary& game);
    static std::string totalsLine(const GameSummary& game);

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    std::shared_ptr<ui::TableView> m_tvGames;
    std::vector<GameSummary> m_games;
};

} // namespace games
