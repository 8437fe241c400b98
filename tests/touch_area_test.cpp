// How large a finger's target is: the area each tappable view answers to,
// and what a tap beside a small control lands on.
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/TouchAreas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "support/KeyWindow.h"
#include "support/RectPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::Rect;

TEST(TouchAreaTest, EachFrameGrowsToTheMinimumUntilItMeetsANeighbourOrItsBounds)
{
    struct Case {
        const char* name;
        std::vector<Rect> frames;
        std::vector<Rect> bounds;
        double side;
        std::vector<Rect> areas;
    };
    const Rect screen(0, 0, 320, 480);
    const Case cases[] = {
        {"a lone small button grows evenly around its centre", {{100, 100, 20, 20}}, {screen}, 44,
         {{88, 88, 44, 44}}},
        {"a wide button grows only in height", {{20, 380, 130, 40}}, {screen}, 44, {{20, 378, 130, 44}}},
        {"at twice the pixels a point needs only 22 points", {{100, 100, 20, 20}}, {screen}, 22,
         {{99, 99, 22, 22}}},
        {"its superview's edge stops it", {{300, 100, 20, 20}}, {screen}, 44, {{288, 88, 32, 44}}},
        // 130 and 140 meet at 135.
        {"side by side they part in the middle of the gap", {{100, 100, 30, 30}, {140, 100, 30, 30}},
         {screen, screen}, 44, {{93, 93, 42, 44}, {135, 93, 42, 44}}},
        // 130 and 134 meet at 132.
        {"one above the other they part in the middle of the gap", {{100, 100, 30, 30}, {100, 134, 30, 30}},
         {screen, screen}, 44, {{93, 93, 44, 39}, {93, 132, 44, 39}}},
        // 6 points apart across, 10 down: they part at y 135.
        {"diagonal neighbours part along the wider gap", {{100, 100, 30, 30}, {136, 140, 30, 30}},
         {screen, screen}, 44, {{93, 93, 44, 42}, {129, 135, 44, 42}}},
        {"overlapping frames keep only themselves", {{100, 100, 30, 30}, {120, 100, 30, 30}}, {screen, screen}, 44,
         {{100, 100, 30, 30}, {120, 100, 30, 30}}},
        // The middle one gives way on both sides: 31 and 63.
        {"a row of three shares both gaps",
         {{100, 100, 30, 30}, {132, 100, 30, 30}, {164, 100, 30, 30}}, {screen, screen, screen}, 44,
         {{93, 93, 38, 44}, {131, 93, 32, 44}, {163, 93, 38, 44}}},
        {"far apart they do not meet", {{10, 10, 20, 20}, {200, 200, 20, 20}}, {screen, screen}, 44,
         {{0, 0, 42, 42}, {188, 188, 44, 44}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backend::TouchAreas::grow(c.frames, c.bounds, c.side), c.areas);
    }
}

TEST(TouchAreaTest, FortyFourDisplayPixelsAtTheScreensScale)
{
    ui::Screen::setPixelsPerPoint(2);
    EXPECT_DOUBLE_EQ(backend::TouchAreas::minimumSide(), 22);
    // 320 points across a 390-pixel phone.
    ui::Screen::setPixelsPerPoint(390.0 / 320);
    EXPECT_DOUBLE_EQ(backend::TouchAreas::minimumSide(), 44 * 320 / 390.0);
    ui::Screen::setPixelsPerPoint(1);
    EXPECT_DOUBLE_EQ(backend::TouchAreas::minimumSide(), 44);
}

class TouchAreaTapTest : public ::testing::Test {
protected:
    // The screen starts 20 points down the window: window y = screen y + 20.
    std::shared_ptr<ui::Button> button(Rect frame, int& taps, ui::View* in = nullptr)
    {
        auto b = ui::Button::create(frame);
        b->addTarget(ui::ControlEvent::TouchUpInside, "pressed:", [&taps](ui::Control&) { ++taps; });
        (in ? *in : keyWindow.screen()).addSubview(b);
        return b;
    }
    KeyWindow keyWindow;
    backend::HeadlessDriver driver;
};

TEST_F(TouchAreaTapTest, ATapBesideASmallButtonTakesItAndOneInTheGapTakesTheNearer)
{
    int left = 0, right = 0;
    button(Rect(100, 100, 30, 30), left);
    button(Rect(140, 100, 30, 30), right);
    // A caption just above the left button lets touches through to its area.
    keyWindow.add(ui::Label::create(Rect(100, 90, 40, 8)));

    EXPECT_TRUE(driver.tapAt({96, 122}));  // 4 left of the left frame
    EXPECT_TRUE(driver.tapAt({134, 135})); // in the gap, left of the middle
    EXPECT_TRUE(driver.tapAt({136, 135})); // right of it
    EXPECT_TRUE(driver.tapAt({110, 115})); // on the caption, 5 above the frame
    EXPECT_FALSE(driver.tapAt({110, 160})); // 10 below the frame: past the area's 7
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 1);
}

TEST_F(TouchAreaTapTest, WhatIsDrawnBesideAButtonKeepsItsTouchesAndACoveredButtonClaimsNothing)
{
    int taps = 0;
    button(Rect(100, 100, 30, 30), taps);
    // A panel that takes touches, just right of the button.
    keyWindow.add(ui::View::create(Rect(134, 90, 60, 60)));
    EXPECT_FALSE(driver.tapAt({136, 135}));
    EXPECT_TRUE(driver.tapAt({132, 135}));
    EXPECT_EQ(taps, 1);

    // A screen laid over the button: nothing below answers, however close.
    auto over = keyWindow.add(ui::View::create(Rect(0, 0, 320, 460)));
    int overTaps = 0;
    button(Rect(100, 200, 30, 30), overTaps, over.get());
    EXPECT_FALSE(driver.tapAt({96, 122}));
    EXPECT_TRUE(driver.tapAt({96, 222}));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(overTaps, 1);
}

TEST_F(TouchAreaTapTest, BesideASegmentedControlTheNearestSegmentAnswers)
{
    auto control = ui::SegmentedControl::create(Rect(20, 100, 280, 30), {"甲", "乙", "丙", "丁"});
    keyWindow.add(control);
    struct Tap {
        ui::Point at;
        int segment;
    };
    // Window coordinates; the segments are 70 wide from x 20, y 120 to 150.
    for (Tap tap : {Tap{{160, 117}, 2}, Tap{{30, 116}, 0}, Tap{{295, 153}, 3}, Tap{{120, 153}, 1}}) {
        EXPECT_TRUE(driver.tapAt(tap.at));
        EXPECT_EQ(control->selectedSegmentIndex(), tap.segment) << tap.at.x << ", " << tap.at.y;
    }
}

} // namespace
