// 換位 and 今晚: people change seats between hands and keep their points, and
// the evening's games settle by name with the fewest payments.
#include "counter/TilewiseViewController.h"
#include "games/Evening.h"
#include "games/EveningViewController.h"
#include "games/FinishedGameViewController.h"
#include "games/Stake.h"
#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "records/RecordViewControlClass.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

using Seats = std::array<int, 4>;

struct Marks {
    std::vector<std::string> winds;
    int red = -1;
    bool operator==(const Marks&) const = default;
};

class EveningTest : public CounterFixture {
protected:
    void setNames(std::array<const char*, 4> names)
    {
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        for (int i = 0; i < 4; ++i)
            defaults.setString("name" + std::to_string(i), names[static_cast<std::size_t>(i)]);
        defaults.synchronize();
    }
    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    // The seat-wind marks under the four columns, and the column in red.
    Marks marks()
    {
        Marks shown;
        for (int i = 0; i < 4; ++i) {
            auto label = std::dynamic_pointer_cast<ui::Label>(counter().view()->viewWithTag(1000 + i));
            if (!label)
                return {};
            shown.winds.push_back(label->text());
            if (label->textColor() == TilewiseViewController::dealerMarkColor())
                shown.red = i;
        }
        return shown;
    }
    std::string undoMessage()
    {
        EXPECT_TRUE(driver().tap(*counter().btnUndo()));
        auto alert = driver().currentAlert();
        return alert ? alert->message() : "";
    }
    std::vector<std::string> recordLines()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        auto& list = *counter().recordViewControlClass();
        std::vector<std::string> lines = list.ar_histStr;
        list.view()->removeFromSuperview();
        return lines;
    }
    games::EveningViewController& openEvening()
    {
        EXPECT_TRUE(driver().tap(*counter().btnMenu()));
        EXPECT_TRUE(driver().chooseActionSheetItem("今晚"));
        return dynamic_cast<games::EveningViewController&>(*counter().gameScreen());
    }
};

TEST_F(EveningTest, ChangingSeatsKeepsEveryTotalAndTheDealGoesOnAtTheNewSeats)
{
    setNames({"阿珍", "阿強", "阿明", "阿芳"});
    launch();
    // 阿珍 deals; 阿強 wins 8 from her, so the deal passes to 阿強 (東圈南局).
    ASSERT_TRUE(playHand(1, 0, 3));
    ASSERT_EQ(totals(), (std::array<int, 4> {-8, 8, 0, 0}));
    ASSERT_EQ(counter().jong(), 1);

    // 阿芳 takes 東 at the dealer's seat (seat 1), 阿明 南 (seat 2), 阿珍 西
    // (seat 3), 阿強 北 (seat 0).
    ASSERT_TRUE(changeSeats({3, 2, 0}));
    EXPECT_EQ(counter().seats(), (Seats {3, 0, 2, 1}));
    EXPECT_EQ(counter().jong(), 3);
    EXPECT_EQ(counter().round(), 1);
    EXPECT_EQ(counter().wind(), 0);
    EXPECT_EQ(totals(), (std::array<int, 4> {-8, 8, 0, 0}));
    EXPECT_EQ(marks(), (Marks {{"西", "北", "南", "東"}, 3}));

    // 阿珍 self-draws 2 fan: 4 from each. The dealer 阿芳 lost, so the deal
    // goes to the next seat, 阿明's (in name order it would have gone to 阿珍).
    ASSERT_TRUE(playHand(0, 4, 2));
    EXPECT_EQ(totals(), (std::array<int, 4> {4, 4, -4, -4}));
    EXPECT_EQ(counter().jong(), 2);
    EXPECT_EQ(counter().round(), 2);
    EXPECT_EQ(marks(), (Marks {{"南", "西", "東", "北"}, 2}));
    // The hand is stored by the players' own indices, with its dealer 阿芳.
    db::ResultSet rs = database().executeQuery("SELECT * FROM score WHERE multipler >= 0 ORDER BY time DESC");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("winIdx"), 0);
    EXPECT_EQ(rs.intForColumn("loserIdx"), 4);
    EXPECT_EQ(rs.intForColumn("jong"), 3);
    rs.close();

    const std::vector<std::string> lines = recordLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "換位：東 阿芳、南 阿明、西 阿珍、北 阿強");
    // The 換位 has nothing for the editor to correct.
    {
        ASSERT_TRUE(driver().tap(*counter().btnRecord()));
        auto& list = *counter().recordViewControlClass();
        EXPECT_TRUE(list.canEditRowAtIndexPath(*list.tvHist(), {0, 0}));
        EXPECT_FALSE(list.canEditRowAtIndexPath(*list.tvHist(), {0, 1}));
        list.view()->removeFromSuperview();
    }

    // A restart sits everyone where they were.
    relaunch();
    EXPECT_EQ(counter().seats(), (Seats {3, 0, 2, 1}));
    EXPECT_EQ(counter().jong(), 2);
    EXPECT_EQ(marks(), (Marks {{"南", "西", "東", "北"}, 2}));
    EXPECT_EQ(totals(), (std::array<int, 4> {4, 4, -4, -4}));

    // 復原 takes back the hand, then the 換位: the deal stays at its seat, so
    // 阿強 deals again in name order.
    EXPECT_EQ(undoMessage(), "復原最後一局？阿珍自摸，2番，12點。");
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(totals(), (std::array<int, 4> {-8, 8, 0, 0}));
    EXPECT_EQ(counter().jong(), 3);
    EXPECT_EQ(undoMessage(), "復原最後的換位？東 阿芳、南 阿明、西 阿珍、北 阿強");
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(counter().seats(), (Seats {0, 1, 2, 3}));
    EXPECT_EQ(counter().jong(), 1);
    EXPECT_EQ(marks(), (Marks {{"北", "東", "南", "西"}, 1}));
    EXPECT_EQ(totals(), (std::array<int, 4> {-8, 8, 0, 0}));
    relaunch();
    EXPECT_EQ(counter().seats(), (Seats {0, 1, 2, 3}));
    EXPECT_EQ(counter().jong(), 1);
    EXPECT_EQ(recordLines().size(), 1u);
}

TEST_F(EveningTest, ADrawOfTheWindsSeatsEveryoneOnceAndWhoeverDrewEastDeals)
{
    setNames({"阿珍", "阿強", "阿明", "阿芳"});
    launch();
    int draws = 0;
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("換位"));
        ASSERT_TRUE(driver().chooseActionSheetItem("抽位（隨機抽風位）"));
        auto alert = driver().currentAlert();
        ASSERT_TRUE(alert);
        std::smatch m;
        const std::string message = alert->message();
        ASSERT_TRUE(std::regex_search(message, m, std::regex("^東 (\\S+)、南 (\\S+)、西 (\\S+)、北 (\\S+?)。")))
            << message;
        std::vector<std::string> drawn {m[1], m[2], m[3], m[4]};
        std::vector<std::string> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::string> everyone {"阿珍", "阿強", "阿明", "阿芳"};
        std::sort(everyone.begin(), everyone.end());
        ASSERT_EQ(sorted, everyone) << message;
        ASSERT_TRUE(driver().answerAlert("確定"));
        ++draws;
        const std::array<std::string, 4> names {"阿珍", "阿強", "阿明", "阿芳"};
        EXPECT_EQ(names[static_cast<std::size_t>(counter().jong())], drawn[0]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(marks().winds[static_cast<std::size_t>(i)],
                      std::string(drawn[0] == names[static_cast<std::size_t>(i)] ? "東"
                                  : drawn[1] == names[static_cast<std::size_t>(i)] ? "南"
                                  : drawn[2] == names[static_cast<std::size_t>(i)] ? "西" : "北"));
    }
    EXPECT_EQ(draws, 8);

    // The game ends with its seatings: the archive lists each 換位 among the
    // hands, and the new game sits in name order with 玩家 0 dealing.
    const int dealer = counter().jong();
    ASSERT_TRUE(playHand((dealer + 1) % 4, dealer, 1));
    const std::string ended = counter().gameId();
    reset();
    EXPECT_EQ(counter().seats(), (Seats {0, 1, 2, 3}));
    EXPECT_EQ(counter().jong(), 0);
    EXPECT_EQ(marks(), (Marks {{"東", "南", "西", "北"}, 0}));
    auto game = games::finishedGame(database(), ended);
    ASSERT_TRUE(game);
    auto shown = std::make_shared<games::FinishedGameViewController>(counter().db(), *game);
    shown->view();
    const auto& lines = shown->handLines();
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(lines[i].rfind("換位：東 ", 0), 0u) << lines[i];
    EXPECT_NE(lines[8].find("食胡"), std::string::npos) << lines[8];
}

// Three games of one evening with five people: 阿芳 leaves after the second
// and 小美 sits in for the third, everyone at different seats in each game.
class EveningSettleTest : public EveningTest {
protected:
    void playEvening()
    {
        setNames({"阿珍", "阿強", "阿明", "阿芳"});
        launch();
        // $0.5 a point, carried from game to game with the rules.
        ASSERT_TRUE(games::storeStake(database(),
                                      games::currentGame(database(), counter().gameId(), {}, 0, 0), 500));
        relaunch();
        // Game 1: 阿珍 +8 from 阿強; 阿明 self-draws 2 fan (+12, 4 from each).
        ASSERT_TRUE(playHand(0, 1, 3));
        ASSERT_TRUE(playHand(2, 4, 2));
        ASSERT_EQ(totals(), (std::array<int, 4> {4, -12, 12, -4}));
        reset();
        // Game 2: 阿明 wins 16 from 阿芳.
        setNames({"阿芳", "阿珍", "阿強", "阿明"});
        relaunch();
        ASSERT_TRUE(playHand(3, 0, 4));
        ASSERT_EQ(totals(), (std::array<int, 4> {-16, 0, 0, 16}));
        reset();
        // Game 3, in play: 小美 +2 from 阿明; 阿強 self-draws 1 fan (+6, 2 from each).
        setNames({"阿強", "阿明", "阿珍", "小美"});
        relaunch();
        ASSERT_TRUE(playHand(3, 1, 1));
        ASSERT_TRUE(playHand(0, 4, 1));
        ASSERT_EQ(totals(), (std::array<int, 4> {6, -4, -2, 0}));
    }
    games::GameSummary inPlay()
    {
        return games::currentGame(database(), counter().gameId(), {"阿強", "阿明", "阿珍", "小美"}, 0,
                                  games::currentStake(database(), counter().gameId()));
    }
    std::vector<std::pair<std::string, long long>> pointsOf(const games::Evening& evening)
    {
        std::vector<std::pair<std::string, long long>> points;
        for (const auto& person : evening.people)
            points.emplace_back(person.name, person.points);
        return points;
    }
};

TEST_F(EveningSettleTest, TonightSettlesByNameAtTheStakeWithTheFewestPayments)
{
    playEvening();
    auto& screen = openEvening();
    // 阿珍 4 + 0 - 2 = 2, 阿強 -12 + 0 + 6 = -6, 阿明 12 + 16 - 4 = 24,
    // 阿芳 -4 - 16 = -20, 小美 0; at $0.5: $1, -$3, $12, -$10, $0.
    EXPECT_EQ(screen.personLines(), (std::vector<std::string> {"阿珍　+2點　$1", "阿強　-6點　-$3", "阿明　+24點　$12",
                                                                "阿芳　-20點　-$10", "小美　0點　$0"}));
    // 阿芳 owes most and pays 阿明, who is owed most; 阿強's $3 covers the
    // rest of 阿明's $2 and 阿珍's $1. No pair cancels, so three payments.
    EXPECT_EQ(screen.transferLines(),
              (std::vector<std::string> {"阿芳 → 阿明 $10", "阿強 → 阿明 $2", "阿強 → 阿珍 $1"}));
    EXPECT_EQ(screen.transfersHeader(), "找數（每點 $0.5）");
    EXPECT_TRUE(std::regex_match(screen.gamesLine(), std::regex("\\d+/\\d+ \\d\\d:\\d\\d 起 · 共 3 局（含進行中）")))
        << screen.gamesLine();
    // The table shows the same lines.
    auto table = std::dynamic_pointer_cast<ui::TableView>(screen.view()->subviews().at(1));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
}

TEST_F(EveningSettleTest, TonightIsTheLastTwelveHoursOrSinceANewEveningAcrossMidnight)
{
    playEvening();
    foundation::setTimeZoneForTesting("Asia/Hong_Kong");
    // 2027-01-01 02:30 in Hong Kong (UTC+8) is 2026-12-31 18:30 UTC.
    const double now = 1798741800;
    const double hour = 3600;
    // Game 1 ended at 22:10 on the 31st, game 2 at 00:40 on the 1st; an
    // afternoon game (阿珍 +100 from 阿芳) ended at 14:00, 12.5 hours before.
    db::ResultSet games = database().executeQuery("SELECT gameId FROM finishedGame ORDER BY time");
    std::vector<std::string> ids;
    while (games.next())
        ids.push_back(games.stringForColumn("gameId").value_or(""));
    games.close();
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(database().executeUpdate("update finishedGame set time = ? where gameId = ?",
                                         {now - 4 * hour - 20 * 60, ids[0]}));
    ASSERT_TRUE(database().executeUpdate("update finishedGame set time = ? where gameId = ?",
                                         {now - 1 * hour - 50 * 60, ids[1]}));
    ASSERT_TRUE(database().executeUpdate(
        "insert into finishedGame (gameId, time, player1, player2, player3, player4, total1, total2, total3, total4, "
        "scoreType, stake, rules) values ('AFTERNOON', ?, '阿珍', '阿芳', '阿強', '阿明', 100, -100, 0, 0, 0, 500, '')",
        {now - 12.5 * hour}));

    const std::vector<std::pair<std::string, long long>> all {
        {"阿珍", 2}, {"阿強", -6}, {"阿明", 24}, {"阿芳", -20}, {"小美", 0}};
    foundation::UserDefaults::standardUserDefaults().removeObjectForKey(games::kEveningStartKey);
    games::Evening evening = games::valueEvening(database(), inPlay(), now);
    EXPECT_EQ(evening.since, now - 12 * hour);
    EXPECT_EQ(evening.finishedGames, 2);
    EXPECT_EQ(pointsOf(evening), all);

    // 新的一晚 at 23:30 leaves game 1 out: 阿珍 0 - 2, 阿強 0 + 6, 阿明 16 - 4, 阿芳 -16.
    games::startNewEvening(now - 3 * hour);
    evening = games::valueEvening(database(), inPlay(), now);
    EXPECT_EQ(evening.finishedGames, 1);
    EXPECT_EQ(pointsOf(evening), (std::vector<std::pair<std::string, long long>> {
                                     {"阿芳", -16}, {"阿珍", -2}, {"阿強", 6}, {"阿明", 12}, {"小美", 0}}));
    // Even an evening started long ago counts from its start: the afternoon too.
    games::startNewEvening(now - 13 * hour);
    evening = games::valueEvening(database(), inPlay(), now);
    EXPECT_EQ(evening.finishedGames, 3);
    EXPECT_EQ(evening.people.front().name, "阿珍");
    EXPECT_EQ(evening.people.front().points, 102);
    foundation::setTimeZoneForTesting(nullptr);

    // 新的一晚 from the menu: only the game in play is tonight's.
    ASSERT_TRUE(driver().tap(*counter().btnMenu()));
    ASSERT_TRUE(driver().chooseActionSheetItem("新的一晚"));
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_LE(std::fabs(games::eveningStart(foundation::dateNow()) - foundation::dateNow()), 2.0);
    auto& screen = openEvening();
    EXPECT_EQ(screen.personLines(), (std::vector<std::string> {"阿強　+6點　$3", "阿明　-4點　-$2", "阿珍　-2點　-$1",
                                                                "小美　0點　$0"}));
    EXPECT_EQ(screen.transferLines(), (std::vector<std::string> {"阿明 → 阿強 $2", "阿珍 → 阿強 $1"}));
}

} // namespace
