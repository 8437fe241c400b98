#include "counter/TilewiseViewController.h"

#include "ads/BuildSettings.h"
#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "games/Archive.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "scoring/Common.h"
#include "store/RuleStore.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

namespace {

constexpr const char* kSettingsItem = "設定";
constexpr const char* kFacebookItem = "Facebook";
constexpr const char* kResetItem = "重置";

void setTitle(const std::shared_ptr<ui::Button>& button, const std::string& title)
{
    if (button)
        button->setTitle(title, ui::ControlState::Normal);
}

void clearSelection(const std::shared_ptr<ui::SegmentedControl>& control)
{
    if (control)
        control->setSelectedSegmentIndex(-1);
}

void markDealerZero(ui::View& root)
{
    for (int i = 0; i < 4; ++i) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(root.viewWithTag(1000 + i)))
            label->setTextColor(i == 0 ? TilewiseViewController::dealerMarkColor() : TilewiseViewController::seatMarkColor());
    }
}

std::array<std::string, 4> namesInForce(const TilewiseViewController& counter)
{
    std::array<std::string, 4> names;
    for (std::size_t i = 0; i < 4; ++i)
        names[i] =
            i < counter.ar_Name().size() ? counter.ar_Name()[i] : prefs::defaultPlayerName(static_cast<int>(i));
    return names;
}

// The new game's start marker replaces every stored hand, snapshot and
// adjustment; the new game plays by the rules of the one it replaces. The
// game that ends goes to the archive in the same group, so a reset that is
// not stored leaves it where it was, and one that is stored never loses it.
bool storeGameStart(TilewiseViewController& counter, const std::string& endedGame)
{
    bool keep = games::hasPlayed(*counter.db(), endedGame);
    bool read = true;
    const rules::RuleSet carried = rules::ruleSetInForce(*counter.db(), endedGame, &read);
    double now = store::Timestamps::next();
    store::WriteGroup group(*counter.db());
    if (!read)
        group.fail("rule set: " + counter.db()->lastErrorMessage());
    if (keep)
        games::archiveGame(group, *counter.db(), endedGame, now, namesInForce(counter), counter.scoreType(),
                           carried, ModelManager::sharedWrapper().isDivideChiMoScoreBy2());
    group.run("delete from score");
    group.run("delete from accuScore");
    rules::appendAdjustmentsCleared(group);
    group.run("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {0, 0, 0, 0, now, counter.gameId(), -1, 0, 0, 0});
    rules::appendRuleSet(group, counter.gameId(), carried, store::Timestamps::next());
    return group.commit();
}

} // namespace

void TilewiseViewController::onMenuButton(ui::Control& sender)
{
    auto sheet = ui::ActionSheet::create("", this, std::string("取消"), std::string(kSettingsItem),
                                         {kFacebookItem, kResetItem});
    sheet->setTag(kMenuSheet);
    sheet->showInView(*view());
    sender.resignFirstResponder();
}

void TilewiseViewController::clickedButtonAtIndex(ui::ActionSheet& actionSheet, int buttonIndex)
{
    std::string title = actionSheet.buttonTitleAtIndex(buttonIndex);
    if (actionSheet.tag() == kOtherFanSheet) {
        chooseOtherFan(title);
        return;
    }
    if (actionSheet.tag() != kMenuSheet)
        return;
    if (title == kSettingsItem)
        handleBtnSettings();
    else if (title == kResetItem)
        handleBtnReset();
    else if (title == kFacebookItem)
        ui::Application::shared().openURL(BuildSettings::mobilePageURL());
}

void TilewiseViewController::handleBtnReset()
{
    showPrompt(ui::AlertView::create("重置", "清除分數？", this, "否", std::string("是")), kResetPrompt);
}

void TilewiseViewController::doReset()
{
    // Without a store there is no game to end, and none to show afterwards.
    if (!isStoreOpen())
        return;
    std::string gameInUse = m_gameId;
    m_round = 0;
    m_wind = 0;
    m_jong = 0;
    doResetPicker();
    setTitle(btnWind(), Common::intToWind(0));
    setTitle(btnRound(), Common::intToWind(0));
    clearSelection(segName());
    clearSelection(segNameLoser());
    markDealerZero(*view());
    m_gameId = generateUuidString();
    foundation::log("%@", {m_gameId});
    if (!storeGameStart(*this, gameInUse)) {
        // The store still holds the old game: show it as a load resumes it.
        m_gameId = std::move(gameInUse);
        m_wind = m_round = m_jong = 0;
        resumeGame();
        doUpdatePickerFromSql();
        showRules();
        return;
    }
    doUpdateJongLbl();
    setPaid(false);
    showRules();
}

int TilewiseViewController::rollDice()
{
    return static_cast<int>(foundation::randomValue() % 6) + 1;
}

void TilewiseViewController::handleBtnDice(ui::Control& sender)
{
    int die = rollDice();
    int total = die;
    std::string text = foundation::stringWithFormat("%d", {die});
    for (int i = 2; i <= 3; ++i) {
        die = rollDice();
        total += die;
        text += foundation::stringWithFormat(", %d", {die});
    }
    text += foundation::stringWithFormat(". 共%d點, 除四餘%d", {total, total % 4});
    ui::AlertView::create("打骰點數", text, this, "確認")->show();
    sender.resignFirstResponder();
}
