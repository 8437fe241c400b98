// Bad files in the documents directory: whatever a player's device holds,
// the app starts, answers a tap and never crashes, and the file's bytes stay
// as they were unless the store's own migration rule applies.
#include "app/ModelManager.h"
#include "counter/TilewiseViewController.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CounterFixture.h"
#include "support/CrashApp.h"
#include "support/CrashDriver.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Compared without printing the bytes when they differ.
::testing::AssertionResult holdsBytes(const std::string& path, const std::string& bytes)
{
    std::string now = readBytes(path);
    if (now == bytes)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " changed: " << bytes.size() << " bytes before, " << now.size()
                                         << " now";
}

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

const char* const kScoreTable = "create table score (player1 integer, player2 integer, player3 integer, player4 "
                                "integer, time double, gameId text, multipler integer, jong integer, wind integer, "
                                "round integer, winIdx integer, loserIdx integer)";
const char* const kOtherTables[] = {
    "create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, "
    "time double)",
    "create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)",
    "create table setting (scoreType integer)"};

class BadFiles : public CounterFixture {
protected:
    std::string storePath() { return documents().file("mahjong.db"); }

    // A store of the real layout with a few hands, written by the app itself.
    std::string storeWithHands()
    {
        launch();
        playHand(1, 0, 3);
        playHand(2, 4, 2);
        playHand(3, 1, 5);
        quit();
        return readBytes(storePath());
    }

    // The app lets go of the store, as at the end of a run.
    void quit() { counter().unloadView(); }

    // The tables of the real layout, made by the test, without the app's seed.
    db::Database& emptyTables()
    {
        db::Database& db = database();
        if (!db.isOpen())
            db.open();
        db.executeUpdate(kScoreTable);
        for (const char* sql : kOtherTables)
            db.executeUpdate(sql);
        return db;
    }

    void closeTestConnection() { database().close(); }

    // A player's taps still get answers: the dice, then the record list.
    void expectResponds()
    {
        auto& c = counter();
        ASSERT_TRUE(c.isViewLoaded());
        ASSERT_TRUE(driver().tap(*c.btnDice()));
        auto alert = driver().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "打骰點數");
        EXPECT_TRUE(driver().answerAlert("確認"));
        EXPECT_TRUE(driver().tap(*c.btnRecord()));
        if (c.recordViewControlClass() && c.recordViewControlClass()->isViewLoaded())
            c.recordViewControlClass()->view()->removeFromSuperview();
    }
};

struct BadStore {
    const char* what;
    std::function<std::string(const std::string& goodStore)> bytes;
};

} // namespace

// Each file is refused or read as far as it goes; none is rewritten by a
// start, a tap or a hand that the store cannot take.
TEST_F(BadFiles, StoresThatAreNoGoodDatabaseStayAsTheyAre)
{
    const std::string good = storeWithHands();
    ASSERT_GT(good.size(), 4096u * 3);
    const BadStore cases[] = {
        {"random bytes", [](const std::string&) { return randomBytes(16384, 3); }},
        {"a text file", [](const std::string&) { return std::string("players' notes, not a database\n"); }},
        {"a database header over random pages",
         [](const std::string& g) { return g.substr(0, 100) + randomBytes(g.size() - 100, 5); }},
        {"truncated inside the second page", [](const std::string& g) { return g.substr(0, 4096 + 1500); }},
        {"truncated inside the last page", [](const std::string& g) { return g.substr(0, g.size() - 1000); }},
        {"the first page only", [](const std::string& g) { return g.substr(0, 4096); }},
    };
    for (const BadStore& bad : cases) {
        SCOPED_TRACE(bad.what);
        const std::string bytes = bad.bytes(good);
        writeBytes(storePath(), bytes);
        launch();
        expectResponds();
        EXPECT_TRUE(holdsBytes(storePath(), bytes)) << "after the start";
        // Where the store takes a hand or refuses it, the screen shows what
        // it holds: a restart shows the same.
        playHand(0, 2, 4);
        driver().tap(*counter().btnWind());
        const std::array<int, 4> shown = totals();
        const int wind = counter().wind();
        quit();
        launch();
        expectResponds();
        EXPECT_EQ(totals(), shown);
        EXPECT_EQ(counter().wind(), wind);
        quit();
        EXPECT_TRUE(fs::exists(storePath()));
    }
}

TEST_F(BadFiles, AZeroLengthStoreBecomesAFreshOne)
{
    writeBytes(storePath(), "");
    launch();
    expectResponds();
    EXPECT_TRUE(playHand(0, 1, 2));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
}

TEST_F(BadFiles, AStoreThatIsADirectoryIsLeftAlone)
{
    fs::create_directory(storePath());
    writeBytes(storePath() + "/inside", "kept");
    LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("Could not open db."));
    expectResponds();
    playHand(0, 1, 2);
    driver().tap(*counter().btnRound());
    EXPECT_TRUE(fs::is_directory(storePath()));
    EXPECT_EQ(readBytes(storePath() + "/inside"), "kept");
}

// The app as nobody on the documents: failure bits, never a return into
// the test runner (this runs in a forked child).
int runAsNobody(const std::string& documents, const std::string& resources, uid_t nobody)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        return 64;
    ui::Resources::setDirectory(resources);
    CrashApp app(documents);
    if (!app.launched())
        return 32;
    TilewiseViewController& c = app.counter();
    backend::HeadlessDriver player;
    auto totals = [&c] { return std::array<int, 4>{c.getScore(0), c.getScore(1), c.getScore(2), c.getScore(3)}; };
    const std::array<int, 4> stored = totals();
    int failures = stored == std::array<int, 4>{} ? 1 : 0; // the stored totals are shown
    failures |= c.btnDice() && player.tap(*c.btnDice()) && player.answerAlert(0) ? 0 : 2;
    player.chooseSegment(*c.segName(), 0);
    player.chooseSegment(*c.segNameLoser(), 2);
    if (auto fan = c.view()->viewWithTag(4))
        player.tap(*fan);
    player.answerAlert("確定");
    failures |= totals() == stored ? 0 : 4; // the refused hand is not shown
    player.tap(*c.btnRecord());
    failures |= c.recordViewControlClass() && c.recordViewControlClass()->ar_histStr.size() == 3 ? 0 : 8;
    return failures;
}

// Root is stopped by no permission, so the app runs as nobody here, in a
// child process, on the test's folder handed to nobody, with a copy of the
// resources that nobody can read wherever the repository lives.
TEST_F(BadFiles, AReadOnlyStoreShowsWhatItHoldsAndIsNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const std::string good = storeWithHands();
    const uid_t nobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(documents().path()))
        ASSERT_EQ(::chown(entry.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(documents().path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(storePath().c_str(), 0444), 0);
    char pattern[] = "/tmp/tilewise-resources-XXXXXX";
    const std::string resources = ::mkdtemp(pattern);
    fs::copy(ui::Resources::directory(), resources, fs::copy_options::recursive);
    fs::permissions(resources, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);

    pid_t child = ::fork();
    if (child == 0)
        ::_exit(runAsNobody(documents().path(), resources, nobody));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::remove_all(resources);
    ASSERT_TRUE(WIFEXITED(status)) << "the app died as nobody, signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: totals not shown, 2: no answer to a tap, 4: a refused hand shown, "
                                         "8: hands not listed, 32: no launch, 64: could not become nobody";
    EXPECT_TRUE(holdsBytes(storePath(), good));
}

// Text where numbers belong, NULL everywhere, numbers far outside their
// ranges: read as 0 or skipped, never a crash, never rewritten by a start.
TEST_F(BadFiles, AScoreTableOfNonsenseIsReadWithoutACrash)
{
    db::Database& db = emptyTables();
    db.executeUpdate("insert into setting (scoreType) values ('half')");
    db.executeUpdate("insert into score values (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL)");
    db.executeUpdate("insert into score values ('a', 'b', 'c', 'd', 100.5, 'G', 'ten', 'east', 'x', 'y', 'one', "
                     "'two')");
    db.executeUpdate("insert into score values (1, -1, 0, 0, 101.5, 'G', 40, 9, -7, 2147483647, 0, 9)");
    db.executeUpdate("insert into score values (0, 0, 0, 0, 102.5, 'G', 2147483647, 3, 3, 3, 2, -2147483648)");
    db.executeUpdate("insert into score values (0, 0, 0, 0, 'later', X'00ff', -2147483648, 1, 1, 1, 1, 1)");
    db.executeUpdate("insert into accuScore values ('x', NULL, 2147483647, -2147483648, 'G', 103.5)");
    db.executeUpdate("insert into playerName values (NULL, NULL, 'b', NULL, 'd', NULL)");
    closeTestConnection();
    const std::string bytes = readBytes(storePath());

    launch();
    auto& c = counter();
    for (int v : {c.jong(), c.wind(), c.round()}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 3);
    }
    EXPECT_TRUE(c.scoreType() == 0 || c.scoreType() == 1);
    expectResponds();
    EXPECT_TRUE(holdsBytes(storePath(), bytes));

    // The list and the editor open on rows with out-of-range winners and losers.
    ASSERT_TRUE(driver().tap(*c.btnRecord()));
    auto& list = *c.recordViewControlClass();
    for (int row = 0; row < static_cast<int>(list.ar_histStr.size()); ++row) {
        auto path = ui::IndexPath::forRow(row, 0);
        ASSERT_TRUE(driver().swipeRow(*list.tvHist(), path));
        ASSERT_TRUE(driver().tapDeleteConfirmation(*list.tvHist(), path));
        ASSERT_TRUE(list.editRecordViewCtrl);
        list.editRecordViewCtrl->view()->removeFromSuperview();
    }
    list.view()->removeFromSuperview();
    EXPECT_TRUE(holdsBytes(storePath(), bytes));
    EXPECT_TRUE(playHand(0, 1, 2)) << "a hand can still be entered";
}

// No row: the load adds none and reads type 0. Several rows: the first
// decides. Either way the app runs, and a start does not rewrite the file.
TEST_F(BadFiles, ASettingTableWithNoRowOrSeveralRows)
{
    struct Case {
        const char* what;
        std::vector<int> rows;
        int type;
    };
    const Case cases[] = {{"no row", {}, 0}, {"1 then 0", {1, 0}, 1}, {"0 then 1 then 1", {0, 1, 1}, 0}};
    for (const Case& setting : cases) {
        SCOPED_TRACE(setting.what);
        fs::remove(storePath());
        db::Database& db = emptyTables();
        for (int type : setting.rows)
            db.executeUpdate("insert into setting (scoreType) values (?)", {type});
        closeTestConnection();
        const std::string bytes = readBytes(storePath());
        launch();
        EXPECT_EQ(counter().scoreType(), setting.type);
        expectResponds();
        EXPECT_TRUE(holdsBytes(storePath(), bytes));
        EXPECT_TRUE(playHand(1, 2, 6));
        quit();
    }
}

// A confirmed score type is a player's choice: it must outlive a restart
// even when the setting table came without its row.
TEST_F(BadFiles, AScoreTypeChosenOverASettingTableWithoutARowSurvivesARestart)
{
    emptyTables();
    closeTestConnection();
    launch();
    playHand(1, 0, 6);
    ASSERT_TRUE(driver().tap(*counter().btnMenu()));
    ASSERT_TRUE(driver().chooseActionSheetItem("設定"));
    auto& screen = *counter().settingViewController();
    ASSERT_TRUE(driver().chooseSegment(*screen.segScoreType(), 1));
    ASSERT_TRUE(driver().tap(*CrashDriver::controlWithAction(*screen.view(), "handleBtnOk")));
    ASSERT_EQ(counter().scoreType(), 1);
    const std::array<int, 4> shown = totals();
    relaunch();
    EXPECT_EQ(counter().scoreType(), 1) << "the type the player confirmed";
    EXPECT_EQ(totals(), shown);
}

// Whatever the preferences file holds, it reads as what it can and the app
// runs; a start does not rewrite it.
TEST_F(BadFiles, PreferencesThatAreNoGoodJson)
{
    const std::string cases[] = {
        randomBytes(2048, 9),
        "{\"name0\": \"阿明\", \"name1\": ",
        "[\"name0\", \"name1\"]",
        "{\"name0\": 5, \"name1\": null, \"name2\": [1, 2], \"name3\": {\"x\": 1}, \"isDivideChiMoScoreBy2\": "
        "\"yes\"}",
        "{\"isDivideChiMoScoreBy2\": 1e400, \"score0\": 99999999999999999999999}",
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"name0\": \"\\ud800\", \"name1\": \"a\\u0000b\"}",
    };
    int index = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        fs::remove(storePath());
        writeBytes(documents().file("preferences.json"), bytes);
        launch();
        expectResponds();
        EXPECT_TRUE(holdsBytes(documents().file("preferences.json"), bytes));
        EXPECT_TRUE(playHand(0, 4, 3)) << "a hand can be entered";
        quit();
    }
}
