// The settings screen, opened from the counter screen's menu: names, score
// type and the halving switch, and how a confirmation reaches the store.
#include "app/ModelManager.h"
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "settings/SettingViewController.h"
#include "store/SchemaPreparation.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Names = std::array<std::string, 4>;

const std::string kGame = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// Seats are 0 to 3. A loser of 4 stands for no loser, a self-draw, matching the fifth segment (自摸)
// of the loser control.
struct Hand {
    int winner;
    int loser;
    int fan;
};
// Worth more under "辣辣上" than under "半辣上" (fans above 4 differ).
const Hand kHands[] = {{1, 2, 6}, {3, 4, 8}, {0, 1, 3}};

// The schema is prepared before the app is launched, so a test can insert hands and snapshots
// first and have the start find them.
class SettingsTest : public CounterFixture {
protected:
    void SetUp() override { store::prepareSchema(database()); }

    // Stores the hands with zero points for all four players. Totals that match the score type can
    // therefore only come from fan, winner and loser, not from adding up the stored points.
    void storeGame()
    {
        double time = 100;
        for (const Hand& hand : kHands) {
            // The post-increment gives the hands the times 100, 101 and 102, so they have a
            // definite order within the game.
            database().executeUpdate(
                "insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, "
                "winIdx, loserIdx) values (0, 0, 0, 0, ?, ?, ?, 0, 0, 0, ?, ?)",
                {time++, kGame, hand.fan, hand.winner, hand.loser});
        }
    }
    // The time 200 is later than those of the stored hands, so the snapshot covers them. The
    // totals are taken as given and need not agree with the hands, which the rollback test relies
    // on.
    void storeSnapshot(std::array<int, 4> totals)
    {
        database().executeUpdate(
            "insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, ?, ?)",
            {totals[0], totals[1], totals[2], totals[3], kGame, 200.0});
    }
    // Installs a trigger that makes one kind of statement fail. ABORT undoes just the failing
    // statement and leaves the surrounding transaction open, so whatever ran before it in the
    // group goes away only if the app itself rolls back. The trigger name is fixed, so a database
    // can hold one refusal at a time.
    void refuse(const std::string& trigger)
    {
        ASSERT_TRUE(database().executeUpdate("CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, "
                                                                                  "'refused'); END"));
    }

    // Goes through the menu as a user would, so the counter screen creates the settings screen and
    // starts observing it. The returned reference is to the controller the counter holds at that
    // moment; each opening should fetch it anew.
    SettingViewController& open()
    {
        EXPECT_TRUE(driver().tap(*counter().btnMenu()));
        EXPECT_TRUE(driver().chooseActionSheetItem("設定"));
        return *counter().settingViewController();
    }
    // Looks through the direct subviews for a button with this normal-state title. When there is
    // none, the failure is recorded and a detached button is returned, because the caller needs a
    // valid reference to go on with.
    static ui::Button& button(SettingViewController& screen, const std::string& title)
    {
        for (const auto& view : screen.view()->subviews()) {
            auto candidate = std::dynamic_pointer_cast<ui::Button>(view);
            if (candidate && candidate->titleForState(ui::ControlState::Normal) == title)
                return *candidate;
        }
        ADD_FAILURE() << "no button " << title;
        static auto none = ui::Button::create();
        return *none;
    }
    // Return is pressed after each name, so a field has finished its editing before the next one
    // is typed into.
    void type(SettingViewController& screen, const Names& names)
    {
        const std::shared_ptr<ui::TextField>* fields[4] = {&screen.txtName0(), &screen.txtName1(),
                                                           &screen.txtName2(), &screen.txtName3()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(driver().typeText(**fields[i], names[i]));
            EXPECT_TRUE(driver().pressReturn(**fields[i]));
        }
    }
    void confirm(SettingViewController& screen) { EXPECT_TRUE(driver().tap(button(screen, "確定"))); }
    void cancel(SettingViewController& screen) { EXPECT_TRUE(driver().tap(button(screen, "取消"))); }

    Names segmentTitles(ui::SegmentedControl& control)
    {
        return {control.titleForSegmentAtIndex(0), control.titleForSegmentAtIndex(1),
                control.titleForSegmentAtIndex(2), control.titleForSegmentAtIndex(3)};
    }
    Names fieldTexts(SettingViewController& screen)
    {
        return {screen.txtName0()->text(), screen.txtName1()->text(), screen.txtName2()->text(),
                screen.txtName3()->text()};
    }
    // The defaults are reset before the instance is fetched, so the names are not read through the
    // one the screen wrote to. The "(absent)" marker tells a key that was not written from a name
    // stored as an empty string.
    Names storedPreferenceNames()
    {
        foundation::UserDefaults::resetStandardUserDefaults();
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        Names names;
        for (int i = 0; i < 4; ++i)
            names[i] = defaults.stringForKey("name" + std::to_string(i)).value_or("(absent)");
        return names;
    }
    // Takes the row with the latest time. With no rows it gives four empty strings, the same as a
    // snapshot of four empty names, so a test that must tell them apart compares namesSnapshots()
    // as well.
    Names newestNamesSnapshot()
    {
        db::ResultSet rs = database().executeQuery("SELECT * FROM playerName order by time desc");
        Names names;
        if (rs.next())
            names = {*rs.stringForColumn("player1"), *rs.stringForColumn("player2"), *rs.stringForColumn("player3"),
                     *rs.stringForColumn("player4")};
        rs.close();
        return names;
    }
    // Borrows countRows as a reader of a single integer: the alias n is what it looks for, and
    // here n carries the score type instead of a count.
    int storedScoreType() { return countRows("SELECT scoreType AS n FROM setting"); }
    int namesSnapshots() { return countRows("SELECT count(*) AS n FROM playerName"); }
    int snapshots() { return countRows("SELECT count(*) AS n FROM accuScore"); }
    // A controller that still exists does not count as open; its view must also be attached to a
    // superview.
    bool settingsOpen() { return counter().settingViewController() && counter().settingViewController()->view()->superview(); }
    // The counter should be registered for the confirmation just while the screen is up. The tests
    // check this after opening, after cancelling and after confirming.
    bool observing()
    {
        return foundation::NotificationCenter::defaultCenter().isObserving(&counter(), SettingViewController::kSettingDone);
    }
};

// The preferences hold "stored only" for the first name while the winner control says 甲. The field
// must show 甲, which proves that the screen takes its names from the control and not from the
// preferences.
TEST_F(SettingsTest, OpeningShowsTheWinnerControlsNamesTypeAndHalving)
{
    foundation::UserDefaults::standardUserDefaults().setString("name0", "stored only");
    foundation::UserDefaults::standardUserDefaults().synchronize();
    launch();
    // Titles are set after the launch, because the start fills the control itself; the two left
    // alone still show their default names.
    counter().segName()->setTitle("甲", 0);
    counter().segName()->setTitle("乙", 1);
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(true);
    SettingViewController& screen = open();
    EXPECT_TRUE(settingsOpen());
    EXPECT_TRUE(observing());
    EXPECT_EQ(fieldTexts(screen), (Names {"甲", "乙", "玩家丙", "玩家丁"}));
    EXPECT_EQ(screen.segScoreType()->selectedSegmentIndex(), 0);
    EXPECT_EQ(screen.segScoreType()->titleForSegmentAtIndex(0), "辣辣上");
    EXPECT_EQ(screen.segScoreType()->titleForSegmentAtIndex(1), "半辣上");
    EXPECT_TRUE(screen.swiDivide2()->isOn());
    cancel(screen);
    // The model is shared by the whole process and outlives this test, so the switch is put back
    // to off for the tests that follow.
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(false);
}

TEST_F(SettingsTest, ConfirmingWithTheSameTypeStoresNamesAndTypeOnly)
{
    launch();
    // Counted after the launch and compared as a difference, so names rows that are already there
    // do not matter.
    int namesBefore = namesSnapshots();
    SettingViewController& screen = open();
    type(screen, {"阿明", "阿芬", "阿強", "阿珍"});
    confirm(screen);

    EXPECT_FALSE(settingsOpen());
    EXPECT_FALSE(observing());
    EXPECT_EQ(namesSnapshots(), namesBefore + 1);
    EXPECT_EQ(newestNamesSnapshot(), (Names {"阿明", "阿芬", "阿強", "阿珍"}));
    // Names rows carry no game id: the rows without one number exactly as many as the whole table.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM playerName WHERE gameId IS NULL"), namesBefore + 1);
    EXPECT_EQ(storedScoreType(), 0);
    // With an unchanged type there is nothing to recompute, so no totals snapshot is added.
    EXPECT_EQ(snapshots(), 0);
    EXPECT_EQ(totals(), (std::array<int, 4> {0, 0, 0, 0}));
}

// Empty and duplicate names are kept as typed, everywhere they go.
TEST_F(SettingsTest, NamesAreStoredAndShownAsTyped)
{
    // Four empty names, duplicates mixed with an empty one, and a name with a space at each end,
    // which must not be trimmed.
    const Names cases[] = {{"", "", "", ""}, {"阿明", "阿明", "", "阿明"}, {" 空格 ", "A", "B", "C"}};
    for (const Names& names : cases) {
        // Each round launches on the same database, so the names of the previous case are what
        // this one has to replace.
        launch();
        SettingViewController& screen = open();
        type(screen, names);
        confirm(screen);
        EXPECT_EQ(segmentTitles(*counter().segName()), names);
        EXPECT_EQ(segmentTitles(*counter().segNameLoser()), names);
        // The loser control has a fifth segment after the four names; renaming the players must
        // leave it alone.
        EXPECT_EQ(counter().segNameLoser()->titleForSegmentAtIndex(4), "自摸");
        EXPECT_EQ(newestNamesSnapshot(), names);
        EXPECT_EQ(storedPreferenceNames(), names);
        relaunch();
        EXPECT_EQ(segmentTitles(*counter().segName()), names) << "after a restart";
        // Opened again after the restart, so the names have made the full way from the store to
        // the control and back into the fields.
        EXPECT_EQ(fieldTexts(open()), names);
        cancel(*counter().settingViewController());
    }
}

TEST_F(SettingsTest, ChangingTheTypeStoresTheRebuiltTotalsAndTheWheelsShowThem)
{
    storeGame();
    // 辣辣上: 6 fan 64 from player 2; a self-draw of 8 fan, 256 from each of
    // three; 3 fan 8 from player 1.
    const std::array<int, 4> underFirst {-256 + 8, 64 - 256 - 8, -64 - 256, 3 * 256};
    // 半辣上: 6 fan 32, 8 fan 64, 3 fan 8.
    const std::array<int, 4> underSecond {-64 + 8, 32 - 64 - 8, -32 - 64, 3 * 64};
    // The snapshot equals what the first type gives, {-248, -200, -320, 768}, so the screen starts
    // out consistent with the hands. After the change it must show {-56, -40, -96, 192}.
    storeSnapshot(underFirst);
    launch();
    ASSERT_EQ(counter().gameId(), kGame);
    ASSERT_EQ(totals(), underFirst);

    SettingViewController& screen = open();
    EXPECT_TRUE(driver().chooseSegment(*screen.segScoreType(), 1));
    confirm(screen);

    EXPECT_EQ(counter().scoreType(), 1);
    EXPECT_EQ(storedScoreType(), 1);
    // The rebuilt totals are added as a second snapshot beside the stored one, which is not
    // overwritten. Both belong to the same game.
    EXPECT_EQ(snapshots(), 2);
    EXPECT_EQ(newestSnapshotTotals(), underSecond);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore WHERE gameId = '" + kGame + "'"), 2);
    EXPECT_EQ(totals(), underSecond);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 3) << "the hands keep their rows";
    relaunch();
    // The type and the totals must come back from the store together; either one alone would leave
    // wheels that disagree with the type.
    EXPECT_EQ(counter().scoreType(), 1);
    EXPECT_EQ(totals(), underSecond);
}

// If a cancelled screen left its observer behind, the one confirmation would be handled three
// times and add three names rows. The expected difference is one.
TEST_F(SettingsTest, OpenedAndCancelledBeforeAConfirmationAppliesItOnce)
{
    storeGame();
    launch();
    int namesBefore = namesSnapshots();
    cancel(open());
    EXPECT_FALSE(settingsOpen());
    EXPECT_FALSE(observing());
    cancel(open());
    SettingViewController& screen = open();
    // The type is changed so that the confirmation also writes a totals snapshot. None was stored
    // here, so the count goes from 0 to 1.
    EXPECT_TRUE(driver().chooseSegment(*screen.segScoreType(), 1));
    confirm(screen);
    EXPECT_EQ(namesSnapshots(), namesBefore + 1);
    EXPECT_EQ(snapshots(), 1);
    EXPECT_FALSE(observing());
    // Nobody listens any more: a stray notification changes nothing.
    foundation::NotificationCenter::defaultCenter().postNotificationName(SettingViewController::kSettingDone);
    EXPECT_EQ(namesSnapshots(), namesBefore + 1);
}

TEST_F(SettingsTest, CancelledNamesAndTypeChangeNothing)
{
    launch();
    Names before = segmentTitles(*counter().segName());
    int namesBefore = namesSnapshots();
    SettingViewController& screen = open();
    type(screen, {"W", "X", "Y", "Z"});
    driver().chooseSegment(*screen.segScoreType(), 1);
    cancel(screen);
    EXPECT_EQ(segmentTitles(*counter().segName()), before);
    EXPECT_EQ(counter().scoreType(), 0);
    EXPECT_EQ(namesSnapshots(), namesBefore);
    EXPECT_EQ(storedScoreType(), 0);
    // The name keys are still missing after the cancel, which shows that typing and pressing
    // return do not write the preferences by themselves.
    EXPECT_EQ(storedPreferenceNames(), (Names {"(absent)", "(absent)", "(absent)", "(absent)"}));
}

TEST_F(SettingsTest, TheHalvingSwitchSavesItselfWhateverFollows)
{
    // Cancelling is tried first, then confirming: the switch must keep its new value either way.
    for (bool confirmAfter : {false, true}) {
        launch();
        // Starts from off, so the single toggle below has to turn it on; the shared model may
        // carry a value from earlier.
        ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(false);
        SettingViewController& screen = open();
        ASSERT_FALSE(screen.swiDivide2()->isOn());
        EXPECT_TRUE(driver().toggleSwitch(*screen.swiDivide2()));
        // Checked while the screen is still open, before either button could have saved anything.
        EXPECT_TRUE(ModelManager::sharedWrapper().isDivideChiMoScoreBy2());
        confirmAfter ? confirm(screen) : cancel(screen);
        EXPECT_TRUE(ModelManager::sharedWrapper().isDivideChiMoScoreBy2());
        // Reset so that the check does not go through the defaults instance that was in use during
        // the toggle.
        foundation::UserDefaults::resetStandardUserDefaults();
        EXPECT_TRUE(foundation::UserDefaults::standardUserDefaults().boolForKey("isDivideChiMoScoreBy2"));
        relaunch();
        EXPECT_TRUE(open().swiDivide2()->isOn());
        // Toggles back to off, which covers the other direction and leaves the shared model off
        // for the next round and for later tests.
        EXPECT_TRUE(driver().toggleSwitch(*counter().settingViewController()->swiDivide2()));
        cancel(*counter().settingViewController());
        EXPECT_FALSE(ModelManager::sharedWrapper().isDivideChiMoScoreBy2());
    }
}

// Each statement of the group refused in turn: nothing of the group is kept,
// the old type is back, the wheels show the stored snapshot, and the names
// stay as typed on the screen and in the preferences.
class SettingsRollbackTest : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsRollbackTest, ARefusedStatementRollsTheWholeConfirmationBack)
{
    storeGame();
    // These totals add up to zero but match the hands under neither type: the first would give
    // -248 for the first player, the second -56. Showing 40 again is proof that the stored
    // snapshot was read and nothing was recomputed.
    std::array<int, 4> stored = {40, -10, -20, -10};
    storeSnapshot(stored);
    launch();
    int namesBefore = namesSnapshots();
    ASSERT_EQ(totals(), stored);
    // The trigger goes in after the launch, so the refusal meets the confirmation and not a write
    // made while starting.
    refuse(GetParam());

    SettingViewController& screen = open();
    type(screen, {"東家", "南家", "西家", "北家"});
    EXPECT_TRUE(driver().chooseSegment(*screen.segScoreType(), 1));
    confirm(screen);

    EXPECT_EQ(counter().scoreType(), 0);
    EXPECT_EQ(storedScoreType(), 0);
    // Whichever statement is refused, the counts stay put: a names row inserted earlier in the
    // group must vanish with the rest.
    EXPECT_EQ(namesSnapshots(), namesBefore);
    EXPECT_EQ(snapshots(), 1);
    EXPECT_EQ(totals(), stored);
    EXPECT_EQ(segmentTitles(*counter().segName()), (Names {"東家", "南家", "西家", "北家"}));
    EXPECT_EQ(storedPreferenceNames(), (Names {"東家", "南家", "西家", "北家"}));
    EXPECT_FALSE(settingsOpen());
    EXPECT_FALSE(observing());
}

// One run for each table a confirmation with a changed type writes to: the names, the setting and
// the totals.
INSTANTIATE_TEST_SUITE_P(EachStatement, SettingsRollbackTest,
                         ::testing::Values("BEFORE INSERT ON playerName", "BEFORE UPDATE ON setting",
                                           "BEFORE INSERT ON accuScore"));

} // namespace
