#include "settings/SettingViewController.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <array>

namespace {

// The values behind each rules control's segments, in segment order.
constexpr std::array<int, 2> kPayments = {rules::RuleSet::kFullPayment, rules::RuleSet::kHalfPayment};
constexpr std::array<int, 6> kMinFans = {0, 1, 2, 3, 4, 5};
constexpr std::array<int, 4> kCapFans = {rules::RuleSet::kNoCap, 8, 10, 13};
constexpr std::array<int, 5> kFalseWinFans = {rules::RuleSet::kPenaltyOfCap, 5, 8, 10, 13};
constexpr std::array<int, 2> kAfterDraws = {rules::RuleSet::kDealerStays, rules::RuleSet::kDealPasses};

template <std::size_t N>
void select(const std::shared_ptr<ui::SegmentedControl>& control, const std::array<int, N>& values, int value)
{
    if (!control)
        return;
    auto found = std::find(values.begin(), values.end(), value);
    control->setSelectedSegmentIndex(found == values.end() ? -1 : static_cast<int>(found - values.begin()));
}

// No selection keeps what the game had.
template <std::size_t N>
int chosen(const std::shared_ptr<ui::SegmentedControl>& control, const std::array<int, N>& values, int kept)
{
    if (!control)
        return kept;
    const int index = control->selectedSegmentIndex();
    return index >= 0 && index < static_cast<int>(N) ? values[static_cast<std::size_t>(index)] : kept;
}

} // namespace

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
    // Back leaves the rules panel as 完成 does, and the screen as 取消 does.
    answerBackWith({"handleBtnCancel", "handleBtnRulesDone"});
    bindOutlet("btnRules", m_btnRules);
    bindOutlet("viewRules", m_viewRules);
    bindOutlet("segPayment", m_segPayment);
    bindOutlet("segMinFan", m_segMinFan);
    bindOutlet("segCapFan", m_segCapFan);
    bindOutlet("segFalseWin", m_segFalseWin);
    bindOutlet("segAfterDraw", m_segAfterDraw);
    bindOutlet("swiExtraFans", m_swiExtraFans);
    bindOutlet("lblRuleNote", m_lblRuleNote);
    bindAction("handleBtnRules", [this](ui::Control&) { handleBtnRules(); });
    bindAction("handleBtnRulesDone", [this](ui::Control&) { handleBtnRulesDone(); });
    bindAction("handleRuleChanged:", [this](ui::Control& sender) { handleRuleChanged(sender); });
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
    m_presetScoreType = scoreType;
    showRules();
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
    if (m_halvingHandler)
        m_halvingHandler();
}

void SettingViewController::handleBtnOk()
{
    if (!chosenRuleSet().valuesLike(m_presetRules)) {
        ui::AlertView::create(kRulesAlertTitle, "更改規則會重新計算本局所有分數", this, "取消", std::string("確定"))
            ->show();
        return;
    }
    foundation::NotificationCenter::defaultCenter().postNotificationName(kSettingDone);
}

void SettingViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    // "取消" keeps the screen open with the choices made, to change them back.
    if (alertView.title() == kRulesAlertTitle && buttonIndex == 1)
        foundation::NotificationCenter::defaultCenter().postNotificationName(kSettingDone);
}

void SettingViewController::presetRules(const rules::RuleSet& preset)
{
    m_presetRules = rules::normalized(preset);
    select(m_segPayment, kPayments, m_presetRules.payment);
    select(m_segMinFan, kMinFans, m_presetRules.minFan);
    select(m_segCapFan, kCapFans, m_presetRules.capFan);
    select(m_segFalseWin, kFalseWinFans, m_presetRules.falseWinFan);
    select(m_segAfterDraw, kAfterDraws, m_presetRules.afterDraw);
    if (m_swiExtraFans)
        m_swiExtraFans->setOn(m_presetRules.extraFans);
    showRules();
}

rules::RuleSet SettingViewController::chosenRuleSet() const
{
    rules::RuleSet r = m_presetRules;
    r.payment = chosen(m_segPayment, kPayments, r.payment);
    r.minFan = chosen(m_segMinFan, kMinFans, r.minFan);
    r.capFan = chosen(m_segCapFan, kCapFans, r.capFan);
    r.falseWinFan = chosen(m_segFalseWin, kFalseWinFans, r.falseWinFan);
    r.afterDraw = chosen(m_segAfterDraw, kAfterDraws, r.afterDraw);
    if (m_swiExtraFans)
        r.extraFans = m_swiExtraFans->isOn();
    return rules::normalized(r);
}

void SettingViewController::handleBtnRules()
{
    if (m_viewRules)
        m_viewRules->setHidden(false);
}

void SettingViewController::handleBtnRulesDone()
{
    if (m_viewRules)
        m_viewRules->setHidden(true);
    showRules();
}

void SettingViewController::handleRuleChanged(ui::Control&)
{
    // 半銃 pays quarters, so the minimum shown is the one in force.
    const rules::RuleSet r = chosenRuleSet();
    if (m_segMinFan && m_segMinFan->selectedSegmentIndex() >= 0)
        select(m_segMinFan, kMinFans, r.minFan);
    showRules();
}

int SettingViewController::chosenScoreType() const
{
    const int index = m_segScoreType ? m_segScoreType->selectedSegmentIndex() : -1;
    return index == 0 || index == 1 ? index : m_presetScoreType;
}

void SettingViewController::showRules()
{
    const rules::RuleSet r = chosenRuleSet();
    if (m_btnRules)
        m_btnRules->setTitle(rules::summaryLine(chosenScoreType(), r));
    if (m_lblRuleNote)
        m_lblRuleNote->setText(r.payment == rules::RuleSet::kHalfPayment ? "半銃須至少2番起糊：出銃者付一半，其餘兩家各付四分之一。"
                                                                         : "");
}

void SettingViewController::handleBtnCancel()
{
    view()->removeFromSuperview();
    if (m_cancelHandler)
        m_cancelHandler();
}
