// What a finger cannot reach: the views that the browser makes inert are the
// ones the input refuses, decided by one rule.
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "support/KeyWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Views of a case are known by their tags; the screen of KeyWindow is 320 x
// 460 and starts 20 points down the window.
template <class T>
std::shared_ptr<T> tagged(std::shared_ptr<T> view, int tag)
{
    // Hands the view back with its own type, so that creating, tagging and adding it fit into one
    // expression.
    view->setTag(tag);
    return view;
}

// Keeps the order in which the input reports the views, and the cases compare that order too.
std::vector<int> coveredTags(ui::Window& window)
{
    std::vector<int> tags;
    for (ui::View* view : backend::Input::coveredViews(window))
        tags.push_back(view->tag());
    return tags;
}

TEST(ReachTest, TheOutermostViewsUnderAnotherAtTheirCentreAreCovered)
{
    struct Case {
        const char* name;
        std::function<void(ui::View& screen)> arrange;
        std::vector<int> covered;
    };
    const Case cases[] = {
        {"nothing laid over",
         [](ui::View& s) {
             s.addSubview(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 1));
             s.addSubview(tagged(ui::Label::create(ui::Rect(10, 60, 80, 20)), 2));
         },
         {}},
        {"a screen laid over the whole screen covers what lies under it, not itself",
         [](ui::View& s) {
             s.addSubview(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 1));
             s.addSubview(tagged(ui::PickerView::create(ui::Rect(0, 48, 320, 162)), 2));
             // The centres of the button at 50, 30 and of the wheel at 160, 129 both lie under
             // this view. Button 4 has the same frame as button 1 but sits inside the cover, so it
             // stays reachable.
             auto over = tagged(ui::View::create(ui::Rect(0, 0, 320, 460)), 3);
             over->addSubview(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 4));
             s.addSubview(over);
         },
         {1, 2}},
        {"only the outermost covered view is named, not what it holds",
         [](ui::View& s) {
             auto group = tagged(ui::View::create(ui::Rect(0, 0, 320, 100)), 1);
             // This button's centre is under the cover too, yet the expected list holds just its
             // parent, which already stands for what it contains.
             group->addSubview(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 2));
             s.addSubview(group);
             s.addSubview(tagged(ui::View::create(ui::Rect(0, 0, 320, 460)), 3));
         },
         {1}},
        {"a label over a wheel lets touches through and covers nothing",
         [](ui::View& s) {
             s.addSubview(tagged(ui::PickerView::create(ui::Rect(0, 48, 320, 162)), 1));
             // The label spans 64 to 184 across and 119 to 135 down, so it does lie over the
             // wheel's centre at 160, 129. The wheel stays reachable because of the kind of view
             // on top, not because of a miss.
             s.addSubview(tagged(ui::Label::create(ui::Rect(64, 119, 120, 16)), 2));
         },
         {}},
        {"a button over a label catches the touch at the label's centre",
         [](ui::View& s) {
             // The label's centre is at 60, 20, well inside the button.
             s.addSubview(tagged(ui::Label::create(ui::Rect(10, 10, 100, 20)), 1));
             s.addSubview(tagged(ui::Button::create(ui::Rect(0, 0, 200, 40)), 2));
         },
         {1}},
        {"an overlap that holds the centre covers, one that misses it does not",
         [](ui::View& s) {
             s.addSubview(tagged(ui::Button::create(ui::Rect(0, 0, 100, 40)), 1));   // centre 50, 20
             s.addSubview(tagged(ui::Button::create(ui::Rect(0, 100, 100, 40)), 2)); // centre 50, 120
             // Starts at 40 and so holds the first button's centre at 50, 20. The view below
             // starts at 60 and misses the second centre at 50, 120, although it overlaps that
             // button by 40 points.
             s.addSubview(tagged(ui::View::create(ui::Rect(40, 0, 200, 40)), 3));
             s.addSubview(tagged(ui::View::create(ui::Rect(60, 100, 200, 40)), 4));
         },
         {1}},
        {"a hidden screen laid over covers nothing",
         [](ui::View& s) {
             s.addSubview(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 1));
             auto over = tagged(ui::View::create(ui::Rect(0, 0, 320, 460)), 2);
             over->setHidden(true);
             s.addSubview(over);
         },
         {}},
        {"a screen that takes no touches covers nothing",
         [](ui::View& s) {
             s.addSubview(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 1));
             auto over = tagged(ui::View::create(ui::Rect(0, 0, 320, 460)), 2);
             over->setUserInteractionEnabled(false);
             s.addSubview(over);
         },
         {}},
        {"rows scrolled past a table's foot follow the table, not what lies there",
         [](ui::View& s) {
             auto table = tagged(ui::TableView::create(ui::Rect(0, 0, 320, 200)), 1);
             auto row = tagged(ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row"), 2);
             // The row lies below the table's foot at 200, and its centre is under button 3. It is
             // still not reported, since the table's own centre at 160, 100 is free and the row
             // follows the table.
             row->setFrame(ui::Rect(0, 300, 320, 44)); // centre 322 in the screen: under the button
             table->addSubview(row);
             s.addSubview(table);
             s.addSubview(tagged(ui::Button::create(ui::Rect(0, 300, 320, 44)), 3));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the views of one case from covering those of the next.
        KeyWindow fresh;
        c.arrange(fresh.screen());
        EXPECT_EQ(coveredTags(fresh.window()), c.covered);
    }
}

// The browser marks what the input refuses: a covered button is refused
// by a tap, and the same button is taken once the screen over it goes.
TEST(ReachTest, ACoveredButtonRefusesATapUntilTheScreenOverItGoes)
{
    KeyWindow keyWindow;
    backend::HeadlessDriver driver;
    auto button = keyWindow.add(tagged(ui::Button::create(ui::Rect(10, 10, 80, 40)), 1));
    int taps = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, "pressed:", [&](ui::Control&) { ++taps; });
    auto over = keyWindow.add(tagged(ui::View::create(ui::Rect(0, 0, 320, 460)), 2));

    EXPECT_EQ(coveredTags(keyWindow.window()), std::vector<int>{1});
    // The refusal has to hold in two ways: tap reports false, and the action does not run. The
    // count of 1 at the end proves the second, as it comes from the later tap alone.
    EXPECT_FALSE(driver.tap(*button));
    over->removeFromSuperview();
    EXPECT_EQ(coveredTags(keyWindow.window()), std::vector<int>{});
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(taps, 1);
}

} // namespace
