// The app on a display of known height, as the web build sees the browser's
// viewport: the window and the counter view take its height before the load,
// so the banner sits at its foot, and every screen laid over the counter view
// covers it whole.
#include "counter/TilewiseViewController.h"
#include "platform/ads/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ScreenTest : public CounterFixture {
protected:
    ~ScreenTest() override { ui::Screen::setMainScreenSize(std::nullopt); }

    void launchOn(double height)
    {
        ui::Screen::setMainScreenSize(ui::Size{320, height});
        launch();
    }
    ui::View& screenView() { return *counter().view(); }

    // A tap near the window's foot lands on the screen on top, not on what lies under it.
    void expectCovers(ui::View& screen, const char* what)
    {
        ui::Window& window = *launched().window;
        EXPECT_EQ(screen.frameInWindow(), window.bounds()) << what;
        auto hit = window.hitTest(ui::Point{160, window.bounds().height() - 5});
        ASSERT_TRUE(hit) << what;
        EXPECT_TRUE(hit.get() == &screen || hit->isDescendantOfView(screen)) << what;
    }
};

TEST_F(ScreenTest, TheCounterViewTakesTheDisplaysHeightButNeverLessThanItsLayout)
{
    struct Case {
        double display;
        double height;
    };
    for (Case c : {Case{640, 640}, Case{480, 480}, Case{461, 461}, Case{400, 460}}) {
        SCOPED_TRACE(c.display);
        launchOn(c.display);
        EXPECT_EQ(launched().window->frame(), ui::Rect(0, 0, 320, c.height));
        EXPECT_EQ(screenView().frame(), ui::Rect(0, 0, 320, c.height));
        ASSERT_TRUE(counter().bannerView_());
        EXPECT_EQ(counter().bannerView_()->frame(), ui::Rect(0, c.height - 49, 320, 50));
        auto gradient = std::dynamic_pointer_cast<ui::GradientLayer>(screenView().layer().sublayers().front());
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->frame(), ui::Rect(0, 0, 320, c.height));
        // The controls stay where the layout puts them, at the top.
        EXPECT_EQ(counter().btnDice()->frame().y(), 6);
        EXPECT_EQ(fanButton(12).frame().maxY(), 406);
    }
}

TEST_F(ScreenTest, WithoutAKnownDisplayTheLayoutsSizesStand)
{
    launch();
    EXPECT_EQ(launched().window->frame(), ui::Rect(0, 0, 320, 480));
    EXPECT_EQ(screenView().frame(), ui::Rect(0, 0, 320, 460));
    EXPECT_EQ(counter().bannerView_()->frame(), ui::Rect(0, 411, 320, 50));
}

TEST_F(ScreenTest, ScreensLaidOverTheCounterViewCoverItOnATallDisplay)
{
    launchOn(640);
    playHand(0, 1, 3);

    ASSERT_TRUE(driver().tap(*counter().btnMenu()));
    ASSERT_TRUE(driver().chooseActionSheetItem("設定"));
    ASSERT_TRUE(counter().settingViewController());
    expectCovers(*counter().settingViewController()->view(), "settings");
    counter().settingViewController()->view()->removeFromSuperview();

    ASSERT_TRUE(driver().tap(*counter().btnRecord()));
    ASSERT_TRUE(counter().recordViewControlClass());
    RecordViewControlClass& list = *counter().recordViewControlClass();
    expectCovers(*list.view(), "record list");
    // The list grows with the screen and its buttons (return first) stay at the foot.
    EXPECT_EQ(list.tvHist()->frame(), ui::Rect(0, 0, 320, 590));
    ASSERT_GE(list.view()->subviews().size(), 2u);
    for (std::size_t i = 1; i < list.view()->subviews().size(); ++i)
        EXPECT_EQ(list.view()->subviews()[i]->frame().maxY(), 632) << i;

    auto row = ui::IndexPath::forRow(0, 0);
    ASSERT_TRUE(driver().swipeRow(*list.tvHist(), row));
    ASSERT_TRUE(driver().tapDeleteConfirmation(*list.tvHist(), row));
    ASSERT_TRUE(list.editRecordViewCtrl);
    expectCovers(*list.editRecordViewCtrl->view(), "editor");
}

// A phone turned while screens are open: each one takes the new display's
// height, as if it had been built on it, and nothing of what lies under the
// top screen shows below it.
TEST_F(ScreenTest, EveryScreenShownFollowsTheDisplaysNewHeight)
{
    struct Case {
        double before;
        double after;
        double height; // what the screens take after
    };
    for (Case c : {Case{390, 692, 692}, Case{692, 390, 460}, Case{640, 500, 500}}) {
        SCOPED_TRACE(testing::Message() << c.before << " to " << c.after);
        launchOn(c.before);
        playHand(0, 1, 3);
        ASSERT_TRUE(driver().tap(*counter().btnRecord()));
        RecordViewControlClass& list = *counter().recordViewControlClass();
        auto row = ui::IndexPath::forRow(0, 0);
        ASSERT_TRUE(driver().swipeRow(*list.tvHist(), row));
        ASSERT_TRUE(driver().tapDeleteConfirmation(*list.tvHist(), row));
        ASSERT_TRUE(list.editRecordViewCtrl);

        ui::Screen::setMainScreenSize(ui::Size{320, c.after});
        ui::FittedScreens::refit(*launched().window);

        EXPECT_EQ(launched().window->frame(), ui::Rect(0, 0, 320, c.height));
        EXPECT_EQ(screenView().frame(), ui::Rect(0, 0, 320, c.height));
        EXPECT_EQ(counter().bannerView_()->frame(), ui::Rect(0, c.height - 49, 320, 50));
        EXPECT_EQ(screenView().layer().sublayers().front()->frame(), ui::Rect(0, 0, 320, c.height));
        EXPECT_EQ(fanButton(12).frame().maxY(), 406);
        expectCovers(*list.view(), "record list");
        EXPECT_EQ(list.tvHist()->frame(), ui::Rect(0, 0, 320, c.height - 50));
        for (const auto& child : list.view()->subviews()) {
            if (dynamic_cast<ui::Button*>(child.get()))
                EXPECT_EQ(child->frame().maxY(), c.height - 8);
        }
        expectCovers(*list.editRecordViewCtrl->view(), "editor");
        // Drawn in that order, the editor on top.
        EXPECT_EQ(ui::FittedScreens::shownIn(*launched().window),
                  (std::vector<ui::View*>{&screenView(), list.view().get(), list.editRecordViewCtrl->view().get()}));
    }
}

} // namespace
