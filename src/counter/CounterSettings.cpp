#include "counter/TilewiseViewController.h"

#include "app/PreferenceKeys.h"
#include "platform/db/Database.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "settings/SettingViewController.h"
#include "store/RebuiltSnapshot.h"
#include "store/StoreRows.h"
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

// The names snapshot, the score type and, when the type changed, the totals
// rebuilt under it: stored together or not at all.
bool storeSettings(TilewiseViewController& counter, const Names& names, int oldType)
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
    if (counter.scoreType() != oldType)
        store::appendRebuiltSnapshot(group, *counter.db(), counter.gameId(), counter.scoreType());
    return group.commit();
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
    view()->addSubview(m_settingViewController->view());
    m_settingViewController->presetSetting(segmentTitle(segName(), 0), segmentTitle(segName(), 1),
                                         segmentTitle(segName(), 2), segmentTitle(segName(), 3), m_scoreType);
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
    bool stored = storeSettings(*this, names, oldType);
    // After a rollback the old type is the one stored, and the wheels show
    // the snapshot the store holds.
    if (!stored)
        m_scoreType = oldType;
    if (!stored || m_scoreType != oldType)
        doUpdatePickerFromSql();
    screen.view()->removeFromSuperview();
    foundation::NotificationCenter::defaultCenter().removeObserver(this, SettingViewController::kSettingDone);
}
