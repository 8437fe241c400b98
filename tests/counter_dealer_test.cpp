// The dealer, the prevailing wind and the position: the two buttons, their
// state rows, and a restart that resumes exactly what live play showed.
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "records/RecordViewControlClass.h"
#include "scoring/Common.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Screen {
    int jong, wind, round;
    std::string windTitle, roundTitle;
    std::array<std::string, 4> labels;
    int red;
    std::array<int, 4> totals;
    bool operator==(const Screen&) const = default;
};

void PrintTo(const Screen& s, std::ostream* os)
{
    *os << "jong " << s.jong << " wind " << s.wind << " round " << s.round << " [" << s.windTitle << s.roundTitle
        << "] labels " << s.labels[0] << s.labels[1] << s.labels[2] << s.labels[3] << " red " << s.red << " totals "
        << s.totals[0] << "," << s.totals[1] << "," << s.totals[2] << "," << s.totals[3];
}

class CounterDealerTest : public CounterFixture {
protected:
    Screen screen()
    {
        auto& c = counter();
        Screen s {c.jong(), c.wind(), c.round(), c.btnWind()->titleForState(ui::ControlState::Normal),
                  c.btnRound()->titleForState(ui::ControlState::Normal), {}, -1, totals()};
        for (int i = 0; i < 4; ++i) {
            auto& label = dynamic_cast<ui::Label&>(*c.view()->viewWithTag(1000 + i));
            s.labels[static_cast<std::size_t>(i)] = label.text();
            if (label.textColor() == TilewiseViewController::dealerMarkColor())
                s.red = i;
        }
        return s;
    }
    void tapWind() { ASSERT_TRUE(driver().tap(*counter().btnWind())); }
    void tapRound() { ASSERT_TRUE(driver().tap(*counter().btnRound())); }
};

TEST_F(CounterDealerTest, TheWindButtonMovesOnlyTheWindAndStoresAStateRow)
{
    launch();
    ASSERT_TRUE(playHand(1, 0, 3));
    const Screen before = screen();
    tapWind();
    Screen after = screen();
    EXPECT_EQ(after.wind, 1);
    EXPECT_EQ(after.windTitle, "南");
    after.wind = before.wind;
    after.windTitle = before.windTitle;
    EXPECT_EQ(after, before) << "dealer, position, labels and totals stay";
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE multipler = -1 AND winIdx IS NULL AND loserIdx IS "
                        "NULL AND player1 = 0 AND player2 = 0 AND player3 = 0 AND player4 = 0 AND jong = 1 AND "
                        "wind = 1 AND round = 1"),
              1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 2);
    EXPECT_EQ(newestSnapshotTotals(), before.totals);
    // The hand fields stay those of the last hand.
    EXPECT_EQ((std::array {counter().winIdx(), counter().loserIdx(), counter().multipler()}), (std::array {1, 0, 3}));
}

TEST_F(CounterDealerTest, TheRoundButtonAlwaysPassesTheDeal)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3)); // the dealer won: no advance
    tapRound();
    EXPECT_EQ(screen(), (Screen {1, 0, 1, "東", "南", {"北", "東", "南", "西"}, 1, {8, 0, -8, 0}}));
    EXPECT_EQ(counter().winIdx(), -1);
    tapRound();
    tapRound();
    tapRound();
    EXPECT_EQ(screen(), (Screen {0, 1, 0, "南", "東", {"東", "南", "西", "北"}, 0, {8, 0, -8, 0}}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE multipler = -1 AND winIdx IS NULL"), 4);
}

// Each kind of step, played live and then resumed by an unload and load and
// by a restart of the app: the screen is the same.
TEST_F(CounterDealerTest, ARestartResumesWhatLivePlayShowed)
{
    struct Step {
        const char* what;
        std::function<void()> play;
    };
    const Step steps[] = {
        {"a non-dealer's discard win", [this] { playHand(2, 3, 4); }},
        {"the dealer's discard win", [this] { playHand(counter().jong(), (counter().jong() + 2) % 4, 5); }},
        {"the dealer's self-draw", [this] { playHand(counter().jong(), 4, 2); }},
        {"a non-dealer's self-draw", [this] { playHand((counter().jong() + 1) % 4, 4, 6); }},
        {"the wind button", [this] { tapWind(); }},
        {"the round button", [this] { tapRound(); }},
        {"the round button after a dealer's win",
         [this] {
             playHand(counter().jong(), 4, 1);
             tapRound();
         }},
        {"a wheel turned by hand", [this] {
             int row = counter().pickerView()->selectedRowInComponent(1);
             driver().turnWheel(*counter().pickerView(), 1, row - 3);
         }},
    };
    launch();
    // Twice round the table, so that the passes cross a wind's wrap.
    for (int lap = 0; lap < 3; ++lap) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.what) + ", lap " + std::to_string(lap));
            step.play();
            ASSERT_EQ(driver().currentAlert(), nullptr);
            const Screen live = screen();
            reloadView();
            EXPECT_EQ(screen(), live) << "after unload and load";
            relaunch();
            EXPECT_EQ(screen(), live) << "after a restart";
        }
    }
    EXPECT_GE(counter().wind(), 1) << "the laps crossed a wrap";
}

TEST_F(CounterDealerTest, StateRowsAreNeitherListedNorCountedAsHands)
{
    launch();
    ASSERT_TRUE(playHand(1, 2, 2));
    tapWind();
    tapRound();
    // The one hand: 2 fan, 4 points from player 2 to player 1.
    const std::array<int, 4> oneHand {0, 4, -4, 0};
    EXPECT_EQ(totals(), oneHand);
    EXPECT_EQ(Common::calcAccuScore(database(), counter().gameId(), 0), oneHand) << "rebuilt from the rows";
    ASSERT_TRUE(driver().tap(*counter().btnRecord()));
    ui::TableView& list = *counter().recordViewControlClass()->tvHist();
    ASSERT_EQ(list.numberOfRowsInSection(0), 1);
    EXPECT_EQ(driver().cellAt(list, ui::IndexPath::forRow(0, 0))->detailTextLabel()->text(),
              "玩家乙食胡，玩家丙出銃，2番，4點。");
}

} // namespace

// A screen reader hears which button it is, not a lone wind: the names follow
// every change of the titles.
TEST_F(CounterDealerTest, TheWindAndRoundButtonsAreNamedByWhatTheyShow)
{
    launch();
    struct Step {
        const char* tap;
        const char* wind;
        const char* round;
    };
    const Step steps[] = {
        {"", "圈風 東", "局 東"},     {"round", "圈風 東", "局 南"}, {"round", "圈風 東", "局 西"},
        {"round", "圈風 東", "局 北"}, {"round", "圈風 南", "局 東"}, {"wind", "圈風 西", "局 東"},
    };
    for (const auto& step : steps) {
        if (std::string(step.tap) == "round")
            tapRound();
        else if (std::string(step.tap) == "wind")
            tapWind();
        EXPECT_EQ(counter().btnWind()->accessibilityLabel(), step.wind) << step.tap;
        EXPECT_EQ(counter().btnRound()->accessibilityLabel(), step.round) << step.tap;
    }
    relaunch();
    EXPECT_EQ(counter().btnWind()->accessibilityLabel(), "圈風 西") << "a restart names what it resumes";
    EXPECT_EQ(counter().btnRound()->accessibilityLabel(), "局 東");
}
