// Every number a player reads of a game, on every screen and in its export,
// after each kind of re-pricing, on the game in play and once it is finished:
// the expectations are worked out by hand from the points tables.
#include "counter/TilewiseViewController.h"
#include "games/ChartViewController.h"
#include "games/CsvExport.h"
#include "games/FinishedGameViewController.h"
#include "games/FinishedGamesViewController.h"
#include "games/SettleUpViewController.h"
#include "games/StatisticsViewController.h"
#include "platform/db/Database.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChartView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CounterFixture.h"
#include "support/CrashDriver.h"
#include "support/ViewSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Totals = std::array<long long, 4>;
using Lines = std::vector<std::string>;

// Returns a marker text when no view has the tag or the view is not a Label, so a wrong screen
// shows up as a readable mismatch instead of a null pointer.
std::string labelText(ui::View& root, int tag)
{
    auto label = std::dynamic_pointer_cast<ui::Label>(root.viewWithTag(tag));
    return label ? label->text() : "<no label>";
}

// The rows of an export from its kind column on: kind, fan, points, the four
// changes and the four totals.
Lines csvTails(const std::string& csv)
{
    Lines tails;
    // The first line end closes the heading row, so reading starts behind it. The loop stops at
    // the line end that closes the last row; a last row without one is still taken, as substr then
    // runs to the end of the text.
    std::size_t at = csv.find("\r\n");
    while (at != std::string::npos && at + 2 < csv.size()) {
        std::size_t end = csv.find("\r\n", at + 2);
        std::string row = csv.substr(at + 2, end - at - 2);
        std::size_t field = 0;
        // Steps past six commas, which leaves the seventh column first. It counts bare commas, so
        // the six columns before the kind must not contain any of their own.
        for (int commas = 0; commas < 6; ++commas)
            field = row.find(',', field) + 1;
        tails.push_back(row.substr(field));
        at = end;
    }
    return tails;
}

// Seats are numbered 0 to 3. With paid set, the hand is a self-draw and loser names the one player
// who pays for all: {3, 1, 3, true} reads 丁自摸，乙包.
struct Play {
    int winner;
    int loser;
    int fan;
    bool paid = false;
};

// The helpers are public because the functions in kRepricings call them from outside the class.
// They make each change through the app's own screens. An ASSERT in a helper ends only that
// helper, so the test goes on after it with the failure recorded.
class ValueTest : public CounterFixture {
public:
    // Finishes the game in play. Afterwards it is the newest entry of 往績, where openFinishedGame
    // looks for it at row 0.
    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    void play(const Play& p)
    {
        // The button is pressed before the hand is entered, so that it applies to this hand.
        if (p.paid)
            ASSERT_TRUE(driver().tap(*counter().btnPaid()));
        ASSERT_TRUE(playHand(p.winner, p.loser, p.fan)) << p.winner << "/" << p.loser << "/" << p.fan;
    }
    // Takes the index of the segment; the tests use 1 for 半辣上.
    void setScoreType(int type)
    {
        SettingViewController& screen = openSettings();
        ASSERT_TRUE(driver().chooseSegment(*screen.segScoreType(), type));
        ASSERT_TRUE(tapAction(screen, "handleBtnOk"));
    }
    // Segments: 出銃 全銃/半銃, 起糊 by fan, 爆棚 不設/8/10/13.
    void setRules(int payment, int minFan, int cap)
    {
        SettingViewController& screen = openSettings();
        ASSERT_TRUE(driver().tap(*screen.btnRules()));
        driver().chooseSegment(*screen.segPayment(), payment);
        driver().chooseSegment(*screen.segMinFan(), minFan);
        driver().chooseSegment(*screen.segCapFan(), cap);
        // The rules are closed first and the settings saved after that. Only this setter answers a
        // question at the end: changed rules have to be confirmed with 確定.
        ASSERT_TRUE(tapAction(screen, "handleBtnRulesDone"));
        ASSERT_TRUE(tapAction(screen, "handleBtnOk"));
        ASSERT_TRUE(driver().answerAlert("確定"));
    }
    // The switch saves itself; the screen is left with 取消.
    void toggleHalving()
    {
        SettingViewController& screen = openSettings();
        ASSERT_TRUE(driver().toggleSwitch(*screen.swiDivide2()));
        ASSERT_TRUE(tapAction(screen, "handleBtnCancel"));
    }
    void setNames(const std::array<std::string, 4>& names)
    {
        SettingViewController& screen = openSettings();
        // The accessors give references to shared pointers, so the array holds pointers to those
        // and the loop dereferences twice to reach the field.
        const std::shared_ptr<ui::TextField>* fields[4] = {&screen.txtName0(), &screen.txtName1(),
                                                           &screen.txtName2(), &screen.txtName3()};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(driver().typeText(**fields[i], names[static_cast<std::size_t>(i)]));
        ASSERT_TRUE(tapAction(screen, "handleBtnOk"));
    }
    // The rows run against the value, so the change is subtracted from the row: -3 selects a row
    // three further on, and the player's total falls by 3.
    void turnWheel(int seat, int by)
    {
        auto& picker = *counter().pickerView();
        ASSERT_TRUE(driver().turnWheel(picker, seat, picker.selectedRowInComponent(seat) - by));
    }
    Totals wheels()
    {
        auto t = totals();
        return {t[0], t[1], t[2], t[3]};
    }

    // Returns a reference, so it uses EXPECT: an ASSERT may stand only in a function that returns
    // nothing. The same holds for the other helpers with a result.
    RecordViewControlClass& openList()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        return *counter().recordViewControlClass();
    }
    // listLines closes the list itself. After openEditor, fromList or openFinishedGame the list is
    // still open, and the caller closes it when done with the screen.
    void closeList() { counter().recordViewControlClass()->view()->removeFromSuperview(); }
    Lines listLines()
    {
        auto& table = *openList().tvHist();
        Lines lines;
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
            lines.push_back(driver().cellAt(table, ui::IndexPath::forRow(row, 0))->detailTextLabel()->text());
        closeList();
        return lines;
    }
    // nullptr when the row opened no editor.
    EditRecordViewCtrl* openEditor(int row)
    {
        auto& table = *openList().tvHist();
        auto path = ui::IndexPath::forRow(row, 0);
        // The delete button of a row is the way into the editor. Confirming it opens the editor
        // and deletes nothing yet; that takes the 刪除 button inside.
        EXPECT_TRUE(driver().swipeRow(table, path));
        EXPECT_TRUE(driver().tapDeleteConfirmation(table, path));
        return counter().recordViewControlClass()->editRecordViewCtrl.get();
    }
    // What the undo asks; answered 取消 unless told to confirm.
    std::string undoText(bool confirm = false)
    {
        // The message is read before the alert is answered. With the default answer the game stays
        // as it was, so a test can ask at any point without disturbing later checks.
        EXPECT_TRUE(driver().tap(*counter().btnUndo()));
        auto alert = driver().currentAlert();
        if (!alert)
            return "<no alert>";
        std::string text = alert->message();
        EXPECT_TRUE(driver().answerAlert(confirm ? "確定" : "取消"));
        return text;
    }
    // Taps the button with the given title and fetches the screen it opened. The caller passes
    // child because the record list and the game screens keep the opened screen in different
    // places. The cast checks that the title led to the expected kind of screen.
    template<typename Screen>
    Screen& openFrom(ui::View& root, std::shared_ptr<games::GameScreen> (*child)(ui::ViewController&),
                     ui::ViewController& owner, const std::string& title)
    {
        auto button = buttonTitled(root, title);
        EXPECT_TRUE(button && driver().tap(*button)) << title;
        auto* screen = dynamic_cast<Screen*>(child(owner).get());
        EXPECT_TRUE(screen) << title;
        return *screen;
    }
    // The cast is unchecked, so it may be passed only together with the record list, as fromList
    // does; screenChild likewise needs a GameScreen.
    static std::shared_ptr<games::GameScreen> listChild(ui::ViewController& list)
    {
        return static_cast<RecordViewControlClass&>(list).gameScreen;
    }
    static std::shared_ptr<games::GameScreen> screenChild(ui::ViewController& screen)
    {
        return static_cast<games::GameScreen&>(screen).child();
    }
    // The screens of the game in play, opened from the record list.
    template<typename Screen>
    Screen& fromList(const std::string& title)
    {
        auto& list = openList();
        return openFrom<Screen>(*list.view(), listChild, list, title);
    }
    // The screen opened before from the finished game goes back first.
    template<typename Screen>
    Screen& fromFinished(games::FinishedGameViewController& game, const std::string& title)
    {
        if (game.child())
            game.child()->view()->removeFromSuperview();
        return openFrom<Screen>(*game.view(), screenChild, game, title);
    }
    // 往績's newest game, opened.
    games::FinishedGameViewController& openFinishedGame()
    {
        auto& games = fromList<games::FinishedGamesViewController>("往績");
        EXPECT_TRUE(driver().tapRow(*games.tvGames(), ui::IndexPath::forRow(0, 0)));
        auto* game = dynamic_cast<games::FinishedGameViewController*>(games.child().get());
        EXPECT_TRUE(game);
        return *game;
    }

    // Turns the four series, one for each player, into one set of totals for each point. With any
    // other number of series the result is empty, so the comparison fails instead of reading past
    // the end.
    static std::vector<Totals> chartSteps(games::ChartViewController& chart)
    {
        std::vector<Totals> steps;
        const auto& series = chart.chart()->series();
        for (std::size_t point = 0; series.size() == 4 && point < series[0].values.size(); ++point)
            steps.push_back({static_cast<long long>(series[0].values[point]), static_cast<long long>(series[1].values[point]),
                             static_cast<long long>(series[2].values[point]), static_cast<long long>(series[3].values[point])});
        return steps;
    }
    // Each player's biggest hand as 統計 shows it: "玩家丁 5/24".
    static Lines biggestHands(games::StatisticsViewController& stats)
    {
        Lines lines;
        // A negative biggestFan marks a player without a winning hand. Such players are left out,
        // so the expected lists name winners only, in seat order.
        for (const auto& p : stats.shownPlayers())
            if (p.biggestFan >= 0)
                lines.push_back(p.name + " " + std::to_string(p.biggestFan) + "/" + std::to_string(p.biggestPoints));
        return lines;
    }
    static Lines settledPoints(games::GameScreen& settle)
    {
        Lines points;
        // The labels for the four seats carry the tags 2010 to 2013.
        for (int i = 0; i < 4; ++i)
            points.push_back(labelText(*settle.view(), 2010 + i));
        return points;
    }
    // Uses the app's own formatting, so comparing with settledPoints checks the amounts and their
    // seats, not how a number is written.
    static Lines pointsOf(const Totals& t)
    {
        Lines points;
        for (long long v : t)
            points.push_back(games::pointsText(v));
        return points;
    }
};

// One row is one scenario: settings before the game, the hands, then a change of settings that
// must re-price hands already recorded. The expected values all hold after that change, none
// before it.
struct Repricing {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores. The readable text goes in what.
    const char* name;
    const char* what;
    // May be null when the game starts under the default settings; reprice is always called and
    // has to be set.
    std::function<void(ValueTest&)> before;
    std::vector<Play> hands;
    std::function<void(ValueTest&)> reprice;
    // After the re-pricing, the game in play and the same game finished.
    Lines listLines;
    Lines finishedLines;
    Lines csv;
    // The running totals after each hand, without the zero at the start, which the test adds for
    // the chart. The last entry serves as the final totals, so the list must not be empty.
    std::vector<Totals> steps;
    Lines biggest;
};

// 甲 0, 乙 1, 丙 2, 丁 3; loser 4 is a self-draw.
const Repricing kRepricings[] = {
    {"ScoreType", "score type: 辣辣上 to 半辣上", nullptr, {{1, 0, 3}, {2, 4, 2}, {3, 1, 5}},
     [](ValueTest& t) { t.setScoreType(1); },
     // 3 fan 8; a 2-fan self-draw 4 from each, 12; 5 fan 32 becomes 24.
     {"玩家乙食胡，玩家甲出銃，3番，8點。", "玩家丙自摸，2番，12點。", "玩家丁食胡，玩家乙出銃，5番，24點。"},
     {"玩家乙食胡，玩家甲出銃，3番，+8點", "玩家丙自摸，2番，+12點", "玩家丁食胡，玩家乙出銃，5番，+24點"},
     {"食胡,3,8,-8,8,0,0,-8,8,0,0", "自摸,2,12,-4,-4,12,-4,-12,4,12,-4", "食胡,5,24,0,-24,0,24,-12,-20,12,20"},
     {{-8, 8, 0, 0}, {-12, 4, 12, -4}, {-12, -20, 12, 20}},
     {"玩家乙 3/8", "玩家丙 2/12", "玩家丁 5/24"}},
    {"Cap", "cap: 8番爆棚 to none, under 半辣上",
     [](ValueTest& t) {
         // Both settings are in place before the first hand, so the hands are first priced with
         // the cap. The later change differs from the second call only in its last argument, so
         // the cap alone explains the new amounts.
         t.setScoreType(1);
         t.setRules(0, 1, 1);
     },
     {{0, 2, 10}, {1, 4, 3}},
     [](ValueTest& t) { t.setRules(0, 1, 0); },
     // 10 fan was capped at 8 (64); uncapped it is 128. A 3-fan self-draw 8 from each.
     {"玩家甲食胡，玩家丙出銃，10番，128點。", "玩家乙自摸，3番，24點。"},
     {"玩家甲食胡，玩家丙出銃，10番，+128點", "玩家乙自摸，3番，+24點"},
     {"食胡,10,128,128,0,-128,0,128,0,-128,0", "自摸,3,24,-8,24,-8,-8,120,24,-136,-8"},
     {{128, 0, -128, 0}, {120, 24, -136, -8}},
     {"玩家甲 10/128", "玩家乙 3/24"}},
    {"HalfPayment", "payment: 全銃 to 半銃", nullptr, {{2, 4, 3}, {1, 0, 4}},
     [](ValueTest& t) { t.setRules(1, 2, 0); },
     // 4 fan 16: the discarder pays 8, the two others 4 each.
     {"玩家丙自摸，3番，24點。", "玩家乙食胡，玩家甲出銃，4番，16點。"},
     {"玩家丙自摸，3番，+24點", "玩家乙食胡，玩家甲出銃，4番，+16點"},
     {"自摸,3,24,-8,-8,24,-8,-8,-8,24,-8", "食胡,4,16,-8,16,-4,-4,-16,8,20,-12"},
     {{-8, -8, 24, -8}, {-16, 8, 20, -12}},
     {"玩家乙 4/16", "玩家丙 3/24"}},
    {"Halving", "halving: off to on, under 半辣上", [](ValueTest& t) { t.setScoreType(1); },
     {{0, 3, 2}, {2, 4, 5}, {3, 1, 3, true}},
     [](ValueTest& t) { t.toggleHalving(); },
     // 5 fan 24: 72 and 24 each, halved 36 and 12; 包 3 fan: 24 halved, 12 from 乙 alone.
     {"玩家甲食胡，玩家丁出銃，2番，4點。", "玩家丙自摸，5番，36點。", "玩家丁自摸，玩家乙包，3番，12點。"},
     {"玩家甲食胡，玩家丁出銃，2番，+4點", "玩家丙自摸，5番，+36點", "玩家丁自摸，玩家乙包，3番，+12點"},
     {"食胡,2,4,4,0,0,-4,4,0,0,-4", "自摸,5,36,-12,-12,36,-12,-8,-12,36,-16",
      "包自摸,3,12,0,-12,0,12,-8,-24,36,-4"},
     {{4, 0, 0, -4}, {-8, -12, 36, -16}, {-8, -24, 36, -4}},
     {"玩家甲 2/4", "玩家丙 5/36", "玩家丁 3/12"}},
};

// GoogleTest finds this function by its name and argument type when it prints a parameter. Without
// it a failure would show the struct as raw bytes.
void PrintTo(const Repricing& r, std::ostream* out) { *out << r.what; }

// The fixture is already a test class, so the parameter comes in through WithParamInterface beside
// it.
class RepricingTest : public ValueTest, public ::testing::WithParamInterface<Repricing> {};

// Plays the hands, changes the settings, and compares each reader with the same table row, first
// in play and then after the game is finished. Only the hand lines have separate expectations,
// because a finished game writes the points with a sign.
TEST_P(RepricingTest, EveryReaderTellsTheSameMoneyInPlayAndFinished)
{
    {
        const Repricing& r = GetParam();
        SCOPED_TRACE(r.what);
        launch();
        if (r.before)
            r.before(*this);
        for (const Play& p : r.hands)
            play(p);
        r.reprice(*this);
        const Totals final = r.steps.back();
        // The chart starts with a point at zero, so it has one point more than there are hands.
        std::vector<Totals> chart {{0, 0, 0, 0}};
        chart.insert(chart.end(), r.steps.begin(), r.steps.end());

        EXPECT_EQ(wheels(), final);
        EXPECT_EQ(listLines(), r.listLines);
        // The question must quote the newest hand at its new price. It is answered with 取消, so the
        // hand is still there for the checks that follow.
        EXPECT_EQ(undoText(), "復原最後一局？" + r.listLines.back());
        // Rows count from zero in the order of play, so the last hand is at size - 1. The ASSERT
        // after it is needed because the editor is used directly on the following line.
        EditRecordViewCtrl* editor = openEditor(static_cast<int>(r.listLines.size()) - 1);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->lblLine2()->text(), r.listLines.back());
        closeList();
        auto& settle = fromList<games::SettleUpViewController>("結算");
        EXPECT_EQ(settledPoints(settle), pointsOf(final));
        // The export takes its game from the settle-up screen, so the list beneath that screen is
        // closed only afterwards.
        EXPECT_EQ(csvTails(games::exportCsv(database(), settle.game())), r.csv);
        closeList();
        EXPECT_EQ(chartSteps(fromList<games::ChartViewController>("圖表")), chart);
        closeList();
        EXPECT_EQ(biggestHands(fromList<games::StatisticsViewController>("統計")), r.biggest);
        closeList();

        // From here the same hands are read from the finished game, against the same totals,
        // steps, export rows and biggest hands as before.
        reset();
        auto& finished = openFinishedGame();
        // A finished game keeps its totals as int, while the rest of the test counts in long long,
        // hence the casts.
        EXPECT_EQ(finished.game().totals, (std::array<int, 4> {static_cast<int>(final[0]), static_cast<int>(final[1]),
                                                              static_cast<int>(final[2]), static_cast<int>(final[3])}));
        EXPECT_EQ(finished.handLines(), r.finishedLines);
        EXPECT_EQ(settledPoints(fromFinished<games::SettleUpViewController>(finished, "結算")), pointsOf(final));
        EXPECT_EQ(chartSteps(fromFinished<games::ChartViewController>(finished, "圖表")), chart);
        EXPECT_EQ(biggestHands(fromFinished<games::StatisticsViewController>(finished, "統計")), r.biggest);
        EXPECT_EQ(csvTails(games::exportCsv(database(), finished.game())), r.csv);
        closeList();
    }
}

// Names each case after its name field, so a failure can be told from the test's name and run
// alone; by default the cases would only be numbered.
INSTANTIATE_TEST_SUITE_P(EachKind, RepricingTest, ::testing::ValuesIn(kRepricings),
                         [](const ::testing::TestParamInfo<Repricing>& info) { return std::string(info.param.name); });

// One hand is two points: the start at zero and the totals after it, also
// once the hand was re-priced (丁 wins 5 fan from 乙: 32, under 半辣上 24).
TEST_F(ValueTest, TheChartOfOneHandStartsAtZeroAndStepsOnce)
{
    launch();
    play({3, 1, 5});
    EXPECT_EQ(chartSteps(fromList<games::ChartViewController>("圖表")),
              (std::vector<Totals> {{0, 0, 0, 0}, {0, -32, 0, 32}}));
    // The chart lies over the record list and the list over the counter, so both are closed before
    // the settings are opened. The chart is then opened again to read the new price.
    closeList();
    setScoreType(1);
    EXPECT_EQ(chartSteps(fromList<games::ChartViewController>("圖表")),
              (std::vector<Totals> {{0, 0, 0, 0}, {0, -24, 0, 24}}));
}

// The names are typed before the hand is played. After the reset both the names kept with the game
// and the text of its hand must show them, not the default 玩家甲 to 玩家丁.
TEST_F(ValueTest, AFinishedGameKeepsTheNamesItWasPlayedBy)
{
    launch();
    setNames({"阿明", "阿芳", "阿強", "阿珍"});
    play({1, 0, 3});
    reset();
    auto& finished = openFinishedGame();
    EXPECT_EQ(finished.game().names, (std::array<std::string, 4> {"阿明", "阿芳", "阿強", "阿珍"}));
    EXPECT_EQ(finished.handLines(), (Lines {"阿芳食胡，阿明出銃，3番，+8點"}));
}

TEST_F(ValueTest, AHandTurnIsListedUndoneDeletedAndOfferedBackAtSettleUp)
{
    launch();
    play({0, 1, 3});
    // Moves 丙 from 0 to -3 without a hand, so the four totals no longer add up to zero. The
    // settle-up checks further down depend on that.
    turnWheel(2, -3);
    EXPECT_EQ(wheels(), (Totals {8, -8, -3, 0}));
    EXPECT_EQ(listLines(), (Lines {"玩家甲食胡，玩家乙出銃，3番，8點。", "手動調整：玩家丙 -3"}));

    // 復原 takes back the newest change, and says it is the turn.
    EXPECT_EQ(undoText(true), "復原最後的手動調整？玩家丙 -3");
    EXPECT_EQ(wheels(), (Totals {8, -8, 0, 0}));
    EXPECT_EQ(listLines(), (Lines {"玩家甲食胡，玩家乙出銃，3番，8點。"}));
    // The hand is now the newest change. The question is declined this time, so the hand stays for
    // the rest of the test.
    EXPECT_EQ(undoText(), "復原最後一局？玩家甲食胡，玩家乙出銃，3番，8點。");

    // The editor deletes a turn; it has no hand to correct.
    turnWheel(2, -3);
    // The hand is row 0 and the turn made after it is row 1.
    EditRecordViewCtrl* editor = openEditor(1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->lblLine2()->text(), "手動調整：玩家丙 -3");
    EXPECT_TRUE(editor->segName()->isHidden());
    auto remove = shownButtonTitled(*editor->view(), "刪除");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(driver().tap(*remove));
    ASSERT_TRUE(driver().answerAlert("確定"));
    closeList();
    EXPECT_EQ(wheels(), (Totals {8, -8, 0, 0}));
    EXPECT_EQ(listLines(), (Lines {"玩家甲食胡，玩家乙出銃，3番，8點。"}));
    // The deleted turn must be gone from the table, not merely left out of the list; the one
    // undone earlier must not have left a row either.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM adjustment"), 0);

    // Totals that do not add up name the turn that causes it, and take it back.
    turnWheel(2, -3);
    // The totals 8, -8, -3 and 0 add up to -3, so no set of payments can settle them, and the
    // screen shows the difference and the turn behind it instead.
    auto& settle = fromList<games::SettleUpViewController>("結算");
    EXPECT_EQ(settle.transferLines(), (Lines {"四家總分相差 -3點，未能結算", "手動調整：玩家丙 -3"}));
    auto takeBack = shownButtonTitled(*settle.view(), "取消手動調整");
    ASSERT_TRUE(takeBack);
    ASSERT_TRUE(driver().tap(*takeBack));
    auto ask = driver().currentAlert();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->message(), "取消這些手動調整？玩家丙 -3");
    ASSERT_TRUE(driver().answerAlert("是"));
    // Read from the screen that is still open: it must refresh itself once the turn is taken back.
    // The totals 8, -8, 0 and 0 then need a single payment.
    EXPECT_EQ(settle.transferLines(), (Lines {"玩家乙 → 玩家甲 8點"}));
    EXPECT_FALSE(shownButtonTitled(*settle.view(), "取消手動調整"));
    closeList();
    EXPECT_EQ(wheels(), (Totals {8, -8, 0, 0}));
    EXPECT_EQ(listLines(), (Lines {"玩家甲食胡，玩家乙出銃，3番，8點。"}));
}

// A turn between two hands: the export lists it as a row of its own, and the
// finished game keeps it where it happened.
TEST_F(ValueTest, AHandTurnIsARowOfTheExportAndOfTheFinishedGame)
{
    launch();
    play({0, 1, 3});
    turnWheel(2, -3);
    play({3, 4, 2});
    // The self-draw of 2 fan takes 4 from each of the others: 8 - 4, -8 - 4, -3 - 4, and 12 for 丁.
    // The turn's -3 is carried on through the later hand.
    EXPECT_EQ(wheels(), (Totals {4, -12, -7, 12}));
    // The turn's row leaves fan and points empty but keeps their commas, so the changes and totals
    // stay in the same columns as for a hand.
    const Lines csv {"食胡,3,8,8,-8,0,0,8,-8,0,0", "手動調整,,,0,0,-3,0,8,-8,-3,0", "自摸,2,12,-4,-4,-4,12,4,-12,-7,12"};
    // Unlike the steps of a Repricing, the list has the zero start in it. The turn is a point of
    // its own between the two hands.
    const std::vector<Totals> steps {{0, 0, 0, 0}, {8, -8, 0, 0}, {8, -8, -3, 0}, {4, -12, -7, 12}};
    auto& settle = fromList<games::SettleUpViewController>("結算");
    EXPECT_EQ(csvTails(games::exportCsv(database(), settle.game())), csv);
    closeList();
    EXPECT_EQ(chartSteps(fromList<games::ChartViewController>("圖表")), steps);
    closeList();

    reset();
    auto& finished = openFinishedGame();
    EXPECT_EQ(finished.handLines(), (Lines {"玩家甲食胡，玩家乙出銃，3番，+8點", "手動調整：玩家丙 -3", "玩家丁自摸，2番，+12點"}));
    EXPECT_EQ(chartSteps(fromFinished<games::ChartViewController>(finished, "圖表")), steps);
    EXPECT_EQ(csvTails(games::exportCsv(database(), finished.game())), csv);
    // A finished game is kept as it ended: nothing to take back there.
    auto& finishedSettle = fromFinished<games::SettleUpViewController>(finished, "結算");
    EXPECT_EQ(finishedSettle.transferLines(), (Lines {"四家總分相差 -3點，未能結算", "手動調整：玩家丙 -3"}));
    EXPECT_FALSE(shownButtonTitled(*finishedSettle.view(), "取消手動調整"));
}

} // namespace
