#pragma once

#include "games/Evening.h"
#include "games/GameScreen.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <string>
#include <vector>

namespace ui {
class TableView;
}

namespace games {

// 今晚: every person's total over tonight's games and the game in play, and
// the fewest payments that settle the evening.
class EveningViewController : public GameScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // `inPlay` is the game on the counter screen, with its names and stake.
    EveningViewController(std::shared_ptr<db::Database> db, GameSummary inPlay, double now);
    ~EveningViewController() override;

    void viewDidLoad() override;

    const Evening& evening() const { return m_evening; }
    // What the screen shows: a line per person, then the payments.
    const std::vector<std::string>& personLines() const { return m_personLines; }
    const std::vector<std::string>& transferLines() const { return m_transferLines; }
    std::string gamesLine() const;
    std::string transfersHeader() const;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    // Upright, the layout's column. On a phone on its side the lines take the
    // display's width and their rows as much of its height as all of them
    // need to be in view, with 返回 beside them at the foot.
    void layOut();

    std::shared_ptr<ui::TableView> m_tvEvening;
    double m_now;
    Evening m_evening;
    std::vector<std::string> m_personLines;
    std::vector<std::string> m_transferLines;
};

} // namespace games
