#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "scoring/RuleSet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Database;
class ResultSet;
}
namespace ui {
class Control;
class Label;
class TableView;
}
namespace games {
class GameScreen;
struct ValuedRow;
struct SeatChange;
}
class EditRecordViewCtrl;
class RecordsDelegate;

// The list of the stored hands of the game and its wheels turned by hand,
// laid over the counter screen.
// It reads the store and never writes it; a swipe opens the editor.
class RecordViewControlClass : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    RecordViewControlClass();
    ~RecordViewControlClass() override;

    // Before the view loads: loading reads the store.
    void presetPointer(std::string gameId, std::shared_ptr<db::Database> db,
                       RecordsDelegate* tilewiseViewController, int scoreType);
    void viewDidLoad() override;
    void doUpdateListData();
    void doGotoEditView();
    void btnReturn(ui::Control& sender);
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;

    // Table answers.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void willBeginEditingRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::EditingStyle style, ui::IndexPath indexPath) override;
    bool handlesCommitEditingStyle() const override { return true; }
    bool canEditRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    // The line at the list's foot that says what the editor last did.
    void showNotice(const std::string& text);
    const std::shared_ptr<ui::Label>& lblNotice() const { return m_lblNotice; }
    // The result line the list shows for the hand of that time key, or empty.
    std::string lineForTime(double time) const;

    const std::shared_ptr<ui::TableView>& tvHist() const { return m_tvHist; }
    void setTvHist(std::shared_ptr<ui::TableView> table) { m_tvHist = std::move(table); }

    std::vector<std::string> ar_histStr;
    std::vector<std::string> ar_histStrLine2;
    std::vector<std::string> arPlayerName;
    std::vector<double> arTime;
    // Whether each row is a wheel turned by hand rather than a hand.
    std::vector<char> arTurned;
    // Whether each row is a 換位, which moves no points and has nothing to correct.
    std::vector<char> arSeated;
    std::string gameId;
    int scoreType = 0;
    // The game's rules and the halving in force, read at each rebuild of the list.
    rules::RuleSet ruleSet;
    bool halve = false;
    // The counter screen's connection: it opens and closes it.
    std::shared_ptr<db::Database> db;
    // Non-owning: the counter screen owns this list and outlives it.
    RecordsDelegate* tilewiseViewController = nullptr;
    std::shared_ptr<EditRecordViewCtrl> editRecordViewCtrl;
    // The screen of the games kept opened last from this list.
    std::shared_ptr<games::GameScreen> gameScreen;

private:
    void loadPlayerNames();
    // Appends the row's two lines and key, unless the row is neither a hand
    // nor a turn.
    void appendRow(const games::ValuedRow& row);
    void appendSeatRow(const games::SeatChange& change);
    bool holdsRow(int row) const;
    void openEditorAt(int row);
    // The buttons to the games kept: settle-up and statistics of this game,
    // and the finished games.
    void openGameScreen(std::shared_ptr<games::GameScreen> screen);
    void bindGameScreens();

    std::shared_ptr<ui::TableView> m_tvHist;
    std::shared_ptr<ui::Label> m_lblNotice;
};
