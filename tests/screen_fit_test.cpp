// How the browser's viewport becomes the display: the scale that makes the
// 320-point layout span a phone's width, capped by a window's height and
// never below one pixel a point, and the height in points the screens take.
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
        double height;
    };
    const Case cases[] = {
        {{320, 568}, 1, 568},            // narrowest phone: one pixel a point
        {{375, 667}, 375.0 / 320, 569.1733333333333},
        {{390, 844}, 1.21875, 692.5128205128205},
        {{412, 915}, 1.2875, 710.6796116504854},
        {{844, 390}, 1, 390},            // landscape: too short to grow; it scrolls
        {{1280, 800}, 800.0 / 460, 460}, // a wide window: the height caps it
        {{260, 563}, 1, 563},            // 150 % zoom on a 390-px phone: never below 1
        {{0, 0}, 1, 460},                // no viewport known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.width << "x" << c.viewport.height);
        auto fit = ScreenFit::forViewport(c.viewport, layout);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_DOUBLE_EQ(fit.size.width, 320);
        EXPECT_NEAR(fit.size.height, c.height, 1e-9);
    }
}

} // namespace
