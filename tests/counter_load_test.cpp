// The counter screen's load: a first start, the resumption of each kind of
// newest row, the store's bad inputs, and unload then load.
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "store/SchemaPreparation.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

namespace {

// Checks what the load makes of the store and the preferences it finds. Most tests put files, rows
// or names in place first, then call launch() or relaunch() and read the screen through
// dealerView() and totals(). Rows written by storeRow() and storeSnapshot() carry explicit times,
// because resumption goes by the newest time and not by the order of insertion. Stores that cannot
// be used share one helper, which taps through the screen and then compares the file byte for
// byte.
const std::string kGame = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

// The two indices are optional because state rows and the reset's marker store null there; a plain
// 0 would name player 0.
struct StoredRow {
    int jong, wind, round;
    std::optional<int> winIdx, loserIdx;
    int multipler;
};

// What the screen shows of the dealer, the wind and the position.
struct DealerView {
    int jong, wind, round;
    std::string windTitle, roundTitle;
    // A vector, not an array of four: after a failed load there are no seat labels, and an empty
    // list then says so. redLabel is -1 in that case.
    std::vector<std::string> labels;
    int redLabel;
    bool operator==(const DealerView&) const = default;
};

// Called by GoogleTest when two views differ; it has to remain in the namespace of DealerView to
// be found.
void PrintTo(const DealerView& v, std::ostream* os)
{
    *os << "jong " << v.jong << " wind " << v.wind << " round " << v.round << " titles " << v.windTitle << "/"
        << v.roundTitle << " labels";
    for (const auto& l : v.labels)
        *os << " " << l;
    *os << " red " << v.redLabel;
}

// Binary mode keeps the bytes as they are, which the comparisons of whole store files rely on. A
// file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are written before the app is launched.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class CounterLoadTest : public CounterFixture {
protected:
    // Has to come before storeRow() or storeSnapshot() when the app has not yet run on this store,
    // as they insert into tables that must exist.
    void prepareStore() { store::prepareSchema(database()); }

    // Point changes are zero, since these rows matter for the dealer, wind and round alone. The
    // bound values follow the order of the named columns, so a change to one list needs the same
    // change in the other.
    void storeRow(const StoredRow& row, double time)
    {
        database().executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, "
                                 "jong, wind, round, winIdx, loserIdx) values (0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 {time, kGame, row.multipler, row.jong, row.wind, row.round, row.winIdx,
                                  row.loserIdx});
    }

    void storeSnapshot(const std::string& game, std::array<int, 4> t, double time)
    {
        database().executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values "
                                 "(?, ?, ?, ?, ?, ?)",
                                 {t[0], t[1], t[2], t[3], game, time});
    }

    DealerView dealerView()
    {
        auto& c = counter();
        DealerView v {c.jong(), c.wind(), c.round(), c.btnWind()->titleForState(ui::ControlState::Normal),
                      c.btnRound()->titleForState(ui::ControlState::Normal), {}, -1};
        for (int i = 0; i < 4; ++i) {
            auto label = std::dynamic_pointer_cast<ui::Label>(c.view()->viewWithTag(1000 + i));
            // A missing label is skipped, not treated as a failure, so that this can also describe
            // the screen after a load that gave up early.
            if (!label)
                continue;
            v.labels.push_back(label->text());
            if (label->textColor() == TilewiseViewController::dealerMarkColor())
                v.redLabel = i;
        }
        return v;
    }

    std::string documentsBytes(const std::string& name) { return readFile(documents().file(name)); }

    // A store file the app cannot use: the player is given no wheels to count
    // on and no hand is offered, and whatever is tapped, the file stays as it
    // was, for a backup or a repair to find.
    void expectNoCountingAndTheFileKept(const std::string& bytes)
    {
        // Created before the launch, because the line it looks for is logged during the load.
        LogCapture log;
        launch();
        auto& c = counter();
        EXPECT_TRUE(log.contains("Could not open db."));
        EXPECT_EQ(c.pickerView()->numberOfComponents(), 0) << "no wheels";
        EXPECT_EQ(c.view()->viewWithTag(1000), nullptr) << "no seat winds";
        EXPECT_FALSE(playHand(0, 4, 2)) << "no alert offers a hand that nothing could store";
        EXPECT_TRUE(driver().tap(*c.btnWind()));
        EXPECT_TRUE(driver().tap(*c.btnRound()));
        // Both buttons accept the taps, yet wind and round stay at 0 and no label appears.
        EXPECT_EQ(dealerView(), (DealerView {0, 0, 0, "東", "東", {}, -1}));
        // A reload and a restart are two more chances to touch the file, so the bytes are compared
        // after both.
        reloadView();
        relaunch();
        EXPECT_EQ(counter().pickerView()->numberOfComponents(), 0) << "after a restart";
        EXPECT_EQ(documentsBytes("mahjong.db"), bytes);
    }
};

TEST_F(CounterLoadTest, FirstStartShowsANewGameAtZero)
{
    LogCapture log;
    launch();
    auto& c = counter();
    EXPECT_EQ(c.numPlayers(), 4);
    EXPECT_EQ(c.gameId().size(), 36u);
    EXPECT_TRUE(log.contains("gened. " + c.gameId()));
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i) {
        // Row 12288 is the middle of 24577 rows and stands for 0, leaving 12288 rows on either
        // side. That is just enough for the largest single win, three times 4096.
        EXPECT_EQ(c.pickerView()->selectedRowInComponent(i), 12288);
        EXPECT_EQ(c.pickerView()->numberOfRowsInComponent(i), 24577);
        EXPECT_EQ(c.pickerView()->titleForRow(12288, i), "0");
    }
    EXPECT_EQ(dealerView(), (DealerView {0, 0, 0, "東", "東", {"東", "南", "西", "北"}, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM playerName"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 0);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 0);
    // Start-up itself writes nothing to the preferences.
    EXPECT_FALSE(std::filesystem::exists(documents().file("preferences.json")));

    const std::string firstGame = c.gameId();
    relaunch();
    // The first start adds one row to playerName, and a second start must not add another.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM playerName"), 1);
    EXPECT_NE(counter().gameId(), firstGame) << "still no row: a new game";
}

TEST_F(CounterLoadTest, SegmentsCarryTheNamesRule)
{
    struct Case {
        std::vector<std::optional<std::string>> stored;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{}, {"玩家甲", "玩家乙", "玩家丙", "玩家丁"}},
        {{"阿明", "", "%d%@", "🀄<b>"}, {"阿明", "", "%d%@", "🀄<b>"}},
        {{"阿明", "阿芳"}, {"阿明", "阿芳", "玩家丙", "玩家丁"}},
    };
    for (const auto& test : cases) {
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        for (int i = 0; i < 4; ++i) {
            std::string key = "name" + std::to_string(i);
            // The index is checked first because a case may list fewer than four names. A seat
            // without one has its key removed, so a name from the case before cannot linger.
            if (i < static_cast<int>(test.stored.size()) && test.stored[i])
                defaults.setString(key, *test.stored[i]);
            else
                defaults.removeObjectForKey(key);
        }
        defaults.synchronize();
        relaunch();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(i), test.shown[i]);
            EXPECT_EQ(counter().segNameLoser()->titleForSegmentAtIndex(i), test.shown[i]);
        }
        // The loser's control has a fifth segment for the self-draw, which does not come from the
        // names.
        EXPECT_EQ(counter().segNameLoser()->titleForSegmentAtIndex(4), "自摸");
    }
}

TEST_F(CounterLoadTest, ResumesEachKindOfNewestRow)
{
    const std::vector<std::string> fromDealer0 = {"東", "南", "西", "北"};
    struct Case {
        const char* what;
        StoredRow newest;
        DealerView shown;
    };
    // A row keeps the state during its hand, so the load has to work out the next one. Dealer 1
    // with winner 2 gives dealer 2 and round 2; dealer 1 with winner 1 stays. Leaving round 3
    // resets dealer and round to 0 and raises the wind, and from wind 3 that goes back to 0. A
    // state row has no winner and is taken unchanged.
    const Case cases[] = {
        {"a non-dealer's discard win passes the deal", {1, 0, 1, 2, 0, 3},
         {2, 0, 2, "東", "西", {"西", "北", "東", "南"}, 2}},
        {"a dealer's discard win keeps it", {1, 0, 1, 1, 3, 3}, {1, 0, 1, "東", "南", {"北", "東", "南", "西"}, 1}},
        {"a dealer's self-draw keeps it", {1, 0, 1, 1, 4, 5}, {1, 0, 1, "東", "南", {"北", "東", "南", "西"}, 1}},
        {"the reset's marker", {0, 0, 0, std::nullopt, std::nullopt, -1}, {0, 0, 0, "東", "東", fromDealer0, 0}},
        {"a state row is taken as stored", {2, 1, 2, std::nullopt, std::nullopt, -1},
         {2, 1, 2, "南", "西", {"西", "北", "東", "南"}, 2}},
        {"the fourth round wraps the wind", {3, 0, 3, 0, 1, 2}, {0, 1, 0, "南", "東", fromDealer0, 0}},
        {"the last wind wraps to the first", {3, 3, 3, 2, 4, 1}, {0, 0, 0, "東", "東", fromDealer0, 0}},
    };
    prepareStore();
    double time = 1.7e9;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // An older hand goes in ahead of each case's row, and the rows of earlier cases remain.
        // The rising time is what makes the tested row the newest.
        storeRow({0, 0, 0, 1, 2, 1}, time++);
        storeRow(test.newest, time++);
        LogCapture log;
        relaunch();
        EXPECT_EQ(dealerView(), test.shown);
        EXPECT_EQ(counter().gameId(), kGame);
        // The log shows 0 for a null index, hence value_or(0); the screen, by contrast, must treat
        // that row as having no winner.
        EXPECT_TRUE(log.contains("loaded. " + kGame + " " + std::to_string(test.newest.winIdx.value_or(0)) + " " +
                                 std::to_string(test.newest.loserIdx.value_or(0)) + " " +
                                 std::to_string(test.newest.multipler)));
    }
}

TEST_F(CounterLoadTest, RestoresTheNewestSnapshotOfTheResumedGame)
{
    prepareStore();
    // This row decides which game is resumed; the snapshots are then looked up for that game.
    storeRow({0, 0, 0, 1, 0, 3}, 100.0);
    storeSnapshot(kGame, {24, -8, -8, -8}, 300.0);
    // Inserted after the newer one, so that taking the last inserted row instead of the latest
    // time would give the wrong totals.
    storeSnapshot(kGame, {1, 2, 3, -6}, 200.0);
    // The latest snapshot of them all, but of another game, so it must be ignored.
    storeSnapshot("OTHER", {9, 9, 9, -27}, 400.0);
    launch();
    EXPECT_EQ(totals(), (std::array {24, -8, -8, -8}));
}

TEST_F(CounterLoadTest, WheelsTurnedBeforeTheFirstHandKeepTheirGame)
{
    launch();
    const std::string game = counter().gameId();
    int row = counter().pickerView()->selectedRowInComponent(2);
    // Seven rows up adds 7 to player 2. No hand has been played, so the game's identifier can come
    // back only from what this turn stored.
    ASSERT_TRUE(driver().turnWheel(*counter().pickerView(), 2, row - 7));
    relaunch();
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array {0, 0, 7, 0}));
}

TEST_F(CounterLoadTest, StampsStayAfterTheNewestStoredTimeWhenTheClockIsBehind)
{
    prepareStore();
    // A year ahead of the clock. A hand stamped with the current time would sort behind these rows
    // and be lost to the next start.
    const double future = foundation::dateNow() + 86400.0 * 365;
    storeRow({0, 0, 0, 1, 0, 3}, future);
    storeSnapshot(kGame, {0, 0, 0, 0}, future + 1.0);
    launch();
    ASSERT_TRUE(playHand(1, 2, 3));
    db::ResultSet rs = database().executeQuery("SELECT max(time) AS t FROM score");
    ASSERT_TRUE(rs.next());
    const double handTime = rs.doubleForColumn("t");
    rs.close();
    // The newest stored time is the snapshot's, future + 1, not the score row's. The hand must be
    // later than both, by a microsecond or more.
    EXPECT_GE(handTime, future + 1.0 + 1e-6);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE winIdx = 1 AND loserIdx = 2"), 1);
    // The hand is the newest row, so the restart resumes it.
    relaunch();
    // Dealer 1 alone would not prove it, since the older row also leads to dealer 1; the totals
    // do, because the older snapshot held zeros.
    EXPECT_EQ(counter().jong(), 1);
    EXPECT_EQ(totals(), (std::array {0, 8, -8, 0}));
}

TEST_F(CounterLoadTest, AnAbsentDocumentsDirectoryIsCreated)
{
    // Several levels are absent at once, so creating the last folder alone would not be enough.
    const std::string nested = documents().file("not/yet/there");
    foundation::setDocumentsDirectory(nested);
    launch();
    EXPECT_EQ(counter().numPlayers(), 4);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/mahjong.db"));
    EXPECT_TRUE(playHand(2, 1, 1));
}

TEST_F(CounterLoadTest, ADocumentsDirectoryThatCannotExistEndsTheLoadQuietly)
{
    writeFile(documents().file("plain"), "a file, not a folder");
    // A path below a regular file cannot be created as a folder, so the store has nowhere to be
    // opened.
    foundation::setDocumentsDirectory(documents().file("plain") + "/inner");
    LogCapture log;
    launch();
    auto& c = counter();
    EXPECT_TRUE(log.contains("Could not open db."));
    // The load stops before it sets the number of players, the seat labels, the wheels or the
    // banner.
    EXPECT_EQ(c.numPlayers(), 0);
    EXPECT_EQ(c.view()->viewWithTag(1000), nullptr);
    EXPECT_EQ(c.pickerView()->numberOfComponents(), 0);
    EXPECT_EQ(c.bannerView_(), nullptr);
    EXPECT_EQ(c.segName()->titleForSegmentAtIndex(0), "玩家甲") << "as the layout gave it";
    // The buttons still answer, and nothing is written or fails.
    EXPECT_TRUE(driver().tap(*c.btnWind()));
    EXPECT_TRUE(driver().tap(*c.btnRound()));
    // A complete selection, so the absence of an alert after the fan button comes from the missing
    // store and not from a missing choice.
    driver().chooseSegment(*c.segName(), 0);
    driver().chooseSegment(*c.segNameLoser(), 1);
    driver().tap(fanButton(3));
    EXPECT_EQ(driver().currentAlert(), nullptr);
    EXPECT_EQ(c.wind(), 0);
    EXPECT_EQ(c.round(), 0);
}

TEST_F(CounterLoadTest, AFileThatIsNotADatabaseIsLeftUntouched)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(8192, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    writeFile(documents().file("mahjong.db"), bytes);
    expectNoCountingAndTheFileKept(bytes);
}

TEST_F(CounterLoadTest, AnEmptyFileBecomesAFreshStore)
{
    writeFile(documents().file("mahjong.db"), "");
    launch();
    EXPECT_EQ(counter().numPlayers(), 4);
    // A hand that goes all the way through shows that the load built the tables and did not merely
    // open the file.
    EXPECT_TRUE(playHand(0, 1, 1));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM setting"), 1);
}

TEST_F(CounterLoadTest, ATruncatedStoreIsNeitherCountedOnNorWrittenTo)
{
    launch();
    // Winner and discarder are neighbouring seats and so never the same, and the fan runs from 1
    // to 12 over and over. The many rows are there to make the file grow past the size asserted
    // below.
    for (int i = 0; i < 200; ++i)
        playHand(i % 4, (i + 1) % 4, 1 + i % 12);
    // The app is shut down before the file is read, so the copy is taken from a store no longer in
    // use.
    quit();
    const std::string full = documentsBytes("mahjong.db");
    ASSERT_GT(full.size(), 8192u);
    // The first half keeps the start of the file, so it still looks like a database when opened,
    // unlike the random bytes; the damage lies in what is cut off.
    const std::string half = full.substr(0, full.size() / 2);
    writeFile(documents().file("mahjong.db"), half);
    expectNoCountingAndTheFileKept(half);
}

TEST_F(CounterLoadTest, AnOutdatedScoreTableIsReplacedAndTheOtherTablesKept)
{
    // Lacks player4, gameId and the columns for the dealer and the winner, so a hand could not be
    // stored in it.
    database().executeUpdate("create table score (player1 integer, player2 integer, Player3 integer, time double)");
    database().executeUpdate("insert into score values (1, 2, 3, 4.0)");
    database().executeUpdate("create table accuScore (player1 integer, player2 integer, player3 integer, player4 "
                             "integer, gameId text, time double)");
    storeSnapshot(kGame, {1, -1, 0, 0}, 5.0);
    launch();
    // The old row goes with its table, while the snapshot in accuScore has to survive the same
    // start.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 0);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 1);
    EXPECT_TRUE(playHand(1, 0, 2));
    // The query names loserIdx, a column the old table did not have, so it also shows that the new
    // table is in place.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE loserIdx = 0"), 1);
}

TEST_F(CounterLoadTest, CorruptPreferencesReadAsEmpty)
{
    // The text breaks off inside an array, so it cannot be parsed as JSON. The load goes on with
    // the default names, and a hand can still be stored.
    writeFile(documents().file("preferences.json"), "{\"name0\": [tr");
    launch();
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "玩家甲");
    EXPECT_TRUE(playHand(0, 2, 4));
}

TEST_F(CounterLoadTest, UnloadThenLoadGivesWhatAFreshStartGives)
{
    launch();
    playHand(1, 0, 3);
    playHand(2, 4, 6);
    // The newest score row is now a state row and the newest snapshot will be the wheel's, so the
    // resumption has to join a row and a snapshot that come from different actions.
    driver().tap(*counter().btnWind());
    int row = counter().pickerView()->selectedRowInComponent(3);
    // A higher row is a lower total, so this takes 11 points from player 3.
    driver().turnWheel(*counter().pickerView(), 3, row + 11);
    const std::string game = counter().gameId();
    const DealerView live = dealerView();
    const auto liveTotals = totals();

    reloadView();
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(dealerView(), live);
    EXPECT_EQ(totals(), liveTotals);
    // The wheels must have their full range again after the unload, not just the right totals.
    EXPECT_EQ(counter().pickerView()->numberOfRowsInComponent(0), 24577);

    relaunch();
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(dealerView(), live);
    EXPECT_EQ(totals(), liveTotals);
}

TEST_F(CounterLoadTest, OnlyPortraitOrientations)
{
    launch();
    using O = ui::InterfaceOrientation;
    EXPECT_TRUE(counter().shouldAutorotateToInterfaceOrientation(O::Portrait));
    EXPECT_TRUE(counter().shouldAutorotateToInterfaceOrientation(O::PortraitUpsideDown));
    EXPECT_FALSE(counter().shouldAutorotateToInterfaceOrientation(O::LandscapeLeft));
    EXPECT_FALSE(counter().shouldAutorotateToInterfaceOrientation(O::LandscapeRight));
}

TEST_F(CounterLoadTest, GameIdentifiersAreUpperCaseUuids)
{
    const std::string id = TilewiseViewController::generateUuidString();
    ASSERT_EQ(id.size(), 36u);
    // The usual grouping of 8, 4, 4, 4 and 12 digits puts the hyphens at 8, 13, 18 and 23; 32
    // digits and 4 hyphens make the 36 characters. Lower-case letters are refused.
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(id[i], '-');
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F')) << id;
    }
    // Two calls in a row must differ, since the identifier is what keeps one game's rows apart
    // from another's.
    EXPECT_NE(TilewiseViewController::generateUuidString(), id);
}

} // namespace
