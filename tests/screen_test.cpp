// The app on a display of known height, as the web build sees the browser's
// viewport: the window and the counter view take its height before the load,
// so the banner sits at its foot, and every screen laid over the counter view
// covers it whole.
#include "counter/TilewiseViewController.h"
#include "platform/ads/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CounterFixture.h"
#include "support/RectPrinting.h"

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
        // The controls at the top stay where the layout puts them; the fans
        // below grow down to 5 points above the banner, as at the layout's height.
        EXPECT_EQ(counter().btnDice()->frame().y(), 6);
        EXPECT_DOUBLE_EQ(fanButton(12).frame().maxY(), c.height - 54);
    }
}

// Phones as the browser shows them (height in points, CSS pixels a point):
// the rows of names and of hand kinds reach 44 pixels as drawn, the fans take
// what is left above the banner, and nothing overlaps. Expected sizes are
// worked by hand: at 390×844 a point is 1.21875 pixels, 44 pixels are 36.1
// points, rounded up to 36.5; the display is 844 / 1.21875 = 692.5 points.
TEST_F(ScreenTest, TheRowsUnderTheWheelsTakeAFingersHeightAndTheFansTheRest)
{
    struct Case {
        double height, perPoint;
        double nameRow, kindRow, fanRow;
    };
    // Extra over 460: 108, 109.2, 232.5, 250.7; the rows want (row - 26) * 2 + (row - 25).
    const Case cases[] = {
        {568, 1, 44, 44, (108 - 55) / 2.0 + 46},
        {667 / (375 / 320.0), 375 / 320.0, 38, 38, (667 / (375 / 320.0) - 460 - 37) / 2 + 46},
        {844 / 1.21875, 1.21875, 36.5, 36.5, (844 / 1.21875 - 460 - 32.5) / 2 + 46},
        {915 / 1.2875, 1.2875, 34.5, 34.5, (915 / 1.2875 - 460 - 26.5) / 2 + 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ui::Screen::setPixelsPerPoint(c.perPoint);
        launchOn(c.height);
        auto& k = counter();
        EXPECT_DOUBLE_EQ(k.segName()->frame().height(), c.nameRow);
        EXPECT_DOUBLE_EQ(k.segNameLoser()->frame().height(), c.nameRow);
        EXPECT_GE(k.segName()->frame().height() * c.perPoint, 44);
        for (const auto& kind : {k.btnDraw(), k.btnFalseWin(), k.btnPaid(), k.btnUndo()}) {
            EXPECT_DOUBLE_EQ(kind->frame().height(), c.kindRow);
            EXPECT_GE(kind->frame().height() * c.perPoint, 44);
            EXPECT_DOUBLE_EQ(kind->frame().y(), k.segNameLoser()->frame().maxY() + 2);
        }
        EXPECT_DOUBLE_EQ(k.segNameLoser()->frame().y(), k.segName()->frame().maxY() + 2);
        for (int tag = 1; tag <= 12; ++tag) {
            EXPECT_NEAR(fanButton(tag).frame().height(), c.fanRow, 1e-9) << tag;
            EXPECT_GE(fanButton(tag).frame().y(), k.btnDraw()->frame().maxY()) << tag;
        }
        EXPECT_DOUBLE_EQ(fanButton(7).frame().y(), fanButton(1).frame().maxY() + 4);
        EXPECT_NEAR(fanButton(12).frame().maxY(), c.height - 54, 1e-9);
        EXPECT_LT(fanButton(12).frame().maxY(), k.bannerView_()->frame().y());
    }
    ui::Screen::setPixelsPerPoint(1);
}

// A turn to a short display and back lays the rows out again: at the
// layout's height they stand where the layout puts them.
TEST_F(ScreenTest, TheRowsUnderTheWheelsFollowARotation)
{
    launchOn(692);
    ui::Screen::setMainScreenSize(ui::Size{320, 390});
    ui::FittedScreens::refit(*launched().window);
    EXPECT_EQ(counter().segName()->frame(), ui::Rect(40, 227, 276, 26));
    EXPECT_EQ(counter().btnUndo()->frame(), ui::Rect(256, 283, 60, 25));
    EXPECT_EQ(fanButton(7).frame(), ui::Rect(4, 360, 48, 46));
    ui::Screen::setMainScreenSize(ui::Size{320, 692});
    ui::FittedScreens::refit(*launched().window);
    EXPECT_EQ(counter().segName()->frame().height(), 44);
    EXPECT_EQ(fanButton(12).frame().maxY(), 692 - 54);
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
    // The list grows with the screen; the line of what the editor did and
    // the buttons (return first) stay at the foot.
    EXPECT_EQ(list.tvHist()->frame(), ui::Rect(0, 0, 320, 550));
    ASSERT_GE(list.view()->subviews().size(), 2u);
    for (std::size_t i = 1; i < list.view()->subviews().size(); ++i) {
        if (dynamic_cast<ui::Button*>(list.view()->subviews()[i].get()))
            EXPECT_EQ(list.view()->subviews()[i]->frame().maxY(), 632) << i;
    }
    ASSERT_TRUE(list.lblNotice());
    EXPECT_EQ(list.lblNotice()->frame(), ui::Rect(8, 552, 304, 40));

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
        EXPECT_DOUBLE_EQ(fanButton(12).frame().maxY(), c.height - 54);
        expectCovers(*list.view(), "record list");
        EXPECT_EQ(list.tvHist()->frame(), ui::Rect(0, 0, 320, c.height - 90));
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

// A phone on its side, one pixel a point: the wheels keep the left 320
// points, from under the buttons down to the rules line and the banner; the
// rows fill the right pane, 4 points in from its edges. Worked by hand at
// 844 x 390: the right pane runs from 324 to 840 (516 wide); names and hand
// kinds are a finger (44) tall from y 6, 2 apart; the fans start 4 under the
// kinds at 146 and share the rest down to 5 above the foot, (390 - 5 - 146 -
// 4) / 2 = 117.5 each. At 667 x 375 the pane is 339 wide, the fans 110 tall.
TEST_F(ScreenTest, TurnedSidewaysTheWheelsStandLeftAndTheRowsRight)
{
    struct Case {
        double width, height;
        double pane;   // right pane's width
        double fanRow;
    };
    for (Case c : {Case{844, 390, 516, 117.5}, Case{667, 375, 339, 110}}) {
        SCOPED_TRACE(c.width);
        ui::Screen::setMainScreenSize(ui::Size{c.width, c.height});
        launch();
        auto& k = counter();
        EXPECT_EQ(launched().window->frame(), ui::Rect(0, 0, c.width, c.height));
        EXPECT_EQ(screenView().frame(), ui::Rect(0, 0, c.width, c.height));
        EXPECT_EQ(screenView().layer().sublayers().front()->frame(), ui::Rect(0, 0, c.width, c.height));
        // The wheels from 48 down to 18 points of rules line and 50 of banner.
        const double wheels = c.height - 48 - 18 - 50;
        EXPECT_EQ(k.pickerView()->frame(), ui::Rect(0, 48, 320, wheels));
        // The seat winds across the wheels' middle, less half a label.
        for (int i = 0; i < 4; ++i) {
            auto mark = screenView().viewWithTag(1000 + i);
            ASSERT_TRUE(mark);
            EXPECT_EQ(mark->frame(), ui::Rect(64 + 75 * i, static_cast<int>(48 + wheels / 2 - 10), 120, 16)) << i;
            EXPECT_EQ(k.wheelNames()[static_cast<std::size_t>(i)]->frame(), ui::Rect(80 * i + 2, 49, 76, 15)) << i;
        }
        EXPECT_EQ(k.lblRules()->frame(), ui::Rect(4, 48 + wheels + 2, 312, 14));
        EXPECT_EQ(k.bannerView_()->frame(), ui::Rect(0, c.height - 49, 320, 50));
        EXPECT_EQ(k.btnDice()->frame(), ui::Rect(94, 6, 54, 36));

        EXPECT_EQ(k.segName()->frame(), ui::Rect(360, 6, c.pane - 36, 44));
        EXPECT_EQ(k.segNameLoser()->frame(), ui::Rect(360, 52, c.pane - 36, 44));
        const double kind = (c.pane - 4 * 3) / 5;
        EXPECT_EQ(k.btnDraw()->frame(), ui::Rect(324, 98, kind, 44));
        EXPECT_EQ(k.btnUndo()->frame(), ui::Rect(324 + 4 * (kind + 3), 98, kind, 44));
        const double fan = (c.pane - 5 * 4) / 6;
        for (int tag = 1; tag <= 12; ++tag) {
            const double x = 324 + ((tag - 1) % 6) * (fan + 4);
            const double y = tag <= 6 ? 146 : 146 + c.fanRow + 4;
            const ui::Rect f = fanButton(tag).frame();
            EXPECT_NEAR(f.x(), x, 1e-9) << tag;
            EXPECT_NEAR(f.y(), y, 1e-9) << tag;
            EXPECT_NEAR(f.width(), fan, 1e-9) << tag;
            EXPECT_NEAR(f.height(), c.fanRow, 1e-9) << tag;
        }
        EXPECT_NEAR(fanButton(12).frame().maxX(), c.width - 4, 1e-9);
        EXPECT_NEAR(fanButton(12).frame().maxY(), c.height - 5, 1e-9);
        // And it counts as upright: 4 fan from the discarder is 16 points.
        const auto before = totals();
        ASSERT_TRUE(playHand(1, 3, 4));
        EXPECT_EQ(totals(), (std::array<int, 4>{before[0], before[1] + 16, before[2], before[3] - 16}));
    }
}

// Turned sideways and back while the settings are open: the counter and
// the settings are where they were upright, and sideways the settings'
// content stands in the middle, 取消 and 確定 beside it at the foot,
// (844 - 320) / 2 = 262 in; 8 apart and 8 above the foot: 390 - 8 - 40 = 342.
TEST_F(ScreenTest, TurnedSidewaysTheSettingsKeepTheirButtonsInSightAndGetThemBackUpright)
{
    launchOn(692);
    auto upright = [this] {
        std::vector<ui::Rect> frames;
        for (const auto& child : screenView().subviews())
            frames.push_back(child->frame());
        return frames;
    };
    const auto counterUpright = upright();
    ASSERT_TRUE(driver().tap(*counter().btnMenu()));
    ASSERT_TRUE(driver().chooseActionSheetItem("設定"));
    ui::View& settings = *counter().settingViewController()->view();
    std::vector<ui::Rect> settingsUpright;
    for (const auto& child : settings.subviews())
        settingsUpright.push_back(child->frame());
    auto titled = [&settings](const char* title) -> ui::View* {
        for (const auto& child : settings.subviews()) {
            auto* button = dynamic_cast<ui::Button*>(child.get());
            if (button && button->titleForState(ui::ControlState::Normal) == title)
                return button;
        }
        return nullptr;
    };
    ASSERT_TRUE(titled("取消") && titled("確定"));

    ui::Screen::setMainScreenSize(ui::Size{844, 390});
    ui::FittedScreens::refit(*launched().window);
    EXPECT_EQ(settings.frame(), ui::Rect(0, 0, 844, 390));
    EXPECT_EQ(counter().settingViewController()->txtName0()->frame(), ui::Rect(262 + 20, 140, 280, 34));
    EXPECT_EQ(titled("取消")->frame(), ui::Rect(262 + 320 + 16, 294, 130, 40));
    EXPECT_EQ(titled("確定")->frame(), ui::Rect(262 + 320 + 16, 342, 130, 40));
    // The rules panel covers the settings and keeps its 完成 beside its content too.
    ui::View& rules = *counter().settingViewController()->viewRules();
    EXPECT_EQ(rules.frame(), ui::Rect(0, 0, 844, 390));
    ui::View* done = nullptr;
    for (const auto& child : rules.subviews()) {
        auto* button = dynamic_cast<ui::Button*>(child.get());
        if (button && button->titleForState(ui::ControlState::Normal) == "完成")
            done = button;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(done->frame(), ui::Rect(598, 342, 130, 40));

    ui::Screen::setMainScreenSize(ui::Size{320, 692});
    ui::FittedScreens::refit(*launched().window);
    std::vector<ui::Rect> settingsAgain;
    for (const auto& child : settings.subviews())
        settingsAgain.push_back(child->frame());
    EXPECT_EQ(settingsAgain, settingsUpright);
    EXPECT_EQ(done->frame(), ui::Rect(95, 410, 130, 40));
    settings.removeFromSuperview();
    EXPECT_EQ(upright(), counterUpright);
}

} // namespace
