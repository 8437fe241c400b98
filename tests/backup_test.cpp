// A backup the player owns: one file with the whole store and the
// preferences, and a restore that checks a file before it touches anything.
#include "counter/TilewiseViewController.h"
#include "games/Backup.h"
#include "games/FinishedGamesViewController.h"
#include "platform/db/Database.h"
#include "platform/foundation/FileTransfer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "records/RecordViewControlClass.h"
#include "support/CounterFixture.h"
#include "support/FileBytes.h"
#include "support/ViewSearch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>

namespace {

class BackupTest : public CounterFixture {
protected:
    void SetUp() override { foundation::clearSavedFilesForTesting(); }

    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    games::FinishedGamesViewController& openFinishedGames()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        auto& list = *counter().recordViewControlClass();
        EXPECT_TRUE(driver().tap(*buttonTitled(*list.view(), "往績")));
        return dynamic_cast<games::FinishedGamesViewController&>(*list.gameScreen);
    }
    // Saves a backup through the screen and keeps its file in the documents.
    std::string backUp()
    {
        auto& screen = openFinishedGames();
        EXPECT_TRUE(driver().tap(*buttonTitled(*screen.view(), "備份")));
        EXPECT_TRUE(driver().answerAlert("確定"));
        EXPECT_EQ(foundation::savedFilesForTesting().size(), 1u);
        std::string path = documents().file("saved.sqlite");
        writeBytes(path, foundation::savedFilesForTesting().back().bytes);
        screen.view()->removeFromSuperview();
        counter().recordViewControlClass()->view()->removeFromSuperview();
        return path;
    }
    // Picks `path` on the finished games screen: the alert that follows.
    std::shared_ptr<ui::AlertView> pick(const std::string& path)
    {
        auto& screen = openFinishedGames();
        EXPECT_TRUE(driver().tap(*buttonTitled(*screen.view(), "還原")));
        EXPECT_TRUE(foundation::isChoosingFileForTesting());
        foundation::deliverChosenFileForTesting(path);
        return driver().currentAlert();
    }
    std::string storeBytes() { return readBytes(documents().file("mahjong.db")); }
    // A database file of the test's own, made by `sql`.
    std::string databaseFile(const std::string& name, std::initializer_list<const char*> sql)
    {
        std::string path = documents().file(name);
        db::Database file(path);
        file.open();
        for (const char* statement : sql)
            file.executeUpdate(statement);
        file.close();
        return path;
    }
};

TEST_F(BackupTest, ABackupRestoredBringsBackEveryGameNamesAndTheGameInPlay)
{
    foundation::UserDefaults::standardUserDefaults().setString("name0", "阿明");
    foundation::UserDefaults::standardUserDefaults().synchronize();
    launch();
    ASSERT_TRUE(playHand(0, 2, 3)); // 阿明 8 from 玩家丙
    reset();
    ASSERT_TRUE(playHand(1, 4, 2)); // 玩家乙 self-draws 2 fan: 4 each
    ASSERT_TRUE(playHand(3, 1, 1)); // 玩家丁 2 from 玩家乙
    const std::string game = counter().gameId();
    ASSERT_EQ(totals(), (std::array<int, 4> {-4, 10, -4, -2}));

    std::string backup = backUp();
    EXPECT_TRUE(std::regex_match(foundation::savedFilesForTesting()[0].fileName,
                                 std::regex("tilewise-\\d{8}-\\d{4}\\.sqlite")));
    EXPECT_EQ(foundation::savedFilesForTesting()[0].mimeType, "application/vnd.sqlite3");

    // The evening goes on and the names change; then the backup comes back.
    reset();
    ASSERT_TRUE(playHand(2, 0, 5));
    foundation::UserDefaults::standardUserDefaults().setString("name0", "阿強");
    relaunch();

    auto alert = pick(backup);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "還原備份");
    EXPECT_EQ(alert->message(), "以這個備份取代裝置上的所有紀錄？備份內有 2 手牌及 1 局往績；目前的紀錄會被取代。");
    ASSERT_TRUE(driver().answerAlert("是"));

    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array<int, 4> {-4, 10, -4, -2}));
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "阿明");
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedGame"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedScore WHERE multipler = 3 AND winIdx = 0"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE name = 'backupPreference'"), 0);
    EXPECT_FALSE(counter().recordViewControlClass() && counter().recordViewControlClass()->view()->superview())
        << "the counter screen shows the restored game";

    // And the restored game goes on where it stopped.
    ASSERT_TRUE(playHand(0, 1, 1));
    EXPECT_EQ(totals(), (std::array<int, 4> {-2, 8, -4, -2}));
    relaunch();
    EXPECT_EQ(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array<int, 4> {-2, 8, -4, -2}));
}

TEST_F(BackupTest, BadFilesAreRefusedWithTheirReasonAndTheStoreStaysAsItWas)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    reset();
    ASSERT_TRUE(playHand(1, 4, 2));
    std::string good = readBytes(backUp());

    std::mt19937 noise(14);
    auto noiseOf = [&noise](std::size_t size) {
        std::string bytes(size, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(noise());
        return bytes;
    };
    writeBytes(documents().file("empty.sqlite"), "");
    writeBytes(documents().file("text.sqlite"), "time,wind,round\n1,東,東\n");
    writeBytes(documents().file("noise.sqlite"), noiseOf(100u * 1024 * 1024));
    writeBytes(documents().file("cut.sqlite"), good.substr(0, 3000));
    writeBytes(documents().file("half.sqlite"), good.substr(0, good.size() / 2 / 4096 * 4096));
    writeBytes(documents().file("headed-noise.sqlite"), good.substr(0, 100) + noiseOf(good.size() - 100));
    std::string otherApp = databaseFile("other.sqlite", {"create table notes (x text)", "insert into notes values ('a')"});
    std::string oldLayout = databaseFile("layout.sqlite", {
        "create table score (player1 integer, player2 integer, player3 integer, time double)",
        "create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)",
        "create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)",
        "create table setting (scoreType integer)", "insert into setting values (0)"});
    writeBytes(documents().file("insane.sqlite"), good);
    databaseFile("insane.sqlite", {"update setting set scoreType = 7"});
    writeBytes(documents().file("insane-hand.sqlite"), good);
    databaseFile("insane-hand.sqlite", {"update score set jong = 9"});

    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.sqlite", "檔案是空的。"},
        {"text.sqlite", "這不是 Tilewise 的備份檔：檔案不是資料庫。"},
        {"noise.sqlite", "檔案太大，不是 Tilewise 的備份。"},
        {"cut.sqlite", "備份檔不完整，可能只下載或複製了一部分。"},
        {"half.sqlite", "備份檔不完整，可能只下載或複製了一部分。"},
        {"headed-noise.sqlite", "備份檔已損壞。"},
        {"other.sqlite", "備份檔的資料表不是 Tilewise 的格式。"},
        {"layout.sqlite", "備份檔的資料表不是 Tilewise 的格式。"},
        {"insane.sqlite", "備份檔內的紀錄不合理。"},
        {"insane-hand.sqlite", "備份檔內的紀錄不合理。"},
        {"missing.sqlite", "未能讀取所選的檔案。"},
    };
    const std::string before = storeBytes();
    const auto shown = totals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto alert = pick(documents().file(c.file));
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "未能還原");
        EXPECT_EQ(alert->message(), std::string(c.reason) + "裝置上的紀錄沒有改變。");
        ASSERT_TRUE(driver().answerAlert("確定"));
        EXPECT_TRUE(storeBytes() == before) << "the store changed";
        EXPECT_EQ(totals(), shown);
        counter().recordViewControlClass()->gameScreen->view()->removeFromSuperview();
        counter().recordViewControlClass()->view()->removeFromSuperview();
    }

    // A good file answered "否" changes nothing either.
    writeBytes(documents().file("good.sqlite"), good);
    auto alert = pick(documents().file("good.sqlite"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "還原備份");
    ASSERT_TRUE(driver().answerAlert("否"));
    EXPECT_TRUE(storeBytes() == before);
}

// The names come back as the backup knew them, defaults included, whether
// the restore ends at once or the app stopped right after the swap and the
// next start finishes it.
TEST_F(BackupTest, TheBackupsNamesComeBackEvenWhenTheRestoreStoppedAfterItsSwap)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    std::string backup = backUp();
    quit();
    foundation::UserDefaults::standardUserDefaults().setString("name0", "阿強");
    foundation::UserDefaults::standardUserDefaults().synchronize();
    launch();
    ASSERT_EQ(counter().segName()->titleForSegmentAtIndex(0), "阿強");
    ASSERT_TRUE(pick(backup));
    ASSERT_TRUE(driver().answerAlert("是"));
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "玩家甲");

    // The swapped store still carries the preferences when the app stops
    // before setting them.
    quit();
    {
        db::Database store(documents().file("mahjong.db"));
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.executeUpdate("create table backupPreference (key text, value)"));
        ASSERT_TRUE(store.executeUpdate("insert into backupPreference values ('name0', '玩家甲'), ('name1', '玩家乙'), "
                                        "('name2', '阿芳'), ('name3', '玩家丁')"));
    }
    launch();
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(2), "阿芳");
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "玩家甲");
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM sqlite_master WHERE name = 'backupPreference'"), 0);
    EXPECT_EQ(totals(), (std::array<int, 4> {8, 0, -8, 0}));
}

} // namespace
