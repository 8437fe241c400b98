// How the browser's viewport becomes the display: the scale that makes the
// 320-point layout span a phone's width, capped by a window's height and
// never below one pixel a point, and the size in points the screens take:
// 320 wide upright, the whole viewport turned sideways.
#include "platform/backend/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

using backend::ScreenFit;

constexpr ui::Size layout{320, 460};

TEST(ScreenFitTest, The320PointsSpanThePhonesWidthAndTheScreenTakesTheRestOfTheHeight)
{
    struct Case {
        ui::Size viewport;
        double scale;
        double width;
        double height;
    };
    const Case cases[] = {
        {{320, 568}, 1, 320, 568},            // narrowest phone: one pixel a point
        {{375, 667}, 375.0 / 320, 320, 569.1733333333333},
        {{390, 844}, 1.21875, 320, 692.5128205128205},
        {{412, 915}, 1.2875, 320, 710.6796116504854},
        // Sideways the display is the whole viewport, one pixel a point.
        {{844, 390}, 1, 844, 390},
        {{667, 375}, 1, 667, 375},
        {{568, 320}, 1, 568, 320},            // the smallest phone on its side
        // A wide window tall enough for the layout: the upright column, its
        // height capping the scale.
        {{1280, 800}, 800.0 / 460, 320, 460},
        // Short, but narrower than a phone's side: one column, scrolling.
        {{560, 400}, 1, 320, 400},
        {{260, 563}, 1, 320, 563},            // 150 % zoom on a 390-px phone: never below 1
        {{0, 0}, 1, 320, 460},                // no viewport known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.width << "x" << c.viewport.height);
        auto fit = ScreenFit::forViewport(c.viewport, layout);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_NEAR(fit.size.width, c.width, 1e-9);
        EXPECT_NEAR(fit.size.height, c.height, 1e-9);
    }
}

} // namespace
