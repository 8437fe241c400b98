#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutPlaces.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace db {
class Database;
}
namespace store {
class WriteGroup;
}
namespace ui {
class Control;
class Label;
class SegmentedControl;
}
class RecordViewControlClass;
class RecordsDelegate;

// Corrects or deletes one stored hand, laid over the record list. A confirmed
// change is one write group: the hand's row, a state row that keeps what a
// restart resumes, and the rebuilt totals as the newest snapshot.
class EditRecordViewCtrl : public ui::ViewController, public ui::AlertViewDelegate {
public:
    EditRecordViewCtrl();
    // The stored fan's mark.
    static ui::Color chosenFanColor();
    ~EditRecordViewCtrl() override;

    // Before the view loads.
    void presetPointer(std::string gameId, std::shared_ptr<db::Database> db,
                       RecordViewControlClass* recordViewControlClass, RecordsDelegate* tilewiseViewController);
    void viewDidLoad() override;
    void viewDidUnload() override;
    // Right after the view loaded: fills the screen and preselects the hand.
    void presetInfo(const std::string& line1, const std::string& line2, double keyTime,
                    const std::vector<std::string>& playerNames);

    void btnMultiplerClicked(ui::Control& sender);
    // The kind control: 食糊 (discard or self-draw), 包自摸, 詐糊, 流局. A false
    // win or a draw needs no fan, so choosing one asks at once.
    void handleKindChanged(ui::Control& sender);
    void btnDelete(ui::Control& sender);
    void btnReturn(ui::Control& sender);
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    // The corrected hand's row, within the caller's group.
    void saveScore(store::WriteGroup& group);
    // Rebuilds the totals into the group, commits it, refreshes both screens.
    void doUpdateAccuScore(store::WriteGroup& group);

    // The word that the last confirmed change was saved (with the hand's new
    // line), as the list shows it once the editor has closed; empty when the
    // store did not keep it.
    const std::string& savedMessage() const { return m_savedMessage; }

    const std::shared_ptr<ui::Label>& lblLine1() const { return m_lblLine1; }
    void setLblLine1(std::shared_ptr<ui::Label> label) { m_lblLine1 = std::move(label); }
    const std::shared_ptr<ui::Label>& lblLine2() const { return m_lblLine2; }
    void setLblLine2(std::shared_ptr<ui::Label> label) { m_lblLine2 = std::move(label); }
    const std::shared_ptr<ui::SegmentedControl>& segName() const { return m_segName; }
    void setSegName(std::shared_ptr<ui::SegmentedControl> control) { m_segName = std::move(control); }
    const std::shared_ptr<ui::SegmentedControl>& segNameLoser() const { return m_segNameLoser; }
    void setSegNameLoser(std::shared_ptr<ui::SegmentedControl> control) { m_segNameLoser = std::move(control); }
    const std::shared_ptr<ui::SegmentedControl>& segKind() const { return m_segKind; }

    std::string gameId;
    // The counter screen's connection, held from presetPointer until the view unloads.
    std::shared_ptr<db::Database> db;
    double dKeyTime = 0;
    // Set before presetInfo: the row is a wheel turned by hand, which the
    // editor can only delete.
    bool turnedRow = false;
    std::vector<std::string> arPlayerName;
    int winIdx = 0;
    int loserIdx = 0;
    int multipler = 0;
    int winScore = 0;
    int loserScore = 0;
    int player1 = 0;
    int player2 = 0;
    int player3 = 0;
    int player4 = 0;
    int scoreType = 0;
    // Non-owning: the list owns this editor, the counter screen owns the list.
    RecordViewControlClass* recordViewControlClass = nullptr;
    RecordsDelegate* tilewiseViewController = nullptr;

    static constexpr int kWinKind = 0;
    static constexpr int kPaidKind = 1;
    static constexpr int kFalseWinKind = 2;
    static constexpr int kDrawKind = 3;

private:
    void loadHand();
    // Values the corrected row of the chosen kind and asks to confirm it.
    void askCorrection(int fan);
    void markFanButton(int fan);
    // Ends a confirmed correction or deletion: state row, rebuild, close.
    void finishChange(store::WriteGroup& group, bool deleted);
    void saveStateRow(store::WriteGroup& group);
    // A turn has no winner, loser, kind or fan to correct.
    void hideHandControls();
    // Tells the list what became of the change, then closes the editor.
    void closeWithNotice(bool deleted);
    // Upright, the layout's column. On a phone on its side the hand's lines,
    // the players and its kind stand on the left, the fans and the buttons
    // on the right, all in view on a display as short as 320 points.
    void layOut();

    std::shared_ptr<ui::Label> m_lblLine1;
    std::shared_ptr<ui::Label> m_lblLine2;
    std::shared_ptr<ui::SegmentedControl> m_segName;
    std::shared_ptr<ui::SegmentedControl> m_segNameLoser;
    std::shared_ptr<ui::SegmentedControl> m_segKind;
    std::array<int, 4> m_changes {};
    bool m_committed = false;
    std::string m_savedMessage;
    ui::LayoutPlaces m_placed;
};
