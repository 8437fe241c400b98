// The counter screen as the main layout and the load build it: controls,
// tags, frames, captions, images, the gradient and the banner.
#include "counter/TilewiseViewController.h"
#include "platform/ads/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "support/CounterFixture.h"
#include "support/RectPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Launches the app before each test and reads the built view tree without playing a hand. Geometry
// is checked against a screen 320 points wide and 460 high, with the banner's top at 411 as the
// lower limit for the controls. Views are found through the controller's accessors or by tag, 1 to
// 12 for the fan buttons and 1000 to 1003 for the seat winds, so those numbers and the order of
// the subviews are part of what is fixed here.
class CounterLayoutTest : public CounterFixture {
protected:
    void SetUp() override { launch(); }
    ui::View& screenView() { return *counter().view(); }
};

// Walks the tree depth first, handing over the view itself before its children, so the root is
// visited as well.
void collect(ui::View& view, const std::function<void(ui::View&)>& visit)
{
    visit(view);
    for (const auto& child : view.subviews())
        collect(*child, visit);
}

TEST_F(CounterLayoutTest, TheLoadPlacesThePickerLabelsAndBanner)
{
    auto& c = counter();
    EXPECT_EQ(c.pickerView()->frame(), ui::Rect(0, 48, 320, 162));
    // The marks stand 75 points apart starting from 64, which is narrower than the 80 points of a
    // wheel, so they drift left within their wheels from seat to seat.
    const double xs[4] = {64, 139, 214, 289};
    const char* texts[4] = {"東", "南", "西", "北"};
    for (int i = 0; i < 4; ++i) {
        auto label = std::dynamic_pointer_cast<ui::Label>(screenView().viewWithTag(1000 + i));
        ASSERT_TRUE(label) << i;
        EXPECT_EQ(label->frame(), ui::Rect(xs[i], 119, 120, 16));
        // Calculates the frame afresh and expects the one the load used. The second argument is an
        // arbitrary large number here, and the frame comes out the same.
        EXPECT_EQ(c.calcHistLblbRect(i, 12345, 119), label->frame());
        EXPECT_EQ(label->text(), texts[i]);
        // On a new game the dealer is seat 0, so its mark alone has the dealer's colour.
        EXPECT_EQ(label->textColor(), i == 0 ? TilewiseViewController::dealerMarkColor() : TilewiseViewController::seatMarkColor());
        EXPECT_EQ(label->font().pointSize(), 16);
        EXPECT_EQ(label->backgroundColor(), ui::Color::clearColor());
    }
    ASSERT_TRUE(c.bannerView_());
    EXPECT_EQ(screenView().frame().height(), 460);
    EXPECT_EQ(c.bannerView_()->frame(), ui::Rect(0, 411, 320, 50));

    // Back to front: the layout's controls, the picker, the names along the
    // wheels' top (they came between the picker and the labels so that a
    // player finds their wheel by name), the labels, the banner.
    const auto& children = screenView().subviews();
    // Ten views are counted back from the end: the picker, four names, four labels and the banner.
    // The assertion also keeps the unsigned subtractions below from wrapping round on a shorter
    // list.
    ASSERT_GE(children.size(), 10u);
    EXPECT_EQ(children.back(), c.bannerView_());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(children[children.size() - 5 + i]->tag(), 1000 + i);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(children[children.size() - 9 + i], c.wheelNames().at(static_cast<std::size_t>(i)));
    EXPECT_EQ(children[children.size() - 10], c.pickerView());
}

// Each wheel is 80 points wide; its mark sits at 64 + 75i, so the room left
// of it is 64, 59, 54 and 49 points less a 2-point gap before the mark (the
// room was 1 point either side, where a total could touch the mark).
TEST_F(CounterLayoutTest, EachWheelLaysItsTotalsOutLeftOfItsSeatWindMark)
{
    const double widths[4] = {62, 57, 52, 47};
    for (int i = 0; i < 4; ++i) {
        // The span is measured from the wheel's own left edge, so 80 * i has to be added before it
        // can be compared with the mark's position on the screen.
        auto span = counter().pickerView()->titleSpan(i);
        ASSERT_TRUE(span) << i;
        EXPECT_EQ(span->x, 0) << i;
        EXPECT_EQ(span->width, widths[i]) << i;
        auto label = screenView().viewWithTag(1000 + i);
        // The limit is met exactly: for wheel 1, 80 + 0 + 57 is 137, and the mark at 139 less 2 is
        // 137 as well.
        EXPECT_LE(80 * i + span->x + span->width, label->frame().x() - 2) << i;
    }
    // There are four wheels, 0 to 3, and asking for a fifth gives an empty result.
    EXPECT_FALSE(counter().pickerView()->titleSpan(4));
}

// Each wheel carries its player's name along its top edge, inside its own
// column, and the name follows the settings; a finger goes through to the wheel.
TEST_F(CounterLayoutTest, EachWheelShowsItsPlayersName)
{
    auto& c = counter();
    ASSERT_EQ(c.wheelNames().size(), 4u);
    const char* names[4] = {"玩家甲", "玩家乙", "玩家丙", "玩家丁"};
    for (int i = 0; i < 4; ++i) {
        const auto& name = *c.wheelNames()[static_cast<std::size_t>(i)];
        EXPECT_EQ(name.text(), names[i]) << i;
        // A name is 76 points wide and starts 2 points into its 80-point column, which leaves 2
        // points on the right too; wheel 1's runs from 82 to 158.
        EXPECT_EQ(name.frame(), ui::Rect(80 * i + 2, 49, 76, 15)) << i;
        EXPECT_FALSE(name.isUserInteractionEnabled()) << i;
        // Names stay untagged, so that they cannot be mistaken for a fan button or a seat mark
        // when a view is looked up by tag.
        EXPECT_EQ(name.tag(), 0) << i;
    }
    // The point lies inside the first name, which spans 2 to 78 across and 49 to 64 down. With its
    // interaction switched off, the hit falls to the picker beneath.
    EXPECT_EQ(screenView().hitTest(ui::Point{40, 55}), c.pickerView());
}

TEST_F(CounterLayoutTest, EveryControlFitsAbove460AndTagsAreUnique)
{
    auto& c = counter();
    for (ui::View* control : std::initializer_list<ui::View*> {c.segName().get(), c.segNameLoser().get(),
                                                               c.btnDice().get(), c.btnRecord().get(),
                                                               c.btnMenu().get(), c.btnFacebook().get(),
                                                               c.btnWind().get(), c.btnRound().get()}) {
        // Stops the test at a missing outlet, since the next lines dereference the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_GE(control->frame().x(), 0);
        EXPECT_LE(control->frame().maxX(), 320);
        // 411 is the top of the banner; a control reaching lower would lie partly under it.
        EXPECT_LE(control->frame().maxY(), 411) << control->outletName();
    }
    EXPECT_EQ(c.segName()->numberOfSegments(), 4);
    EXPECT_EQ(c.segNameLoser()->numberOfSegments(), 5);
    // A multiset keeps duplicates, so a tag used twice gives a count of 2 and not a silent 1.
    // Views with tag 0 count as untagged.
    std::multiset<int> tags;
    collect(screenView(), [&](ui::View& v) {
        if (v.tag() != 0)
            tags.insert(v.tag());
    });
    for (int tag = 1; tag <= 12; ++tag) {
        EXPECT_EQ(tags.count(tag), 1u) << tag;
        auto& fan = dynamic_cast<ui::Button&>(*screenView().viewWithTag(tag));
        EXPECT_LE(fan.frame().maxY(), 411);
    }
    for (int tag = 1000; tag <= 1003; ++tag)
        EXPECT_EQ(tags.count(tag), 1u) << tag;
    // Twelve fan buttons and four seat marks make 16. A new view with a tag of its own breaks this
    // sum and has to be allowed for here.
    EXPECT_EQ(tags.size(), 16u) << "no other view carries a tag";
}

TEST_F(CounterLayoutTest, ButtonsCarryTheirCaptionsImagesAndActions)
{
    auto& c = counter();
    // A missing image gives the word none, so it fails a comparison of names instead of crashing
    // on a null pointer.
    auto name = [](const std::shared_ptr<ui::Image>& image) { return image ? image->name() : std::string("none"); };
    ASSERT_EQ(c.ar_btnMultipler().size(), 12u);
    for (int tag = 1; tag <= 12; ++tag) {
        // The array is in fan order and starts at 0, so the button for n fan sits at index n - 1.
        auto& fan = *c.ar_btnMultipler()[static_cast<std::size_t>(tag - 1)];
        EXPECT_EQ(fan.tag(), tag);
        // The colour changes after every third fan: 1 to 3 cyan, 4 to 6 green, 7 to 9 red, 10 to
        // 12 purple.
        const char* expected = tag <= 3 ? "cyanBtn.png" : tag <= 6 ? "greenBtn.png" : tag <= 9 ? "redBtn.png" : "purpleBtn.png";
        EXPECT_EQ(name(fan.backgroundImageForState(ui::ControlState::Normal)), expected);
        EXPECT_FALSE(fan.backgroundImageForState(ui::ControlState::Normal)->isStretchable());
        auto pressed = fan.backgroundImageForState(ui::ControlState::Highlighted);
        EXPECT_EQ(name(pressed), "l6alL.png");
        EXPECT_EQ(pressed->leftCapWidth(), 12);
        EXPECT_EQ(fan.titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
        EXPECT_EQ(fan.actionsForControlEvent(ui::ControlEvent::TouchUpInside),
                  std::vector<std::string> {"btnMultiplerClicked:"});
    }
    ASSERT_EQ(c.ar_button().size(), 3u);
    // These compare pointers: the array must hold the very buttons of the outlets, in this order,
    // and not copies that look alike.
    EXPECT_EQ(c.ar_button()[0], c.btnDice());
    EXPECT_EQ(c.ar_button()[1], c.btnRecord());
    EXPECT_EQ(c.ar_button()[2], c.btnMenu());
    const char* captions[3] = {"打骰", "紀錄", "選單"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& button = *c.ar_button()[i];
        EXPECT_EQ(button.titleForState(ui::ControlState::Normal), captions[i]);
        EXPECT_EQ(name(button.backgroundImageForState(ui::ControlState::Normal)), "action-normal.png");
        EXPECT_EQ(button.backgroundImageForState(ui::ControlState::Normal)->leftCapWidth(), 12);
        EXPECT_EQ(name(button.backgroundImageForState(ui::ControlState::Highlighted)), "action-pressed.png");
    }
    auto like = c.btnFacebook();
    EXPECT_EQ(name(like->backgroundImageForState(ui::ControlState::Normal)), "LikeButton.gif");
    EXPECT_FALSE(like->backgroundImageForState(ui::ControlState::Normal)->isStretchable());
    EXPECT_EQ(name(like->backgroundImageForState(ui::ControlState::Highlighted)), "action-pressed.png");

    // Action names are matched to the letter, including the trailing colon, which the wind and
    // round actions do not have. Comparing with a list of one also rules out a second action on
    // the same button.
    const std::pair<ui::Button*, const char*> actions[] = {
        {c.btnDice().get(), "handleBtnDice:"},     {c.btnRecord().get(), "handleBtnRecord:"},
        {c.btnMenu().get(), "onMenuButton:"},      {c.btnFacebook().get(), "handleFacebookBtn:"},
        {c.btnWind().get(), "handleBtnWind"},      {c.btnRound().get(), "handleBtnRound"},
    };
    for (const auto& [button, action] : actions)
        EXPECT_EQ(button->actionsForControlEvent(ui::ControlEvent::TouchUpInside), std::vector<std::string> {action});
}

TEST_F(CounterLayoutTest, TheGradientLiesBehindEverything)
{
    const auto& sublayers = screenView().layer().sublayers();
    ASSERT_FALSE(sublayers.empty());
    // The first sublayer is drawn first and so lies behind the others.
    auto gradient = std::dynamic_pointer_cast<ui::GradientLayer>(sublayers.front());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->frame(), ui::Rect(0, 0, 320, 460));
    ASSERT_EQ(gradient->colors().size(), 2u);
    // White to green; under a dark colour scheme a dark grey (#2b2b2b) to the same green.
    const auto white = ui::Color::colorWithRed(1, 1, 1, 1), green = ui::Color::colorWithRed(0, 128.0 / 255.0, 0, 1);
    // 43 is hexadecimal 2b. Both the light colour and its dark variant have to match.
    EXPECT_EQ(gradient->colors()[0], white.withDark(ui::Color::colorWithRed(43 / 255.0, 43 / 255.0, 43 / 255.0, 1)));
    EXPECT_EQ(gradient->colors()[1], green);
    EXPECT_EQ(gradient->colors()[1].dark(), green);
}

TEST_F(CounterLayoutTest, TheHighlightedStateIsALastingMark)
{
    auto& fan = fanButton(7);
    // Set by hand and not by a touch, so releasing the tap on another button must not clear it.
    fan.setHighlighted(true);
    EXPECT_EQ(fan.currentBackgroundImage()->name(), "l6alL.png");
    ASSERT_TRUE(driver().tap(fanButton(3)));
    EXPECT_TRUE(fan.isHighlighted());
    fan.setHighlighted(false);
    // Seven fan belongs to the red group, so that image has to come back once the mark is removed.
    EXPECT_EQ(fan.currentBackgroundImage()->name(), "redBtn.png");
}

TEST_F(CounterLayoutTest, ImagesAreOurOwnFilesOfTheNamedSizes)
{
    for (const char* file : {"greenBtn.png", "redBtn.png", "cyanBtn.png", "purpleBtn.png", "l6alL.png",
                             "action-normal.png", "action-pressed.png", "LikeButton.gif"}) {
        auto image = ui::Image::imageNamed(file);
        ASSERT_TRUE(image) << file;
        // A 12-point cap on the left and one on the right take 24 points, so a stretchable image
        // needs more than that to have a middle.
        EXPECT_GT(image->size().width, 24) << file << ": wide enough for a 12-point cap";
        EXPECT_GT(image->size().height, 0) << file;
    }
}

} // namespace
