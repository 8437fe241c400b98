#pragma once

#include "games/GameScreen.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <string>
#include <vector>

namespace ui {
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
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override {}

    // What the screen shows and shares, one line each.
    const std::vector<std::string>& transferLines() const { return m_transferLines; }
    std::string shareText() const;

    const std::shared_ptr<ui::SegmentedControl>& segStake() const { return m_segStake; }
    const std::shared_ptr<ui::TextField>& txtStake() const { return m_txtStake; }

private:
    void applyStake(int stake);
    void showSettlement();
    void showStakeChoice();

    std::shared_ptr<ui::SegmentedControl> m_segStake;
    std::shared_ptr<ui::TextField> m_txtStake;
    std::vector<std::string> m_transferLines;
};

} // namespace games
