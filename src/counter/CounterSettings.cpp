#include "counter/TilewiseViewController.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "platform/db/Database.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "settings/SettingViewController.h"
#include "store/RebuiltSnapshot.h"
#include "store/RuleStore.h"
#include "store/StoreRows.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <array>

namespace {

using Names = std::array<std::string, 4>;

std::string textOf(const std::shared_ptr<ui::TextField>& field)
{
    return field ? field->text() : std::string();
}

std::string segmentTitle(const std::shared_ptr<ui::SegmentedControl>& control, int segment)
{
    return control ? control->titleForSegmentAtIndex(segment) : std::string();
}

void setSegmentTitle(const std::shared_ptr<ui::SegmentedControl>& control, const std::string& title, int segment)
{
    if (control)
        control->setTitle(title, segment);
}

void storeNamePreferences(const Names& names)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (int i = 0; i < 4; ++i)
        defaults.setString(prefs::kNameKeys[i], names[static_cast<std::size_t>(i)]);
    defaults.synchronize();
}

bool halving() { return ModelManager::sharedWrapper().isDivideChiMoScoreBy2(); }

// The names snapshot, the score type, the game's rules and a state row when
// they changed and, when the type or the rules changed, the totals rebuilt
// under them: stored
// together or not at all.
bool storeSettings(TilewiseViewController& counter, const Names& names, int oldType, const rules::RuleSet* newRules)
{
    if (!counter.db() || !counter.db()->isOpen())
        return false;
    store::WriteGroup group(*counter.db());
    store::appendNamesSnapshot(group, names);
    group.run("update setting set scoreType = ?", {counter.scoreType()});
    // A setting table found without its row would drop every choice made
    // here at the next start; the first confirmation gives it the row.
    group.run("insert into setting (scoreType) select ? where not exists (select 1 from setting)",
              {counter.scoreType()});
    if (newRules) {
        rules::appendRuleSet(group, counter.gameId(), *newRules, store::Timestamps::next());
        // A restart replays the deal's advance after the newest row under the
        // rules in force; a state row keeps a change of the after-draw rule
        // from moving the dealer of a draw already played.
        store::appendStateRow(group, counter.gameId(), {counter.jong(), counter.wind(), counter.round()});
    }
    if (counter.scoreType() != oldType || newRules)
        store::appendRebuiltSnapshot(group, *counter.db(), counter.gameId(), counter.scoreType(), halving());
    return group.commit();
}

// The halving switch re-prices the game at once, as a change of type does.
void storeRepriced(TilewiseViewController& counter)
{
    if (!counter.db() || !counter.db()->isOpen())
        return;
    store::WriteGroup group(*counter.db());
    store::appendRebuiltSnapshot(group, *counter.db(), counter.gameId(), counter.scoreType(), halving());
    group.commit();
    counter.doUpdatePickerFromSql();
}

} // namespace

void TilewiseViewController::handleBtnSettings()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    // One registration at a time, whatever became of the screen opened before.
    center.removeObserver(this, SettingViewController::kSettingDone);
    center.addObserver(this, SettingViewController::kSettingDone, [this] { doUpdateSettingFromSettingView(); });
    m_settingViewController = std::make_shared<SettingViewController>();
    m_settingViewController->setCancelHandler([this] {
        foundation::NotificationCenter::defaultCenter().removeObserver(this, SettingViewController::kSettingDone);
    });
    m_settingViewController->setHalvingHandler([this] { storeRepriced(*this); });
    view()->addSubview(m_settingViewController->view());
    m_settingViewController->presetSetting(segmentTitle(segName(), 0), segmentTitle(segName(), 1),
                                           segmentTitle(segName(), 2), segmentTitle(segName(), 3), m_scoreType);
    if (m_db && m_db->isOpen())
        m_settingViewController->presetRules(rules::ruleSetInForce(*m_db, m_gameId));
}

void TilewiseViewController::doUpdateSettingFromSettingView()
{
    if (!m_settingViewController)
        return;
    SettingViewController& screen = *m_settingViewController;
    Names names = {textOf(screen.txtName0()), textOf(screen.txtName1()), textOf(screen.txtName2()),
                   textOf(screen.txtName3())};
    int oldType = m_scoreType;
    // Only the two tables exist; no selection keeps the type in force.
    if (screen.segScoreType() && (screen.segScoreType()->selectedSegmentIndex() == 0 ||
                                  screen.segScoreType()->selectedSegmentIndex() == 1))
        m_scoreType = screen.segScoreType()->selectedSegmentIndex();
    for (int i = 0; i < m_numPlayers && i < 4; ++i) {
        setSegmentTitle(segName(), names[static_cast<std::size_t>(i)], i);
        setSegmentTitle(segNameLoser(), names[static_cast<std::size_t>(i)], i);
    }
    storeNamePreferences(names);
    // The names a reset archives the game under.
    m_ar_Name.assign(names.begin(), names.end());
    showNamesOnWheels();
    const rules::RuleSet inForce =
        m_db && m_db->isOpen() ? rules::ruleSetInForce(*m_db, m_gameId) : rules::RuleSet {};
    const rules::RuleSet chosenRules = screen.chosenRuleSet();
    const bool rulesChanged = !chosenRules.valuesLike(inForce);
    bool stored = storeSettings(*this, names, oldType, rulesChanged ? &chosenRules : nullptr);
    // After a rollback the old type is the one stored, and the wheels show
    // the snapshot the store holds.
    if (!stored)
        m_scoreType = oldType;
    if (stored && rulesChanged)
        m_ruleSet = chosenRules;
    if (!stored || m_scoreType != oldType || rulesChanged)
        doUpdatePickerFromSql();
    showRules();
    screen.view()->removeFromSuperview();
    foundation::NotificationCenter::defaultCenter().removeObserver(this, SettingViewController::kSettingDone);
}
