#include "settings/SettingViewController.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

SettingViewController::SettingViewController()
    : ui::ViewController("SettingViewController")
{
    bindOutlet("segScoreType", m_segScoreType);
    bindOutlet("txtName0", m_txtName0);
    bindOutlet("txtName1", m_txtName1);
    bindOutlet("txtName2", m_txtName2);
    bindOutlet("txtName3", m_txtName3);
    bindOutlet("swiDivide2", m_swiDivide2);
    bindAction("handleSwiDivide:", [this](ui::Control& sender) { handleSwiDivide(sender); });
    bindAction("handleBtnOk", [this](ui::Control&) { handleBtnOk(); });
    bindAction("handleBtnCancel", [this](ui::Control&) { handleBtnCancel(); });
}

SettingViewController::~SettingViewController() = default;

void SettingViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    for (const auto* field : {&m_txtName0, &m_txtName1, &m_txtName2, &m_txtName3}) {
        if (*field)
            (*field)->setDelegate(this);
    }
    if (m_swiDivide2)
        m_swiDivide2->setOn(ModelManager::sharedWrapper().isDivideChiMoScoreBy2());
}

void SettingViewController::presetSetting(const std::string& name0, const std::string& name1,
                                          const std::string& name2, const std::string& name3, int scoreType)
{
    const std::string* names[4] = {&name0, &name1, &name2, &name3};
    const std::shared_ptr<ui::TextField>* fields[4] = {&m_txtName0, &m_txtName1, &m_txtName2, &m_txtName3};
    for (int i = 0; i < 4; ++i) {
        if (*fields[i])
            (*fields[i])->setText(*names[i]);
    }
    if (m_segScoreType)
        m_segScoreType->setSelectedSegmentIndex(scoreType);
}

bool SettingViewController::textFieldShouldReturn(ui::TextField& textField)
{
    textField.resignFirstResponder();
    return true;
}

void SettingViewController::handleSwiDivide(ui::Control& sender)
{
    auto* control = dynamic_cast<ui::Switch*>(&sender);
    if (!control)
        return;
    bool on = control->isOn();
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(on);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setBool(prefs::kIsDivideChiMoScoreBy2, on);
    defaults.synchronize();
}

void SettingViewController::handleBtnOk()
{
    foundation::NotificationCenter::defaultCenter().postNotificationName(kSettingDone);
}

void SettingViewController::handleBtnCancel()
{
    view()->removeFromSuperview();
    if (m_cancelHandler)
        m_cancelHandler();
}
