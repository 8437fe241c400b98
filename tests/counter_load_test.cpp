// The counter screen's load: a first start, resumption of each kind of
// newest row, the store's bad inputs, and unload then load.
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "store/SchemaPreparation.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

namespace {

class CounterLoadTest : public CounterFixture {};

TEST_F(CounterLoadTest, FirstStartShowsANewGameAtZero)
{
    LogCapture log;
    launch();
    auto& c = counter();
    EXPECT_EQ(c.numPlayers, 4);
    EXPECT_EQ(c.gameId.size(), 36u);
    EXPECT_TRUE(log.contains("gened. " + c.gameId));
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
    EXPECT_EQ(c.pickerView->selectedRowInComponent(0), 12288);
    EXPECT_EQ(c.pickerView->numberOfRowsInComponent(3), 24577);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM playerName"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 0);
}

} // namespace
