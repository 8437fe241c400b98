#pragma once

#include "games/Backup.h"
#include "games/GameScreen.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <vector>

namespace ui {
class TableView;
}

namespace games {

// 往績: the finished games, newest first; a tap opens one. Also where the
// player saves the whole store to a file and brings one back.
class FinishedGamesViewController : public GameScreen,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate {
public:
    explicit FinishedGamesViewController(std::shared_ptr<db::Database> db);
    ~FinishedGamesViewController() override;

    void viewDidLoad() override;
    void reload();
    void btnBackup(ui::Control& sender);
    void btnRestore(ui::Control& sender);
    // The picked file: refused with the reason, or offered for confirmation.
    void restoreFrom(const std::string& path);
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    const std::vector<GameSummary>& shownGames() const { return m_games; }
    const std::shared_ptr<ui::TableView>& tvGames() const { return m_tvGames; }
    static std::string titleLine(const GameSummary& game);
    static std::string totalsLine(const GameSummary& game);

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    void swapInRestore();

    std::shared_ptr<ui::TableView> m_tvGames;
    std::optional<StagedRestore> m_staged;
    std::vector<GameSummary> m_games;
};

} // namespace games
