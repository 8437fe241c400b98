#pragma once

#include "platform/foundation/Function.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "scoring/RuleSet.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class Label;
class View;
class SegmentedControl;
class Switch;
class TextField;
}

// Collects the player names, the score type and the game's house rules for
// the counter screen, which applies them when "SettingDone" is posted. The
// halving switch saves itself. A change of rules is posted only once the
// players agreed that it re-prices the game.
class SettingViewController : public ui::ViewController,
                              public ui::TextFieldDelegate,
                              public ui::AlertViewDelegate {
public:
    static constexpr const char* kSettingDone = "SettingDone";
    static constexpr const char* kRulesAlertTitle = "規則";

    SettingViewController();
    ~SettingViewController() override;

    void viewDidLoad() override;
    void presetSetting(const std::string& name0, const std::string& name1, const std::string& name2,
                       const std::string& name3, int scoreType);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void handleSwiDivide(ui::Control& sender);
    void handleBtnOk();
    void handleBtnCancel();

    // The rules section: a panel over the screen, opened from the rules line.
    void presetRules(const rules::RuleSet& rules);
    // The rules as chosen; what no control offers (the stake) stays as preset.
    rules::RuleSet chosenRuleSet() const;
    void handleBtnRules();
    void handleBtnRulesDone();
    void handleRuleChanged(ui::Control& sender);
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    // Told when the halving switch has saved its new state.
    void setHalvingHandler(foundation::Function<void()> handler) { m_halvingHandler = std::move(handler); }

    // Told after Cancel has closed the screen, so that the opener can let go
    // of its registration.
    void setCancelHandler(foundation::Function<void()> handler) { m_cancelHandler = std::move(handler); }

    const std::shared_ptr<ui::SegmentedControl>& segScoreType() const { return m_segScoreType; }
    void setSegScoreType(std::shared_ptr<ui::SegmentedControl> control) { m_segScoreType = std::move(control); }
    const std::shared_ptr<ui::TextField>& txtName0() const { return m_txtName0; }
    void setTxtName0(std::shared_ptr<ui::TextField> field) { m_txtName0 = std::move(field); }
    const std::shared_ptr<ui::TextField>& txtName1() const { return m_txtName1; }
    void setTxtName1(std::shared_ptr<ui::TextField> field) { m_txtName1 = std::move(field); }
    const std::shared_ptr<ui::TextField>& txtName2() const { return m_txtName2; }
    void setTxtName2(std::shared_ptr<ui::TextField> field) { m_txtName2 = std::move(field); }
    const std::shared_ptr<ui::TextField>& txtName3() const { return m_txtName3; }
    void setTxtName3(std::shared_ptr<ui::TextField> field) { m_txtName3 = std::move(field); }
    const std::shared_ptr<ui::Switch>& swiDivide2() const { return m_swiDivide2; }
    void setSwiDivide2(std::shared_ptr<ui::Switch> control) { m_swiDivide2 = std::move(control); }

    const std::shared_ptr<ui::Button>& btnRules() const { return m_btnRules; }
    const std::shared_ptr<ui::View>& viewRules() const { return m_viewRules; }
    const std::shared_ptr<ui::SegmentedControl>& segPayment() const { return m_segPayment; }
    const std::shared_ptr<ui::SegmentedControl>& segMinFan() const { return m_segMinFan; }
    const std::shared_ptr<ui::SegmentedControl>& segCapFan() const { return m_segCapFan; }
    const std::shared_ptr<ui::SegmentedControl>& segFalseWin() const { return m_segFalseWin; }
    const std::shared_ptr<ui::SegmentedControl>& segAfterDraw() const { return m_segAfterDraw; }
    const std::shared_ptr<ui::Switch>& swiExtraFans() const { return m_swiExtraFans; }
    const std::shared_ptr<ui::Label>& lblRuleNote() const { return m_lblRuleNote; }

private:
    void showRules();
    int chosenScoreType() const;

    std::shared_ptr<ui::SegmentedControl> m_segScoreType;
    std::shared_ptr<ui::TextField> m_txtName0;
    std::shared_ptr<ui::TextField> m_txtName1;
    std::shared_ptr<ui::TextField> m_txtName2;
    std::shared_ptr<ui::TextField> m_txtName3;
    std::shared_ptr<ui::Switch> m_swiDivide2;
    foundation::Function<void()> m_cancelHandler;
    foundation::Function<void()> m_halvingHandler;
    std::shared_ptr<ui::Button> m_btnRules;
    std::shared_ptr<ui::View> m_viewRules;
    std::shared_ptr<ui::SegmentedControl> m_segPayment;
    std::shared_ptr<ui::SegmentedControl> m_segMinFan;
    std::shared_ptr<ui::SegmentedControl> m_segCapFan;
    std::shared_ptr<ui::SegmentedControl> m_segFalseWin;
    std::shared_ptr<ui::SegmentedControl> m_segAfterDraw;
    std::shared_ptr<ui::Switch> m_swiExtraFans;
    std::shared_ptr<ui::Label> m_lblRuleNote;
    rules::RuleSet m_presetRules;
    int m_presetScoreType = 0;
};
