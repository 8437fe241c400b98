// The record list and the record editor, opened from the counter screen's
// record button on a store that the test writes itself.
#include "app/PreferenceKeys.h"
#include "counter/TilewiseViewController.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "records/RecordsDelegate.h"
#include "scoring/Common.h"
#include "store/SchemaPreparation.h"
#include "support/CounterFixture.h"
#include "support/KeyWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The helpers below write hands and total snapshots under this one game id. The deletion test also
// counts by it, to prove that the row left behind still belongs to the game.
const std::string kGame = "11111111-2222-3333-4444-555555555555";
// 2026-12-18 14:05:09 in Hong Kong (UTC+8, no daylight saving).
constexpr double kAt140509 = 1797573909.0;
// One hour, 3600 seconds, before kAt140509. Tests store it both before and after the 14:05:09
// hand, which tells storage order apart from time order.
constexpr double kAt130509 = 1797570309.0;
// Half past midnight on the same day, 48909 seconds before 14:05:09. The list writes it as
// 12:30:00, so this time pins the twelve-hour clock at its midnight edge.
constexpr double kAt003000 = 1797525000.0;

// A score row as a test describes it. An empty winIdx or loserIdx is stored as NULL, and a fan of
// -1 marks a row that records state and not a hand. The point changes are left out because
// storeRow derives them.
struct Row {
    double time;
    std::optional<int> winIdx;
    std::optional<int> loserIdx;
    int fan;
    int jong = 0;
    int wind = 0;
    int round = 0;
};

// A score row as read back, with the four player fields holding the point changes. The defaulted
// comparison lets a test check the whole row at once, so a column changed by accident fails it
// too.
struct StoredHand {
    int player1, player2, player3, player4;
    int multipler, winIdx, loserIdx, jong, wind, round;
    bool operator==(const StoredHand&) const = default;
};

// Tests fill the store through the store helpers, call launch(), then work the screens through
// openList, openEditor and correct. Rows have to be in the store before the screen that reads them
// is built, so the seeding comes first.
class RecordsTest : public CounterFixture {
protected:
    void SetUp() override
    {
        // The expected lines contain wall-clock times, so the zone must be set before a list is
        // drawn. The schema is prepared here as well, because tests insert rows before they launch
        // the application.
        foundation::setTimeZoneForTesting("Asia/Hong_Kong");
        store::prepareSchema(database());
    }
    void TearDown() override { foundation::setTimeZoneForTesting(nullptr); }

    // Takes exactly four entries, one for each seat, since indexes 0 to 3 are read without a
    // check. An empty entry is stored as NULL. The time decides which snapshot counts as the
    // newest.
    void storeNames(std::vector<std::optional<std::string>> names, double time = 1.0)
    {
        database().executeUpdate("insert into playerName (player1, player2, player3, player4, time) values (?, ?, ?, ?, ?)",
                             {names[0], names[1], names[2], names[3], time});
    }
    // With the changes that the hand entry would have stored.
    void storeRow(const Row& row)
    {
        // Valued by points table 0 and, below, without halving: a 3-fan hand gives 8 points and a
        // 3-fan self-draw stores 24 for the winner. Tests that turn halving on rely on these
        // stored changes being the unhalved ones.
        int points = Common::doCalcScore(0, row.fan);
        auto amounts = Common::calcWinLoserScore(points, row.loserIdx.value_or(-1), false);
        // The test is whether a winner is present, not its value, so seat 0 and -1 both take the
        // first branch. That branch dereferences loserIdx, so a row with a winner must have a
        // loser too. A row without a winner stores four zeros.
        auto changes = row.winIdx ? Common::calcHandDeltas(*row.winIdx, *row.loserIdx, amounts.winScore,
                                                          amounts.loserScore)
                                  : Common::HandDeltas {};
        database().executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, "
                             "wind, round, winIdx, loserIdx) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {changes[0], changes[1], changes[2], changes[3], row.time, kGame, row.fan, row.jong,
                              row.wind, row.round, row.winIdx, row.loserIdx});
    }
    // Writes running totals, not the changes of one hand. The caller must add up the seeded hands
    // itself, because nothing here checks the snapshot against the score rows.
    void storeSnapshot(std::array<int, 4> totals, double time)
    {
        database().executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, "
                             "?, ?, ?, ?)",
                             {totals[0], totals[1], totals[2], totals[3], kGame, time});
    }

    StoredHand handAt(double time)
    {
        // The time serves as the key. The test times are whole seconds, which a double holds
        // exactly, so the equality finds the row that was stored with the same constant.
        db::ResultSet rs = database().executeQuery("SELECT * FROM score where time = ?", {time});
        // Stays all zeros when no row has that time, so a comparison with a real hand then fails
        // instead of reading an empty result.
        StoredHand hand {};
        if (rs.next())
            hand = {rs.intForColumn("player1"), rs.intForColumn("player2"), rs.intForColumn("player3"),
                    rs.intForColumn("player4"), rs.intForColumn("multipler"), rs.intForColumn("winIdx"),
                    rs.intForColumn("loserIdx"), rs.intForColumn("jong"), rs.intForColumn("wind"),
                    rs.intForColumn("round")};
        rs.close();
        return hand;
    }
    std::array<int, 4> newestSnapshot() { return newestSnapshotTotals().value_or(std::array {-1, -1, -1, -1}); }
    LogCapture& log() { return m_log; }

    RecordViewControlClass& openList()
    {
        // A failed tap is reported but does not stop the helper, and the next line still
        // dereferences the list controller. The returned reference belongs to the list just
        // opened; a later opening builds another controller.
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        return *counter().recordViewControlClass();
    }
    // Looked up through the counter on each call, so it follows the list that is open now even
    // after the test has closed and reopened it.
    ui::TableView& table() { return *counter().recordViewControlClass()->tvHist(); }
    std::vector<std::pair<std::string, std::string>> shownLines()
    {
        // Reads the rows through the table's own row count and cells, so the result is what a
        // player would see, in screen order: the first text is time and deal, the second the
        // result of the hand.
        std::vector<std::pair<std::string, std::string>> lines;
        for (int row = 0; row < table().numberOfRowsInSection(0); ++row) {
            auto cell = driver().cellAt(table(), ui::IndexPath::forRow(row, 0));
            lines.emplace_back(cell->textLabel()->text(), cell->detailTextLabel()->text());
        }
        return lines;
    }
    EditRecordViewCtrl& openEditor(int row)
    {
        auto path = ui::IndexPath::forRow(row, 0);
        // The editor hangs on the table's swipe-to-delete gesture, whose confirmation button is
        // titled 更正 here. The swipe must come first to reveal that button, and tapping it opens
        // the editor instead of removing the row.
        EXPECT_EQ(driver().swipeRow(table(), path), std::optional<std::string>("更正"));
        EXPECT_TRUE(driver().tapDeleteConfirmation(table(), path));
        return *counter().recordViewControlClass()->editRecordViewCtrl;
    }
    ui::Button& editorFanButton(EditRecordViewCtrl& editor, int fan)
    {
        // Fan buttons carry their fan, 1 to 12, as the view tag. The cast is to a reference, so a
        // tagged view of another type throws std::bad_cast and fails the test at this point.
        return dynamic_cast<ui::Button&>(*editor.view()->viewWithTag(fan));
    }
    // Winner, loser and fan as a player chooses them; true when the alert asks.
    bool correct(EditRecordViewCtrl& editor, int winner, int loser, int fan)
    {
        // Winner segments 0 to 3 are the seats; the loser control has a fifth segment, 4, for a
        // self-draw. The fan is tapped last because the alert is read straight afterwards, with
        // both choices already made.
        driver().chooseSegment(*editor.segName(), winner);
        driver().chooseSegment(*editor.segNameLoser(), loser);
        driver().tap(editorFanButton(editor, fan));
        auto alert = driver().currentAlert();
        // False both when no alert is up and when another alert is, such as the one for deletion.
        // A true result leaves the alert open, and the test must answer it before anything is
        // stored.
        return alert && alert->title() == "點數修改";
    }
    // Judges by whether the view sits in a parent view. It says nothing about the hidden flag,
    // which tests of the notice label check separately.
    bool isShown(ui::ViewController& controller) { return controller.view()->superview() != nullptr; }
    // False when the screen has no such button or it cannot be pressed.
    bool tapButton(ui::ViewController& controller, const std::string& title)
    {
        // Looks at direct subviews only and taps the first button with this normal-state title, so
        // a button nested deeper would count as absent.
        for (const auto& view : controller.view()->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(view);
            if (button && button->titleForState(ui::ControlState::Normal) == title)
                return driver().tap(*button);
        }
        return false;
    }
    // Brings up the deletion alert only. The hand goes away once the test answers 確定, and 取消
    // leaves everything in place.
    bool tapDelete(EditRecordViewCtrl& editor) { return tapButton(editor, "刪除"); }

private:
    // Kept for the whole test, so lines logged while seeding and launching would be found too.
    // Tests that judge a single change clear it just before that change.
    LogCapture m_log;
};

// Eight rows are stored and five are listed. Rows with a negative fan and the row whose winner is
// -1 are left out. The order is that of storage: the 13:05:09 hand was stored after the 14:05:09
// one and is listed after it.
TEST_F(RecordsTest, ListsHandsOldestFirstWithTheirTwoLines)
{
    // Zero fan is worth 2^0 = 1 point and must not be mistaken for a missing value. The winner and
    // the loser are the same seat here, and the line names that seat twice.
    storeRow({kAt003000, 1, 1, 0, 0, 0, 0});          // fan 0 is still a hand
    storeRow({kAt140509, 0, 2, 3, 2, 0, 1});          // discard win
    // Loser index 4 means a self-draw, so the line shows the winner's whole gain: 3 fan is 8
    // points, paid by three players, which makes 24.
    storeRow({kAt130509, 1, 4, 3, 3, 1, 3});          // self-draw, stored later
    storeRow({kAt140509 + 10, std::nullopt, std::nullopt, -1, 0, 0, 0}); // reset's marker
    storeRow({kAt140509 + 20, std::nullopt, std::nullopt, -1, 1, 0, 1}); // wind or round button
    storeRow({kAt140509 + 30, -1, 2, 3, 0, 0, 0});    // no winner
    // Seat 7 does not exist, so the dealer's name is left blank while the rest of the line still
    // reads normally, with 5 fan at 32 points.
    storeRow({kAt140509 + 40, 2, 3, 5, 7, 0, 0});     // dealer index that is no seat
    // A loser index of 5 is worded as a self-draw, yet its points are not tripled: 2 fan reads 4
    // points and not 12. The expectation pins how such a row is shown.
    storeRow({kAt140509 + 50, 3, 5, 2, 0, 3, 2});     // loser index that is no seat
    launch();

    openList();
    EXPECT_EQ(table().titleForHeaderInSection(0), std::optional<std::string>("如欲修改分數，請滑動紀錄"));
    std::vector<std::pair<std::string, std::string>> expected {
        {"12:30:00-東圈東局，庒：玩家甲", "玩家乙食胡，玩家乙出銃，0番，1點。"},
        {"02:05:09-東圈南局，庒：玩家丙", "玩家甲食胡，玩家丙出銃，3番，8點。"},
        {"01:05:09-南圈北局，庒：玩家丁", "玩家乙自摸，3番，24點。"},
        {"02:05:49-東圈東局，庒：", "玩家丙食胡，玩家丁出銃，5番，32點。"},
        {"02:05:59-北圈西局，庒：玩家甲", "玩家丁自摸，2番，4點。"},
    };
    EXPECT_EQ(shownLines(), expected);
    auto cell = driver().cellAt(table(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->reuseIdentifier(), "MyIdentifier");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
}

// The list opens at its newest hand: the last row's foot at the table's foot.
TEST_F(RecordsTest, TheListOpensScrolledToItsNewestHand)
{
    // An offset of -1 means that the list must not ask for a scroll at all, which differs from
    // asking for offset 0.
    struct Case {
        int hands;
        double offset; // 22-point heading, 80-point rows, a 370-point table
    };
    // Eight hands give 22 + 640 - 370 = 292 and twenty give 1252. Three hands take 262 points,
    // less than the table's height, so the offset stays at 0 and doesn't turn negative.
    const Case cases[] = {{0, -1}, {3, 0}, {8, 22 + 8 * 80 - 370}, {20, 22 + 20 * 80 - 370}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hands);
        database().executeUpdate("DELETE FROM score");
        for (int i = 0; i < c.hands; ++i)
            storeRow({kAt140509 + i, 0, 2, 3, 0, 0, 0});
        launch();
        openList();
        // The offsets above assume this height. If the layout changes, the test stops here with a
        // clear cause instead of failing on every offset.
        ASSERT_EQ(table().frame().height(), 370);
        auto offset = table().requestedScrollOffset();
        if (c.offset < 0)
            EXPECT_FALSE(offset);
        else
            EXPECT_EQ(offset, std::optional<double>(c.offset));
    }
}

// Checks three sources of names: no snapshot, an older and a newer snapshot, and a snapshot with
// two NULL names. The fallback works seat by seat, so a missing name gives that seat's default
// while its neighbours keep their stored names.
TEST_F(RecordsTest, NamesComeFromTheNewestSnapshotOrTheSeatsDefault)
{
    storeRow({kAt140509, 0, 2, 3, 1, 0, 1});
    struct Case {
        std::vector<std::vector<std::optional<std::string>>> snapshots;
        std::string context;
        std::string result;
    } cases[] = {
        {{}, "02:05:09-東圈南局，庒：玩家乙", "玩家甲食胡，玩家丙出銃，3番，8點。"},
        {{{"甲", "乙", "丙", "丁"}, {"阿明", "阿芳", "阿強", "阿珍"}}, "02:05:09-東圈南局，庒：阿芳",
         "阿明食胡，阿強出銃，3番，8點。"},
        {{{"阿明", std::nullopt, std::nullopt, "阿珍"}}, "02:05:09-東圈南局，庒：玩家乙",
         "阿明食胡，玩家丙出銃，3番，8點。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context + c.result);
        database().executeUpdate("delete from playerName");
        double time = 1.0;
        // Times rise from 1.0 in steps of one, so the last snapshot listed in a case is the newest
        // and its names must win.
        for (const auto& names : c.snapshots)
            storeNames(names, time++);
        launch();
        openList();
        std::vector<std::pair<std::string, std::string>> expected {{c.context, c.result}};
        EXPECT_EQ(shownLines(), expected);
        EditRecordViewCtrl& editor = openEditor(0);
        // Seat 0 wins this hand, so the text before 食胡 is the name expected for it. The editor's
        // segments must take their names from the same source as the list. Both find and substr
        // count bytes, so the cut falls correctly in UTF-8 text.
        std::string seat0 = c.result.substr(0, c.result.find("食胡"));
        EXPECT_EQ(editor.segName()->titleForSegmentAtIndex(0), seat0);
        EXPECT_EQ(editor.segNameLoser()->titleForSegmentAtIndex(4), "自摸");
    }
}

// A plain tap and the swipe button are two ways into the same editor. Both must preselect the
// stored winner, loser and fan, so that a player changes only what was wrong.
TEST_F(RecordsTest, ATapOrASwipeOpensTheEditorOnTheHand)
{
    storeNames({"阿明", "阿芳", "阿強", "阿珍"});
    storeRow({kAt140509, 0, 2, 3, 2, 0, 1});
    storeRow({kAt130509, 1, 4, 6, 3, 1, 3});
    launch();
    openList();

    // A tap opens the row's hand and leaves no row marked.
    ASSERT_TRUE(driver().tapRow(table(), ui::IndexPath::forRow(0, 0)));
    EXPECT_EQ(table().indexPathForSelectedRow(), std::nullopt);
    ASSERT_NE(counter().recordViewControlClass()->editRecordViewCtrl, nullptr);
    EditRecordViewCtrl& tapped = *counter().recordViewControlClass()->editRecordViewCtrl;
    EXPECT_TRUE(isShown(tapped));
    EXPECT_EQ(tapped.lblLine2()->text(), "阿明食胡，阿強出銃，3番，8點。");
    EXPECT_EQ(tapped.segName()->selectedSegmentIndex(), 0);
    EXPECT_EQ(tapped.segNameLoser()->selectedSegmentIndex(), 2);
    ASSERT_TRUE(tapButton(tapped, "返回"));
    EXPECT_FALSE(isShown(tapped));

    // Row 1 is the hand stamped 13:05:09, since it was stored second. Its 6 fan are 64 points from
    // each of three players, hence the 192 in the second line.
    EditRecordViewCtrl& editor = openEditor(1);
    EXPECT_TRUE(isShown(editor));
    // The editor is placed inside the list's view, not beside it, so it covers the list that it
    // returns to when it closes.
    EXPECT_EQ(editor.view()->superview(), counter().recordViewControlClass()->view().get());
    EXPECT_EQ(editor.lblLine1()->text(), "01:05:09-南圈北局，庒：阿珍");
    EXPECT_EQ(editor.lblLine2()->text(), "阿芳自摸，6番，192點。");
    std::vector<std::string> titles;
    for (int i = 0; i < 5; ++i)
        titles.push_back(editor.segNameLoser()->titleForSegmentAtIndex(i));
    EXPECT_EQ(titles, (std::vector<std::string> {"阿明", "阿芳", "阿強", "阿珍", "自摸"}));
    EXPECT_EQ(editor.segName()->selectedSegmentIndex(), 1);
    EXPECT_EQ(editor.segNameLoser()->selectedSegmentIndex(), 4);
    for (int fan = 1; fan <= 12; ++fan) {
        SCOPED_TRACE(fan);
        EXPECT_EQ(editorFanButton(editor, fan).isHighlighted(), fan == 6);
        EXPECT_EQ(editorFanButton(editor, fan).backgroundColor() == EditRecordViewCtrl::chosenFanColor(), fan == 6);
        // The marked fan shows its highlighted look; on the blue its title is white.
        EXPECT_EQ(editorFanButton(editor, fan).isHighlighted() &&
                      editorFanButton(editor, fan).titleColorForState(ui::ControlState::Highlighted) ==
                          ui::Color::whiteColor(),
                  fan == 6);
    }
    // The swipe used the table's delete gesture, so this makes sure that opening the editor took
    // no row out of the list.
    EXPECT_EQ(table().numberOfRowsInSection(0), 2);
}

// Runs the whole path of a correction: the alert states the new result, the row is updated in
// place, a state row and a new totals snapshot are added, and the counter, the list and the notice
// all show the outcome.
TEST_F(RecordsTest, ACorrectionStoresTheHandTheStateAndTheRebuiltTotals)
{
    struct Case {
        int winner, loser, fan;
        std::string message;
        std::array<int, 4> changes;
        std::string line;
        std::array<int, 4> rebuilt;
    } cases[] = {
        // The other hand, a 2-fan self-draw by player 3, counts halved: 6, and 2 from each.
        {0, 3, 4, "玩家甲驘了16點，玩家丁輸了16點", {16, 0, 0, -16}, "玩家甲食胡，玩家丁出銃，4番，16點。",
         {16 - 2, -2, -2, -16 + 6}},
        // The corrected self-draw is stored and counted halved too: 24, and 8 from each.
        {2, 4, 4, "玩家丙驘了24點，其餘各輸了8點 (自摸點數除2)", {-8, -8, 24, -8}, "玩家丙自摸，4番，24點。",
         {-8 - 2, -8 - 2, 24 - 2, -8 + 6}},
    };
    // The rebuild applies the halving in force, so a correction keeps every
    // self-draw halved.
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Set before launch(), so that both cases run with halving on. Without it the self-draw in the
    // second case would give 48 and 16 and not 24 and 8.
    defaults.setBool(prefs::kIsDivideChiMoScoreBy2, true);
    defaults.synchronize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        database().executeUpdate("delete from score");
        database().executeUpdate("delete from accuScore");
        storeRow({kAt130509, 1, 0, 3, 0, 0, 0});   // the hand corrected, first in the list
        // storeRow saves this self-draw unhalved, as +12 and -4 each. The rebuilt totals count it
        // as +6 and -2, which shows that a rebuild values hands anew from winner, loser and fan
        // and does not add up the stored changes.
        storeRow({kAt140509, 3, 4, 2, 1, 0, 1});   // self-draw, 4 points from each
        // The totals before the correction: the first hand's -8 and +8, plus the self-draw's
        // unhalved -4 from three players and +12 for player 3.
        storeSnapshot({-8 - 4, 8 - 4, -4, 12}, kAt140509);
        launch();
        // Taken before the editor opens. The state row written by the correction must carry these
        // values, and the counter must still show them afterwards.
        auto live = std::array {counter().jong(), counter().wind(), counter().round()};
        openList();
        EditRecordViewCtrl& editor = openEditor(0);
        log().clear();

        ASSERT_TRUE(correct(editor, c.winner, c.loser, c.fan));
        EXPECT_EQ(driver().currentAlert()->message(), c.message);
        EXPECT_TRUE(driver().answerAlert("確定"));

        EXPECT_FALSE(isShown(editor));
        // The row keeps its time and its dealer, wind and round; the correction replaces the
        // changes, the fan, the winner and the loser.
        EXPECT_EQ(handAt(kAt130509), (StoredHand {c.changes[0], c.changes[1], c.changes[2], c.changes[3], c.fan,
                                                  c.winner, c.loser, 0, 0, 0}));
        EXPECT_TRUE(log().contains("update ok!!"));
        EXPECT_EQ(newestSnapshot(), c.rebuilt);
        EXPECT_EQ(totals(), c.rebuilt);
        // One correction adds exactly one state row: fan -1, no winner, no loser and no points, so
        // it takes no part in the list.
        EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE multipler = -1 AND winIdx IS NULL AND loserIdx IS NULL "
                        "AND player1 = 0 AND player2 = 0 AND player3 = 0 AND player4 = 0"),
                  1);
        // The state row must be the newest by time, as a restart resumes from it. If the hand at
        // 14:05:09 were newer, the live dealer, wind and round would be lost.
        db::ResultSet newest = database().executeQuery("SELECT * FROM score order by time desc");
        ASSERT_TRUE(newest.next());
        EXPECT_EQ(newest.intForColumn("multipler"), -1);
        EXPECT_EQ((std::array {newest.intForColumn("jong"), newest.intForColumn("wind"), newest.intForColumn("round")}),
                  live);
        newest.close();
        EXPECT_EQ((std::array {counter().jong(), counter().wind(), counter().round()}), live);
        auto lines = shownLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].second, c.line);
        // The list values the self-draws as the totals count them: halved.
        EXPECT_EQ(lines[1].second, "玩家丁自摸，2番，6點。");
        // The list the editor closed onto says that the hand was saved, as it now reads.
        const std::string saved = "已儲存更正：" + c.line;
        EXPECT_EQ(editor.savedMessage(), saved);
        auto& list = *counter().recordViewControlClass();
        ASSERT_TRUE(list.lblNotice());
        EXPECT_EQ(list.lblNotice()->text(), saved);
        EXPECT_FALSE(list.lblNotice()->isHidden());
        // The next editor opened starts the list afresh.
        openEditor(1);
        EXPECT_TRUE(list.lblNotice()->isHidden());
    }
}

// Two selections that must raise no alert: the same seat as winner and loser, and a fan tapped
// with no winner chosen. The editor stays open in both cases so that the player can go on
// choosing.
TEST_F(RecordsTest, AnIncompleteOrContradictorySelectionAsksNothing)
{
    storeRow({kAt140509, 0, 2, 3, 0, 0, 0});
    launch();
    openList();
    EditRecordViewCtrl& editor = openEditor(0);
    EXPECT_FALSE(correct(editor, 1, 1, 5));
    EXPECT_EQ(driver().currentAlert(), nullptr);
    // Clears the winner alone. The loser chosen in the step before is still set, so the missing
    // winner is the one reason left for the editor not to ask.
    editor.segName()->setSelectedSegmentIndex(-1);
    EXPECT_TRUE(driver().tap(editorFanButton(editor, 5)));
    EXPECT_EQ(driver().currentAlert(), nullptr);
    EXPECT_TRUE(isShown(editor));
}

// Backs out at each of the three points: the correction alert, the deletion alert and the return
// button. Cancelling an alert keeps the editor open with the new choice still selected; only the
// return button closes it.
TEST_F(RecordsTest, CancelAndReturnChangeNothing)
{
    storeRow({kAt140509, 0, 2, 3, 0, 0, 0});
    storeSnapshot({8, 0, -8, 0}, kAt140509);
    launch();
    openList();
    EditRecordViewCtrl& editor = openEditor(0);
    StoredHand before = handAt(kAt140509);

    ASSERT_TRUE(correct(editor, 3, 1, 8));
    EXPECT_TRUE(driver().answerAlert("取消"));
    EXPECT_TRUE(isShown(editor));
    EXPECT_EQ(editor.segName()->selectedSegmentIndex(), 3);
    EXPECT_TRUE(tapDelete(editor));
    ASSERT_NE(driver().currentAlert(), nullptr);
    EXPECT_EQ(driver().currentAlert()->message(), "刪除點數？");
    EXPECT_TRUE(driver().answerAlert("取消"));
    EXPECT_TRUE(isShown(editor));

    EXPECT_TRUE(tapButton(editor, "返回"));
    EXPECT_FALSE(isShown(editor));
    EXPECT_EQ(handAt(kAt140509), before);
    // One row means that not even a state row was added. The snapshot count below says the same of
    // the totals.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 1);
    EXPECT_EQ(totals(), (std::array {8, 0, -8, 0}));
}

// The empty case of a rebuild: with no hand left, the totals must come out as four zeros and be
// stored as a new snapshot, so that the old 8 and -8 do not live on.
TEST_F(RecordsTest, DeletingTheOnlyHandEmptiesTheListAndZeroesTheTotals)
{
    storeRow({kAt140509, 0, 2, 3, 0, 0, 0});
    storeSnapshot({8, 0, -8, 0}, kAt140509);
    launch();
    openList();
    EditRecordViewCtrl& editor = openEditor(0);
    EXPECT_TRUE(tapDelete(editor));
    EXPECT_TRUE(driver().answerAlert("確定"));

    EXPECT_FALSE(isShown(editor));
    EXPECT_EQ(table().numberOfRowsInSection(0), 0);
    EXPECT_EQ(counter().recordViewControlClass()->lblNotice()->text(), "已刪除：玩家甲食胡，玩家丙出銃，3番，8點。");
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
    EXPECT_EQ(newestSnapshot(), (std::array {0, 0, 0, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE multipler >= 0"), 0);
    // The row that remains is the state row of the deletion. It carries the game's id but a
    // negative fan, which is why the count of hands above is 0 while this one is 1.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE gameId = '" + kGame + "'"), 1);
}

// A statement of the group that fails leaves the store as it was and the
// screens showing what it holds.
TEST_F(RecordsTest, AFailingStatementRollsBackTheWholeGroup)
{
    // Each trigger makes one kind of statement in the group fail with RAISE(ABORT): the insert of
    // the snapshot, the insert of the state row or the update of the hand. Together they cover
    // failures before and after other writes of the same group.
    struct Case {
        const char* name;
        const char* trigger;
        bool deletion;
    } cases[] = {
        {"snapshot refused", "CREATE TRIGGER refuse BEFORE INSERT ON accuScore BEGIN SELECT RAISE(ABORT, 'refused'); END", false},
        {"state row refused", "CREATE TRIGGER refuse BEFORE INSERT ON score BEGIN SELECT RAISE(ABORT, 'refused'); END", false},
        {"deletion, snapshot refused", "CREATE TRIGGER refuse BEFORE INSERT ON accuScore BEGIN SELECT RAISE(ABORT, 'refused'); END", true},
        {"update refused", "CREATE TRIGGER refuse BEFORE UPDATE ON score BEGIN SELECT RAISE(ABORT, 'refused'); END", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes before the seeding because a trigger left by the previous case would refuse the
        // rows stored below. The new trigger is created after the seeding for the same reason.
        database().executeUpdate("DROP TRIGGER IF EXISTS refuse");
        database().executeUpdate("delete from score");
        database().executeUpdate("delete from accuScore");
        storeRow({kAt130509, 1, 0, 3, 0, 0, 0});
        storeRow({kAt140509, 0, 2, 3, 1, 0, 1});
        // Sum of the two hands: -8, 8, 0, 0 and 8, 0, -8, 0. The counter must still show these
        // totals after the failed change.
        storeSnapshot({0, 8, -8, 0}, kAt140509);
        ASSERT_TRUE(database().executeUpdate(c.trigger));
        launch();
        StoredHand before = handAt(kAt130509);
        openList();
        auto linesBefore = shownLines();
        EditRecordViewCtrl& editor = openEditor(0);
        log().clear();

        if (c.deletion)
            ASSERT_TRUE(tapDelete(editor));
        else
            ASSERT_TRUE(correct(editor, 2, 4, 5));
        EXPECT_TRUE(driver().answerAlert("確定"));

        EXPECT_EQ(handAt(kAt130509), before);
        EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 2);
        EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 1);
        EXPECT_EQ(totals(), (std::array {0, 8, -8, 0}));
        EXPECT_EQ(shownLines(), linesBefore);
        // A position of 0 from rfind with a start of 0 means that the line begins with the prefix.
        // Exactly one such line is wanted, so a group that is tried twice would fail the test.
        int rollbacks = 0;
        for (const auto& line : log().lines())
            rollbacks += line.rfind("write group rolled back: ", 0) == 0;
        EXPECT_EQ(rollbacks, 1);
        // The editor closes after a failure too; the unchanged list and the hidden notice are what
        // tell it apart from a saved change.
        EXPECT_FALSE(isShown(editor));
        // Never a word of success for what the store did not keep.
        EXPECT_EQ(editor.savedMessage(), "");
        EXPECT_TRUE(counter().recordViewControlClass()->lblNotice()->isHidden());
    }
}

// Correcting or deleting the newest hand leaves the dealer, wind and round
// that a restart resumes as they were live.
TEST_F(RecordsTest, ARestartAfterAChangeToTheNewestHandResumesTheLiveState)
{
    struct Case {
        const char* name;
        bool deletion;
    } cases[] = {{"correction", false}, {"deletion", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database().executeUpdate("delete from score");
        // Each hand won by a non-dealer: the deal has passed twice.
        storeRow({kAt130509, 1, 0, 3, 0, 0, 0});
        // Player 2 wins against dealer 1, so the deal passes on from dealer 1, round 1 to the live
        // dealer 2, round 2 that the next lines expect.
        storeRow({kAt140509, 2, 3, 3, 1, 0, 1});
        launch();
        // Resuming from the hands alone would go wrong in both cases. After the correction the
        // dealer wins the newest hand and keeps the deal, giving 1, 0, 1; after the deletion the
        // first hand is the newest and gives 1, 0, 1 as well. The state row preserves 2, 0, 2.
        auto live = std::array {counter().jong(), counter().wind(), counter().round()};
        ASSERT_EQ(live, (std::array {2, 0, 2}));
        openList();
        EditRecordViewCtrl& editor = openEditor(1);
        if (c.deletion)
            ASSERT_TRUE(tapDelete(editor));
        else
            ASSERT_TRUE(correct(editor, 1, 3, 3)); // now the dealer's own win
        EXPECT_TRUE(driver().answerAlert("確定"));

        relaunch();
        EXPECT_EQ((std::array {counter().jong(), counter().wind(), counter().round()}), live);
    }
}

TEST_F(RecordsTest, ReturningAndOpeningAgainBuildsTheListAfresh)
{
    storeRow({kAt140509, 0, 2, 3, 0, 0, 0});
    launch();
    openList();
    // Holds the first controller alive. Otherwise its memory could be reused for the second one,
    // and comparing the addresses below would prove nothing.
    auto first = counter().recordViewControlClass();
    EXPECT_TRUE(tapButton(*first, "返回"));
    EXPECT_FALSE(isShown(*first));
    // Stored while no list is open. It shows up in the second list because that list reads the
    // store when it is built.
    storeRow({kAt140509 + 1, 1, 4, 1, 0, 0, 0});
    auto& second = openList();
    EXPECT_NE(first.get(), &second);
    EXPECT_EQ(second.view()->superview(), counter().view().get());
    EXPECT_EQ(second.view()->autoresizingMask(), 45u);
    EXPECT_EQ(table().numberOfRowsInSection(0), 2);
}

// Uses rows written by the application itself, where the first test writes them by hand: one
// played hand, one wind change and one round change make three score rows, of which one is listed.
TEST_F(RecordsTest, RowsOfTheWindAndRoundButtonsAreNotListed)
{
    launch();
    ASSERT_TRUE(playHand(1, 4, 3));
    EXPECT_TRUE(driver().tap(*counter().btnWind()));
    EXPECT_TRUE(driver().tap(*counter().btnRound()));
    ASSERT_EQ(countRows("SELECT count(*) AS n FROM score"), 3);
    openList();
    auto lines = shownLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "玩家乙自摸，3番，24點。");
}

// What the record screens know of the screen that opened them: the state in
// force and a call once the store changed. Any screen that answers both can
// open them.
class OpeningScreen : public RecordsDelegate {
public:
    // Dealer 2, wind 1 and round 3 differ from each other and from the zeros of the stored hands,
    // so a swapped column or a state taken from the hand would be noticed.
    store::DealState stateInForce() const override { return {2, 1, 3}; }
    void storeChanged() override { ++changes; }
    // Counts the calls, so a test can tell one notice for each stored change from none or several.
    int changes = 0;
};

// Opens the list without the counter screen, to prove that the record screens depend on the
// delegate alone for the live state and for passing on a change.
TEST_F(RecordsTest, TheEditorStoresTheOpenersStateAndTellsItOfEachChange)
{
    storeRow({kAt130509, 0, 2, 3});  // 8 points: 8, 0, -8, 0
    storeRow({kAt140509, 3, 4, 1});  // self-draw of 2: -2, -2, -2, 6
    KeyWindow window;
    OpeningScreen opener;
    auto list = std::make_shared<RecordViewControlClass>();
    // The fixture owns the database, so the shared pointer gets a deleter that does nothing; a
    // plain one would delete an object it does not own. The opener is passed by address and is
    // declared before the list, so it goes out of scope after it.
    list->presetPointer(kGame, std::shared_ptr<db::Database>(&database(), [](db::Database*) {}), &opener, 0);
    window.add(list->view());
    // Does the work of openEditor for a list that the counter does not know, as that helper finds
    // its table through the counter.
    auto openEditorOn = [&](int row) -> EditRecordViewCtrl& {
        auto path = ui::IndexPath::forRow(row, 0);
        EXPECT_EQ(driver().swipeRow(*list->tvHist(), path), std::optional<std::string>("更正"));
        EXPECT_TRUE(driver().tapDeleteConfirmation(*list->tvHist(), path));
        return *list->editRecordViewCtrl;
    };
    auto newestRow = [&] {
        db::ResultSet rs = database().executeQuery("SELECT * FROM score order by time desc");
        // The value -9 is used by no column here, so an empty table can't look like a state row.
        std::array<int, 4> row {-9, -9, -9, -9};
        if (rs.next())
            row = {rs.intForColumn("multipler"), rs.intForColumn("jong"), rs.intForColumn("wind"),
                   rs.intForColumn("round")};
        rs.close();
        return row;
    };

    // Player 1 self-draws 2 fan instead: 4 points from each of the others.
    ASSERT_TRUE(correct(openEditorOn(0), 1, 4, 2));
    // No halving applies here: 2 fan is 4 points from each of three players, 12 in total.
    EXPECT_EQ(driver().currentAlert()->message(), "玩家乙驘了12點，其餘各輸了4點");
    EXPECT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(handAt(kAt130509), (StoredHand {-4, 12, -4, -4, 2, 1, 4, 0, 0, 0}));
    EXPECT_EQ(newestRow(), (std::array {-1, 2, 1, 3}));
    // The corrected hand and the untouched 1-fan self-draw added together: -6, 10, -6 and 2.
    EXPECT_EQ(newestSnapshot(), (std::array {-4 - 2, 12 - 2, -4 - 2, -4 + 6}));
    EXPECT_EQ(opener.changes, 1);

    ASSERT_TRUE(tapDelete(openEditorOn(1)));
    EXPECT_TRUE(driver().answerAlert("確定"));
    // to_string writes the time with six decimals, and SQL compares it as a number, so it still
    // matches the stored whole second.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE time = " + std::to_string(kAt140509)), 0);
    // Two, because the correction and the deletion each append their own state row; the second
    // does not replace the first.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score WHERE multipler = -1 AND jong = 2 AND wind = 1 AND "
                        "round = 3 AND winIdx IS NULL AND loserIdx IS NULL"),
              2);
    EXPECT_EQ(newestSnapshot(), (std::array {-4, 12, -4, -4}));
    EXPECT_EQ(opener.changes, 2);
    EXPECT_EQ(list->tvHist()->numberOfRowsInSection(0), 1);
}

} // namespace
