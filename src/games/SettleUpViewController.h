#pragma once

#include "games/GameScreen.h"
#include "platform/foundation/Function.h"
#include "platform/ui/LayoutPlaces.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <string>
#include <utility>
#include <vector>

namespace ui {
class Button;
class Label;
class SegmentedControl;
class TextField;
}

namespace games {

// 結算: each player's total in points and money at the game's stake, and the
// fewest payments that settle the game. A chosen stake is kept with the game.
class SettleUpViewController : public GameScreen, public ui::TextFieldDelegate, public ui::AlertViewDelegate {
public:
    // The stakes offered, in the order of the control's segments; the last
    // segment opens the field for a stake of the player's own.
    static const std::vector<int>& presetStakes();

    SettleUpViewController(std::shared_ptr<db::Database> db, GameSummary game);
    ~SettleUpViewController() override;

    void viewDidLoad() override;
    void handleSegStake(ui::Control& sender);
    void btnShare(ui::Control& sender);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    // While the player types a stake of their own: how it reads, or what is wrong.
    void handleStakeTyped(ui::Control& sender);
    // The button beside the field: the same as the keyboard's return key.
    void btnStakeDone(ui::Control& sender);
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    // 取消手動調整: asks to take back the wheels turned by hand that keep the
    // totals from adding up to zero.
    void btnTakeBack(ui::Control& sender);
    // Told once turns were taken back, so the screens below read the store again.
    void setStoreChangedHandler(foundation::Function<void()> handler) { m_onStoreChanged = std::move(handler); }

    // What the screen shows and shares, one line each.
    const std::vector<std::string>& transferLines() const { return m_transferLines; }
    std::string shareText() const;

    const std::shared_ptr<ui::SegmentedControl>& segStake() const { return m_segStake; }
    const std::shared_ptr<ui::TextField>& txtStake() const { return m_txtStake; }
    const std::shared_ptr<ui::Button>& btnTakeBack() const { return m_btnTakeBack; }
    const std::shared_ptr<ui::Button>& btnStakeDone() const { return m_btnStakeDone; }
    const std::shared_ptr<ui::Label>& lblStakeHint() const { return m_lblStakeHint; }

private:
    void applyStake(int stake);
    void showSettlement();
    void showStakeChoice();
    void showStakeField(bool shown);
    // The payments: who pays whom beside the amount; a line that is no
    // payment takes the whole width.
    void showTransferRows(const std::vector<std::pair<std::string, std::string>>& rows);
    void takeBackTurns();
    void nameUnbalancingTurns();
    // Upright, the layout's column; on a phone on its side the stake and the
    // payments stand beside the players and the buttons under them, so all
    // is in view on a display as short as 320 points.
    void layOut();

    std::shared_ptr<ui::SegmentedControl> m_segStake;
    std::shared_ptr<ui::TextField> m_txtStake;
    std::shared_ptr<ui::Button> m_btnStakeDone;
    std::shared_ptr<ui::Label> m_lblStakeHint;
    std::vector<std::string> m_transferLines;
    std::shared_ptr<ui::Button> m_btnTakeBack;
    // The turns that unbalance the game in play, and the line that names them.
    std::vector<double> m_unbalancingTurns;
    std::string m_turnsLine;
    std::string m_turnAmounts;
    foundation::Function<void()> m_onStoreChanged;
    ui::LayoutPlaces m_placed;
};

} // namespace games
