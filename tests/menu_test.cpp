// The counter screen's menu, the reset, the dice, the banner and the two page
// links.
#include "ads/BuildSettings.h"
#include "counter/TilewiseViewController.h"
#include "platform/ads/BannerView.h"
#include "platform/backend/HeadlessRenderer.h"
#include "platform/db/Database.h"
#include "platform/foundation/Random.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "store/SchemaPreparation.h"
#include "support/CounterFixture.h"
#include "support/RectPrinting.h"
#include "support/TempResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kOldGame = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
const std::string kOtherGame = "12345678-90AB-CDEF-1234-567890ABCDEF";
const std::string kLikePage = "https://www.facebook.com/plugins/like.php?href=www.facebook.com/tilewise.app";
const std::string kMobilePage = "https://m.facebook.com/tilewise.app";

// The four seat marks as shown. red is the index of the one label in the dealer colour, -1 when
// there is none and 99 when several have it. seats() returns a default Seats when a label is
// missing or has neither colour, so a comparison with a real set of marks fails.
struct Seats {
    std::vector<std::string> texts;
    int red = -1;
    bool operator==(const Seats&) const = default;
};

class MenuTest : public CounterFixture {
protected:
    // Two games' hands and snapshots; the old game's newest hand was won by
    // player 2 on a discard with player 1 dealing in the second wind.
    void storeGames()
    {
        // The rows go in before launch(), so the tables have to be created here first.
        store::prepareSchema(database());
        storeRow(kOtherGame, 10, 0, 1, 3, 0, 0);
        // The hand at time 30 is the newest, and the tests rely on a launch resuming its game,
        // kOldGame, and not kOtherGame.
        storeRow(kOldGame, 20, 1, 2, 5, 1, 1);
        storeRow(kOldGame, 30, 2, 0, 4, 1, 1);
        for (auto [game, time] : {std::pair {kOtherGame, 11.0}, std::pair {kOldGame, 31.0}})
            database().executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values "
                                     "(?, ?, ?, ?, ?, ?)",
                                     {-16, 48, 0, -32, game, time});
    }
    void storeRow(const std::string& game, double time, int winner, int loser, int fan, int jong, int wind)
    {
        // The point columns stay 0, since the totals come with the snapshots. jong is bound twice,
        // to jong and to round, so the old game's newest hand has round 1, which the rollback test
        // needs to differ from a fresh game's 0.
        database().executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, "
                                 "jong, wind, round, winIdx, loserIdx) values (0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 {time, game, fan, jong, wind, jong, winner, loser});
    }
    std::vector<std::string> menuItems()
    {
        // With no sheet open this gives an empty list, so a comparison fails without a null sheet
        // being dereferenced.
        auto sheet = driver().currentActionSheet();
        return sheet ? sheet->buttonTitles() : std::vector<std::string> {};
    }
    void chooseFromMenu(const std::string& item)
    {
        EXPECT_TRUE(driver().tap(*counter().btnMenu()));
        EXPECT_TRUE(driver().chooseActionSheetItem(item));
    }
    void answerReset(const std::string& answer)
    {
        chooseFromMenu("重置");
        auto alert = driver().currentAlert();
        // ASSERT_TRUE returns from this helper only. The calling test records the failure and runs
        // on.
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "重置");
        EXPECT_EQ(alert->message(), "清除分數？");
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string> {"否", "是"}));
        EXPECT_TRUE(driver().answerAlert(answer));
    }
    Seats seats()
    {
        Seats shown;
        for (int i = 0; i < 4; ++i) {
            auto label = std::dynamic_pointer_cast<ui::Label>(counter().view()->viewWithTag(1000 + i));
            if (!label)
                return {};
            shown.texts.push_back(label->text());
            // The first label in the dealer colour sets its index and a further one sets 99: marks
            // 1 and 3 in that colour give 1, then 99, which equals no seat.
            if (label->textColor() == TilewiseViewController::dealerMarkColor())
                shown.red = shown.red < 0 ? i : 99;
            else if (!(label->textColor() == TilewiseViewController::seatMarkColor()))
                return {};
        }
        return shown;
    }
    std::string windTitle() { return counter().btnWind()->titleForState(ui::ControlState::Normal); }
    std::string roundTitle() { return counter().btnRound()->titleForState(ui::ControlState::Normal); }
    int scoreRows() { return countRows("SELECT count(*) AS n FROM score"); }
    int snapshotRows() { return countRows("SELECT count(*) AS n FROM accuScore"); }

    // Pairs the controller's own numbers with the titles and marks drawn from them, so one
    // comparison catches either going out of step. The members are held by value, so a Shown taken
    // before relaunch() can still be compared after the controller is gone.
    struct Shown {
        std::string gameId;
        int wind, round, jong;
        std::string windTitle, roundTitle;
        Seats seats;
        std::array<int, 4> totals;
        bool operator==(const Shown&) const = default;
    };
    Shown shown()
    {
        auto& c = counter();
        return {c.gameId(), c.wind(), c.round(), c.jong(), windTitle(), roundTitle(), seats(), totals()};
    }
};

TEST_F(MenuTest, OffersFourItemsInOrderAndCancelDoesNothing)
{
    launch();
    EXPECT_TRUE(driver().tap(*counter().btnMenu()));
    auto sheet = driver().currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "");
    EXPECT_EQ(menuItems(), (std::vector<std::string> {"設定", "Facebook", "重置", "取消"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_TRUE(driver().chooseActionSheetItem("取消"));
    EXPECT_EQ(ui::Application::shared().topModal(), nullptr);
    EXPECT_TRUE(driver().renderer()->openedURLs().empty());
    // Looking for a settings controller shows that the cancel item was not taken for 設定.
    EXPECT_FALSE(counter().settingViewController());
}

TEST_F(MenuTest, TheLikeButtonAndTheMenuItemOpenTheirOwnAddresses)
{
    launch();
    EXPECT_TRUE(driver().tap(*counter().btnFacebook()));
    chooseFromMenu("Facebook");
    // The list keeps the order of opening: the button's address first, then the menu item's.
    EXPECT_EQ(driver().renderer()->openedURLs(), (std::vector<std::string> {kLikePage, kMobilePage}));
}

TEST_F(MenuTest, ResetLeavesOnlyTheNewGamesMarker)
{
    storeGames();
    launch();
    ASSERT_EQ(counter().gameId(), kOldGame);
    // The old totals must differ from zero here, or the zero totals after the reset would prove
    // nothing.
    ASSERT_NE(totals(), (std::array<int, 4> {0, 0, 0, 0}));
    // Both selectors get a choice first, so that the -1 checked below shows the reset clearing
    // them.
    driver().chooseSegment(*counter().segName(), 2);
    driver().chooseSegment(*counter().segNameLoser(), 4);
    // Capturing starts before the reset, because the new identifier is expected in the log.
    LogCapture log;

    answerReset("是");

    // A copy: the relaunch below destroys the controller that holds the identifier.
    const std::string game = counter().gameId();
    EXPECT_NE(game, kOldGame);
    EXPECT_TRUE(std::regex_match(game, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    EXPECT_TRUE(log.contains(game));
    // Three hands and two snapshots of two games were stored. One row remains, so the other game's
    // rows go as well.
    EXPECT_EQ(scoreRows(), 1);
    EXPECT_EQ(snapshotRows(), 0);
    // The marker is a row with multipler -1 and no winner or loser, which tells it from a played
    // hand, whose multipler is its fan.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE gameId = '" + game + "' AND multipler = -1 AND "
                        "player1 = 0 AND player2 = 0 AND player3 = 0 AND player4 = 0 AND jong = 0 AND wind = 0 AND "
                        "round = 0 AND winIdx IS NULL AND loserIdx IS NULL"),
              1);
    EXPECT_EQ(shown(), (Shown {game, 0, 0, 0, "東", "東", {{"東", "南", "西", "北"}, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(counter().segName()->selectedSegmentIndex(), -1);
    EXPECT_EQ(counter().segNameLoser()->selectedSegmentIndex(), -1);
    EXPECT_EQ(counter().segNameLoser()->titleForSegmentAtIndex(4), "自摸");

    // With the snapshots gone, the marker is the one row in score and accuScore that carries the
    // new identifier. The restart has to find the game through it, or the screen would not come
    // back the same.
    relaunch();
    EXPECT_EQ(shown(), (Shown {game, 0, 0, 0, "東", "東", {{"東", "南", "西", "北"}, 0}, {0, 0, 0, 0}}));
}

// Each alert and sheet is answered by what it is, not by its title: an alert
// the screen did not ask with (a newer one, or one that only shares a title)
// neither ends the game nor stores or takes back a hand.
TEST_F(MenuTest, OnlyTheScreensOwnAlertsAndSheetsAct)
{
    launch();
    ASSERT_TRUE(playHand(0, 1, 3));
    const std::string game = counter().gameId();
    const std::array<int, 4> played {8, -8, 0, 0};
    ASSERT_EQ(totals(), played);
    const int scores = scoreRows(), snapshots = snapshotRows();
    for (const char* title : {"新提示", "重置", "點數", "流局", "詐糊", "復原"}) {
        SCOPED_TRACE(title);
        // The counter is passed as the delegate, so the answer does reach the screen. It must then
        // tell this alert from its own although five of the six titles are ones it uses itself.
        ui::AlertView::create(title, "？", &counter(), "取消", std::string("確定"))->show();
        ASSERT_TRUE(driver().answerAlert(1));
        EXPECT_FALSE(ui::Application::shared().topModal());
        EXPECT_EQ(counter().gameId(), game);
        EXPECT_EQ(totals(), played);
        // The row counts are checked beside the totals because a stored draw, for example, would
        // leave the totals as they are.
        EXPECT_EQ(scoreRows(), scores);
        EXPECT_EQ(snapshotRows(), snapshots);
    }
    for (const char* item : {"重置", "設定", "13番"}) {
        SCOPED_TRACE(item);
        // The same check for sheets: these items carry titles that the screen's own sheets use,
        // and choosing 設定 here must not open the settings.
        ui::ActionSheet::create("", &counter(), std::string("取消"), std::nullopt, {item})->showInView(*counter().view());
        ASSERT_TRUE(driver().chooseActionSheetItem(item));
        EXPECT_FALSE(ui::Application::shared().topModal());
        EXPECT_FALSE(counter().settingViewController());
    }

    // The screen's own reset alert still ends the game.
    answerReset("是");
    EXPECT_NE(counter().gameId(), game);
    EXPECT_EQ(totals(), (std::array<int, 4> {0, 0, 0, 0}));
}

TEST_F(MenuTest, AnsweringNoOrDismissingTheDiceChangesNothing)
{
    storeGames();
    launch();
    Shown before = shown();
    answerReset("否");
    EXPECT_TRUE(driver().tap(*counter().btnDice()));
    EXPECT_TRUE(driver().answerAlert("確認"));
    EXPECT_EQ(ui::Application::shared().topModal(), nullptr);
    EXPECT_EQ(shown(), before);
    // storeGames() wrote three hands and two snapshots over both games.
    EXPECT_EQ(scoreRows(), 3);
    EXPECT_EQ(snapshotRows(), 2);
}

// A refused statement anywhere in the reset's group keeps every row, and the
// screen shows the old game again as a load resumes it.
class ResetRollbackTest : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ResetRollbackTest, ARefusedStatementKeepsTheOldGame)
{
    storeGames();
    launch();
    Shown resumed = shown();
    ASSERT_EQ(resumed.gameId, kOldGame);
    // A reset game starts at round 0, so a resumed round other than 0 lets the comparison below
    // tell the old game from a new one.
    ASSERT_NE(resumed.round, 0);
    // The parameter completes the statement, as in CREATE TRIGGER refuse BEFORE DELETE ON score
    // BEGIN ... END. RAISE(ABORT) undoes the refused statement alone and leaves the transaction
    // open, so rows deleted earlier in the group return only through a rollback.
    ASSERT_TRUE(database().executeUpdate(std::string("CREATE TRIGGER refuse ") + GetParam() +
                                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    answerReset("是");

    EXPECT_EQ(scoreRows(), 3);
    EXPECT_EQ(snapshotRows(), 2);
    EXPECT_EQ(shown(), resumed);
    // The first comparison covers the running screen. This one covers what the database kept, as
    // the controller is built again from it.
    relaunch();
    EXPECT_EQ(shown(), resumed) << "what a restart resumes";
}

// SQLite triggers fire once per row, so the delete cases refuse only because storeGames() has
// filled both tables. The insert case refuses the new game's marker.
INSTANTIATE_TEST_SUITE_P(EachStatement, ResetRollbackTest,
                         ::testing::Values("BEFORE DELETE ON score", "BEFORE DELETE ON accuScore",
                                           "BEFORE INSERT ON score"));

struct Dice {
    int a, b, c;
};

// Works out the roll the screen should show for a seed, by drawing three values in order and
// mapping each to 1 to 6: a random value of 17 gives 17 % 6 + 1 = 6. It uses up the generator's
// values, so a caller must seed again before tapping the dice button.
Dice rollAfterSeed(unsigned seed)
{
    foundation::seedRandom(seed);
    auto die = [] { return static_cast<int>(foundation::randomValue() % 6) + 1; };
    int a = die();
    int b = die();
    return {a, b, die()};
}

TEST_F(MenuTest, DiceMessageNamesThreeValuesTheirTotalAndRemainder)
{
    launch();
    // Looks for a seed whose dice total 12, to cover a remainder of 0. Seeds start at 1, so 0 can
    // stand for not found, and the loop ends at the first hit.
    unsigned twelve = 0;
    for (unsigned seed = 1; !twelve && seed < 10000; ++seed) {
        Dice d = rollAfterSeed(seed);
        if (d.a + d.b + d.c == 12)
            twelve = seed;
    }
    ASSERT_NE(twelve, 0u);
    for (unsigned seed : {7u, 42u, 2024u, twelve}) {
        Dice d = rollAfterSeed(seed);
        int total = d.a + d.b + d.c;
        // Dice of 3, 5 and 6 give "3, 5, 6. 共14點, 除四餘2", as 14 % 4 is 2.
        std::string expected = std::to_string(d.a) + ", " + std::to_string(d.b) + ", " + std::to_string(d.c) +
            ". 共" + std::to_string(total) + "點, 除四餘" + std::to_string(total % 4);
        // Seeding again makes the tap draw the same three values as rollAfterSeed(). A further
        // draw in between would shift them.
        foundation::seedRandom(seed);
        EXPECT_TRUE(driver().tap(*counter().btnDice()));
        auto alert = driver().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "打骰點數");
        EXPECT_EQ(alert->message(), expected);
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string> {"確認"}));
        // Checks the ranges without the test's own arithmetic: three dice total 3 to 18 and the
        // remainder is 0 to 3.
        EXPECT_TRUE(std::regex_match(alert->message(), std::regex("[1-6], [1-6], [1-6]\\. 共([3-9]|1[0-8])點, 除四餘[0-3]")));
        driver().answerAlert(0);
    }
    foundation::seedRandom(twelve);
    driver().tap(*counter().btnDice());
    EXPECT_NE(driver().currentAlert()->message().find("共12點, 除四餘0"), std::string::npos);
    driver().answerAlert(0);
}

TEST_F(MenuTest, TheBannerLiesAlongTheFootAboveEverythingElse)
{
    launch();
    auto view = counter().view();
    // The banner's expected frame holds for this view height, so the height is checked first.
    ASSERT_EQ(view->frame().height(), 460);
    auto banner = counter().bannerView_();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->frame(), ui::Rect(0, 411, 320, 50));
    // Later subviews are drawn over earlier ones, so the last place means on top.
    EXPECT_EQ(view->subviews().back(), banner);
    EXPECT_EQ(banner->adUnitID(), "tilewise-banner");
    EXPECT_EQ(banner->rootViewController(), &counter());
    EXPECT_TRUE(banner->isLoaded());
}

TEST_F(MenuTest, NoBannerWhenTheStoreCannotOpen)
{
    // A directory in the database's place makes the open fail. It has to be there before launch().
    std::filesystem::create_directories(documents().file("mahjong.db"));
    LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("Could not open db."));
    EXPECT_FALSE(counter().bannerView_());
    // Checks the view's direct children too, in case a banner was added without being kept in the
    // controller.
    for (const auto& child : counter().view()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<ads::BannerView>(child));
}

TEST(BuildSettingsTest, ReadsKeyValueLinesOfTheResourcesConfig)
{
    EXPECT_EQ(BuildSettings::adUnitID(), "tilewise-banner");
    EXPECT_EQ(BuildSettings::likePageURL(), kLikePage);
    EXPECT_EQ(BuildSettings::mobilePageURL(), kMobilePage);

    TempResources resources;
    // One line for each case of the parser: a comment, blanks and a carriage return around a
    // value, an empty line, a line without an equals sign, and a value that contains one.
    resources.writeFile("config", "# comment=ignored\n  adUnitID = spaced \r\n\nnoEquals\nlikePageURL=https://a?b=c\n");
    // This key was read above with another value, so the settings must follow the resources in
    // force and not keep the first answer.
    EXPECT_EQ(BuildSettings::adUnitID(), "spaced");
    // The line splits at its first equals sign, so the one inside the value stays.
    EXPECT_EQ(BuildSettings::likePageURL(), "https://a?b=c");
    EXPECT_EQ(BuildSettings::valueForKey("# comment"), "");
    // Capturing starts after the lookup of the comment key, so the one line counted belongs to the
    // missing mobilePageURL.
    LogCapture log;
    EXPECT_EQ(BuildSettings::mobilePageURL(), "");
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
