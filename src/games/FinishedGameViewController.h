#pragma once

#include "games/GameScreen.h"
#include "platform/foundation/Function.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <vector>

namespace ui {
class TableView;
}

namespace games {

// One finished game, read only: its totals and hands, the way to its
// settle-up and statistics, and its deletion after a confirmation.
class FinishedGameViewController : public GameScreen,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::AlertViewDelegate {
public:
    FinishedGameViewController(std::shared_ptr<db::Database> db, GameSummary game);
    ~FinishedGameViewController() override;

    // Called after the game was deleted, as the screen goes.
    void setDeletionHandler(foundation::Function<void()> handler) { m_onDeleted = std::move(handler); }

    void viewDidLoad() override;
    void btnSettleUp(ui::Control& sender);
    void btnStatistics(ui::Control& sender);
    void btnDelete(ui::Control& sender);
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    const std::vector<std::string>& handLines() const { return m_handLines; }
    const std::shared_ptr<ui::TableView>& tvHands() const { return m_tvHands; }

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    void loadHands();

    std::shared_ptr<ui::TableView> m_tvHands;
    std::vector<std::string> m_handLines;
    std::vector<std::string> m_contextLines;
    foundation::Function<void()> m_onDeleted;
};

} // namespace games
