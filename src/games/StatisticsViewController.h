#pragma once

#include "games/GameScreen.h"
#include "games/Statistics.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <vector>

namespace ui {
class SegmentedControl;
class TableView;
}

namespace games {

// 統計: per player, what the game shows; for the current game also every
// finished game together, on the control's second segment.
class StatisticsViewController : public GameScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    StatisticsViewController(std::shared_ptr<db::Database> db, GameSummary game);
    ~StatisticsViewController() override;

    void viewDidLoad() override;
    void handleSegScope(ui::Control& sender);

    const std::vector<PlayerStats>& shownPlayers() const { return m_players; }
    const std::shared_ptr<ui::SegmentedControl>& segScope() const { return m_segScope; }
    const std::shared_ptr<ui::TableView>& tvStats() const { return m_tvStats; }

    // One section per player: its header and the two lines of its row.
    static std::string headerLine(const PlayerStats& p, bool money);
    static std::string handsLine(const PlayerStats& p);
    static std::string recordLine(const PlayerStats& p, bool games);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    bool showsEveryGame() const;
    void reload();

    std::shared_ptr<ui::SegmentedControl> m_segScope;
    std::shared_ptr<ui::TableView> m_tvStats;
    std::vector<PlayerStats> m_players;
};

} // namespace games
