// A hand as a player enters it: winner and loser on the segments, a fan
// button, the alert; then the wheels, the stored rows and the preferences.
#include "app/ModelManager.h"
#include "counter/TilewiseViewController.h"
#include "platform/backend/HeadlessRenderer.h"
#include "platform/db/Database.h"
#include "platform/db/StoreRollbacks.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "store/WriteGroup.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Plays hands through the real controls and checks each result in several places: the alert's
// text, the wheels, the newest score row, the newest snapshot and the preferences. ask() stops at
// the open alert so its wording can be read, while playHand() goes on to answer it; newestHand()
// and storedPreferences() read back what was kept. The later tests install SQLite triggers that
// refuse a write, to show that a hand and its snapshot are stored together or not at all, and that
// the screen then returns to the stored totals.
struct HandRow {
    std::array<int, 4> change;
    int multipler, jong, wind, round, winIdx, loserIdx;
    bool operator==(const HandRow&) const = default;
};

class CounterHandTest : public CounterFixture {
protected:
    // Sorts by time, newest first, and reads one row; an empty table gives nullopt. The result set
    // is closed before returning, so that no open query is left when the test goes on to write.
    std::optional<HandRow> newestHand()
    {
        db::ResultSet rs = database().executeQuery("SELECT * FROM score order by time desc");
        std::optional<HandRow> row;
        if (rs.next())
            row = HandRow {{rs.intForColumn("player1"), rs.intForColumn("player2"), rs.intForColumn("player3"),
                            rs.intForColumn("player4")},
                           rs.intForColumn("multipler"), rs.intForColumn("jong"), rs.intForColumn("wind"),
                           rs.intForColumn("round"), rs.intForColumn("winIdx"), rs.intForColumn("loserIdx")};
        rs.close();
        return row;
    }

    // integerForKey gives a long long, hence the wider array; callers convert their int totals
    // before comparing.
    std::array<long long, 4> storedPreferences()
    {
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        return {defaults.integerForKey("score0"), defaults.integerForKey("score1"), defaults.integerForKey("score2"),
                defaults.integerForKey("score3")};
    }

    // The alert's text for the hand, or nullopt when none asks; left open.
    std::optional<std::string> ask(int winner, int loser, int fan)
    {
        // Both segments must be set before the fan button is tapped, because that tap reads them,
        // values the hand and raises the alert.
        driver().chooseSegment(*counter().segName(), winner);
        driver().chooseSegment(*counter().segNameLoser(), loser);
        driver().tap(fanButton(fan));
        auto alert = driver().currentAlert();
        if (!alert)
            return std::nullopt;
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(alert->title(), "點數");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消點數");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "確定");
        return alert->message();
    }

    // Has to run before launch() for the case at hand, so that the setting is in place when the
    // app starts.
    void setHalving(bool on)
    {
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        defaults.setBool("isDivideChiMoScoreBy2", on);
        defaults.synchronize();
    }
};

TEST_F(CounterHandTest, ConfirmedHandsMoveTheWheelsAndStoreOneRowEach)
{
    struct Case {
        const char* what;
        bool halving;
        int winner, loser, fan;
        std::string message;
        std::array<int, 4> change;
    };
    // A discard win is worth 2 to the power of the fan: 4 fan give 16, paid by the discarder. On a
    // self-draw each of the other three pays that amount: 3 fan give 8 from each and 24 in all.
    // Halving touches self-draws alone, making that 4 from each and 12 in all. At 12 fan each pays
    // 4096 and the winner gets 12288.
    const Case cases[] = {
        {"a discard win", false, 0, 2, 4, "玩家甲驘了16點，玩家丙輸了16點", {16, 0, -16, 0}},
        {"a discard win with halving on", true, 0, 2, 4, "玩家甲驘了16點，玩家丙輸了16點", {16, 0, -16, 0}},
        {"a self-draw", false, 1, 4, 3, "玩家乙驘了24點，其餘各輸了8點", {-8, 24, -8, -8}},
        {"a halved self-draw", true, 1, 4, 3, "玩家乙驘了12點，其餘各輸了4點 (自摸點數除2)", {-4, 12, -4, -4}},
        {"the largest hand", false, 3, 4, 12, "玩家丁驘了12288點，其餘各輸了4096點", {-4096, -4096, -4096, 12288}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The app is shut down before its store is deleted, so the file is not in use. Starting
        // each case from an empty store is what makes the counts of one row below hold.
        quit();
        std::filesystem::remove(documents().file("mahjong.db"));
        setHalving(test.halving);
        launch();
        EXPECT_EQ(ModelManager::sharedWrapper().isDivideChiMoScoreBy2(), test.halving);
        EXPECT_EQ(ask(test.winner, test.loser, test.fan), test.message);
        ASSERT_TRUE(driver().answerAlert("確定"));
        EXPECT_EQ(totals(), test.change);
        // The three zeros are the dealer, wind and round during the hand. In the cases won by
        // players 1 and 3 the deal has already passed on screen, but the row must still show the
        // state before that.
        EXPECT_EQ(newestHand(), (HandRow {test.change, test.fan, 0, 0, 0, test.winner, test.loser}));
        EXPECT_EQ(newestSnapshotTotals(), test.change);
        EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
        EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore WHERE gameId = '" + counter().gameId() + "'"), 1);
        EXPECT_EQ(storedPreferences(), (std::array<long long, 4> {test.change[0], test.change[1], test.change[2],
                                                                  test.change[3]}));
    }
}

// The rules line and the undo button are set again after every hand; the page
// is sent them only when what they show changed.
TEST_F(CounterHandTest, AHandSendsThePageOnlyTheViewsItChanged)
{
    launch();
    auto flushedAfterHand = [&](int winner, int loser, int fan) {
        EXPECT_TRUE(playHand(winner, loser, fan));
        // The renderer reports the views sent in its last flush, keyed by view id, so this has to
        // be read straight after the hand and before anything else causes another flush.
        return driver().renderer()->lastFlushedChanges();
    };
    auto sent = [](const std::map<std::uint64_t, unsigned>& flushed, const auto& view) {
        return flushed.count(view->id()) > 0;
    };
    auto first = flushedAfterHand(0, 2, 4);
    EXPECT_TRUE(sent(first, counter().pickerView()));
    EXPECT_TRUE(sent(first, counter().btnUndo())); // enabled by the first hand
    EXPECT_FALSE(sent(first, counter().lblRules()));
    // The button is already enabled after the first hand; setting it to the same state again must
    // not count as a change.
    auto second = flushedAfterHand(1, 4, 3);
    EXPECT_TRUE(sent(second, counter().pickerView()));
    EXPECT_FALSE(sent(second, counter().btnUndo()));
    EXPECT_FALSE(sent(second, counter().lblRules()));
    EXPECT_FALSE(sent(second, counter().btnOtherFan()));
}

TEST_F(CounterHandTest, TheDealPassesOnlyWhenTheDealerDidNotWin)
{
    launch();
    auto& c = counter();
    // Both ways for the dealer to win come first, and neither may move the dealer, the wind or the
    // round.
    ASSERT_TRUE(playHand(0, 1, 2)); // the dealer by discard
    ASSERT_TRUE(playHand(0, 4, 2)); // the dealer by self-draw
    EXPECT_EQ((std::array {c.jong(), c.wind(), c.round()}), (std::array {0, 0, 0}));
    ASSERT_TRUE(playHand(2, 0, 1));
    EXPECT_EQ((std::array {c.jong(), c.wind(), c.round()}), (std::array {1, 0, 1}));
    // The row holds the state in force during the hand, not the advanced one.
    EXPECT_EQ(newestHand()->jong, 0);
    EXPECT_EQ(newestHand()->round, 0);
    // Dealer 1 loses to player 2, then dealer 2 loses to player 0, so the deal goes from 1 to 2 to
    // 3, and the round with it.
    ASSERT_TRUE(playHand(2, 3, 1));
    ASSERT_TRUE(playHand(0, 3, 1));
    EXPECT_EQ((std::array {c.jong(), c.wind(), c.round()}), (std::array {3, 0, 3}));
    // Passing from dealer 3 wraps the dealer and round to 0 and moves the wind to 1, while the row
    // for this hand keeps 3, 0, 3.
    ASSERT_TRUE(playHand(0, 4, 1));
    EXPECT_EQ((std::array {c.jong(), c.wind(), c.round()}), (std::array {0, 1, 0}));
    EXPECT_EQ(c.btnWind()->titleForState(ui::ControlState::Normal), "南");
    EXPECT_EQ(c.btnRound()->titleForState(ui::ControlState::Normal), "東");
    EXPECT_EQ((std::array {newestHand()->jong, newestHand()->wind, newestHand()->round}), (std::array {3, 0, 3}));
}

TEST_F(CounterHandTest, CancelLeavesEverythingButTheHandFields)
{
    launch();
    ASSERT_TRUE(playHand(1, 2, 5));
    const auto before = totals();
    // The last argument makes playHand cancel the alert instead of confirming it.
    ASSERT_TRUE(playHand(3, 4, 7, false));
    auto& c = counter();
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 1);
    EXPECT_EQ((std::array {c.jong(), c.round()}), (std::array {1, 1}));
    // The fields are filled when the fan is tapped, before the alert is answered, so a cancelled
    // hand still leaves them: 7 fan give 128 from each of three players, 384 in all.
    EXPECT_EQ((std::array {c.winIdx(), c.loserIdx(), c.multipler(), c.winScore(), c.loserScore()}),
              (std::array {3, 4, 7, 384, 128}));
}

// A fan with the players not chosen, or one player as winner and discarder,
// says what to choose; the hand is neither valued nor stored.
TEST_F(CounterHandTest, AnIncompleteOrContradictorySelectionSaysWhatIsMissing)
{
    launch();
    auto& c = counter();
    struct Case {
        int winner, loser;
        const char* says;
    };
    const Case cases[] = {
        {2, 2, "玩家丙不能同時食糊又出銃：請在出銃改選出銃的玩家（自摸就選「自摸」）。"},
        {-1, 1, "請在食糊選出食糊的玩家，然後按番數。"},
        {1, -1, "請在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。"},
        {-1, -1, "請先在食糊選出食糊的玩家，再在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。"},
    };
    for (const Case& test : cases) {
        // The index is set directly, not through the driver, because -1 means that no segment is
        // selected, and there is nothing to tap for that.
        c.segName()->setSelectedSegmentIndex(test.winner);
        c.segNameLoser()->setSelectedSegmentIndex(test.loser);
        ASSERT_TRUE(driver().tap(fanButton(9)));
        auto alert = driver().currentAlert();
        ASSERT_NE(alert, nullptr) << test.winner << "/" << test.loser;
        EXPECT_EQ(alert->message(), test.says);
        driver().answerAlert(0);
        // One dismissal has to be enough; a second alert offering the hand would show up here.
        EXPECT_EQ(driver().currentAlert(), nullptr);
        // The selection and the fan are recorded even though the hand is refused, but both scores
        // stay 0 since it was never valued.
        EXPECT_EQ((std::array {c.winIdx(), c.loserIdx(), c.multipler()}), (std::array {test.winner, test.loser, 9}));
        EXPECT_EQ((std::array {c.winScore(), c.loserScore()}), (std::array {0, 0}));
    }
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 0);
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
}

TEST_F(CounterHandTest, NamesAppearLiterallyInTheAlert)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Text that a format call or a markup parser would alter: a doubled percent sign must not
    // shrink to one, and the tags must come out as typed.
    const std::string names[4] = {"%d號", "%@", "100%%", "<b>🀄</b>"};
    for (int i = 0; i < 4; ++i)
        defaults.setString("name" + std::to_string(i), names[i]);
    defaults.synchronize();
    launch();
    EXPECT_EQ(ask(0, 1, 1), "%d號驘了2點，%@輸了2點");
    // Cancels the open alert so that the next ask() reads its own alert and not this one.
    driver().answerAlert(0);
    EXPECT_EQ(ask(3, 2, 2), "<b>🀄</b>驘了4點，100%%輸了4點");
    driver().answerAlert(0);
    EXPECT_EQ(ask(1, 4, 1), "%@驘了6點，其餘各輸了2點");
}

TEST_F(CounterHandTest, AFailingInsertRollsBackAndTheScreenShowsTheStore)
{
    launch();
    ASSERT_TRUE(playHand(1, 0, 3));
    const auto stored = totals();
    auto& c = counter();
    // SQLite runs the trigger before each insert into accuScore and aborts the statement, which
    // stands in for a store that cannot take the snapshot.
    database().executeUpdate("create trigger refuse before insert on accuScore begin select raise(abort, 'full'); end");
    LogCapture log;
    // playHand still reports success, because the alert was raised and confirmed; the refusal
    // comes afterwards, when the hand is stored.
    ASSERT_TRUE(playHand(2, 3, 6));
    EXPECT_EQ(totals(), stored);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1) << "no hand without its snapshot";
    EXPECT_EQ((std::array {c.jong(), c.round()}), (std::array {1, 1})) << "the refused hand does not pass the deal";
    int rolledBack = 0;
    // rfind with position 0 can match at the start of the line alone, so this counts the lines
    // that begin with the words. One refused hand must give exactly one.
    for (const auto& line : log.lines())
        rolledBack += line.rfind("write group rolled back", 0) == 0;
    EXPECT_EQ(rolledBack, 1);

    // A wheel turned by hand is read back too.
    int row = c.pickerView()->selectedRowInComponent(0);
    // Row - 50 would add 50 to player 0, but the same trigger refuses the snapshot, so the wheel
    // has to go back to the stored total.
    driver().turnWheel(*c.pickerView(), 0, row - 50);
    EXPECT_EQ(totals(), stored);

    database().executeUpdate("drop trigger refuse");
    // The very hand that was refused goes in once the trigger is gone, and now the deal passes
    // from 1 to 2.
    ASSERT_TRUE(playHand(2, 3, 6));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 2);
    EXPECT_EQ((std::array {c.jong(), c.round()}), (std::array {2, 2}));
}

TEST_F(CounterHandTest, AScoreRowRefusedRollsBackItsSnapshotToo)
{
    launch();
    // The other half of the pair is refused this time. Together with the test before, this shows
    // that neither table keeps a row when the other's is refused, whichever is written first.
    database().executeUpdate("create trigger refuse before insert on score begin select raise(abort, 'full'); end");
    ASSERT_TRUE(playHand(1, 4, 2));
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 0);
    EXPECT_EQ(counter().jong(), 0);
}

// Whatever refused it, a group of the store that rolled back is noted for
// the player's notice, and the screen shows what the store holds; the next
// group stored ends the notice.
TEST_F(CounterHandTest, EveryRolledBackGroupIsNotedForThePlayerAndTheScreenShowsTheStore)
{
    struct Case {
        const char* name;
        const char* trigger;
        std::function<void()> act;
    };
    // Each case pairs an action with a trigger on a statement that the action needs: an insert of
    // a hand, an insert of a snapshot, or a delete of the hands.
    const Case cases[] = {
        {"a hand", "create trigger refuse before insert on score begin select raise(abort, 'full'); end",
         [this] { playHand(2, 3, 6); }},
        {"a wheel turned by hand", "create trigger refuse before insert on accuScore begin select raise(abort, 'full'); end",
         [this] {
             auto& picker = *counter().pickerView();
             driver().turnWheel(picker, 0, picker.selectedRowInComponent(0) - 50);
         }},
        {"a reset", "create trigger refuse before delete on score begin select raise(abort, 'full'); end",
         [this] {
             ASSERT_TRUE(driver().tap(*counter().btnMenu()));
             ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
             ASSERT_TRUE(driver().answerAlert("是"));
         }},
    };
    launch();
    // The reset case depends on this hand too: SQLite triggers run per row, so a delete from an
    // empty score table would not fire the trigger.
    ASSERT_TRUE(playHand(1, 0, 3));
    // 3 fan: 8 points from the discarder, seat 0, to the winner, seat 1.
    const std::array<int, 4> stored {-8, 8, 0, 0};
    ASSERT_EQ(totals(), stored);
    EXPECT_FALSE(db::StoreRollbacks::newestRolledBack());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const unsigned long long before = db::StoreRollbacks::count();
        ASSERT_TRUE(database().executeUpdate(test.trigger));
        test.act();
        // Exactly one more: an action that split its writes over several groups, or tried again
        // after the refusal, would raise the count further.
        EXPECT_EQ(db::StoreRollbacks::count(), before + 1);
        EXPECT_TRUE(db::StoreRollbacks::newestRolledBack());
        EXPECT_EQ(totals(), stored);
        EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
        // The trigger has to go before the next case, which creates one under the same name.
        ASSERT_TRUE(database().executeUpdate("drop trigger refuse"));
    }

    // A group stored ends it; one refused in a file other than the store (a
    // backup being written) is that file's own failure.
    ASSERT_TRUE(playHand(2, 3, 1));
    EXPECT_FALSE(db::StoreRollbacks::newestRolledBack());
    const unsigned long long before = db::StoreRollbacks::count();
    db::Database other(documents().file("other.db"));
    ASSERT_TRUE(other.open());
    store::WriteGroup group(other);
    // The table does not exist, so the statement fails and commit() returns false, yet neither the
    // count nor the flag for the store may change.
    group.run("insert into missing values (1)");
    EXPECT_FALSE(group.commit());
    EXPECT_EQ(db::StoreRollbacks::count(), before);
    EXPECT_FALSE(db::StoreRollbacks::newestRolledBack());
}

} // namespace
