#pragma once

#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Control;
class SegmentedControl;
class Switch;
class TextField;
}

// Collects the player names and the score type for the counter screen, which
// applies them when "SettingDone" is posted. The halving switch saves itself.
class SettingViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kSettingDone = "SettingDone";

    SettingViewController();
    ~SettingViewController() override;

    void viewDidLoad() override;
    void presetSetting(const std::string& name0, const std::string& name1, const std::string& name2,
                       const std::string& name3, int scoreType);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void handleSwiDivide(ui::Control& sender);
    void handleBtnOk();
    void handleBtnCancel();

    // Told after Cancel has closed the screen, so that the opener can let go
    // of its registration.
    void setCancelHandler(std::function<void()> handler) { m_cancelHandler = std::move(handler); }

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

private:
    std::shared_ptr<ui::SegmentedControl> m_segScoreType;
    std::shared_ptr<ui::TextField> m_txtName0;
    std::shared_ptr<ui::TextField> m_txtName1;
    std::shared_ptr<ui::TextField> m_txtName2;
    std::shared_ptr<ui::TextField> m_txtName3;
    std::shared_ptr<ui::Switch> m_swiDivide2;
    std::function<void()> m_cancelHandler;
};
