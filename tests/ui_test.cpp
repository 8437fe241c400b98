// Layouts, outlets, actions, controllers, the launch, images and the view tree.
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/HeadlessRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/CompiledLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutFile.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutValues.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/KeyWindow.h"
#include "support/ResetApplication.h"
#include "support/LogCapture.h"
#include "support/RectPrinting.h"
#include "support/TempDocuments.h"
#include "support/TempResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The view tree used by both layouts of these tests: screenLayout wraps it as a layout file of its
// own, and the launch tests nest it under "rootViewController" in the main layout. Outlet and
// action names must match the ones ScreenController binds, and the tags, texts, colours and frame
// are checked by value, so an edit here needs the same edit in the tests.
const std::string screenTree = R"({ "class": "View", "frame": [0, 0, 320, 460], "backgroundColor": "#ffffff", "subviews": [
    { "class": "SegmentedControl", "frame": [0, 0, 320, 40], "outlet": "segName",
      "segments": ["甲", "乙", "丙", "丁"], "selectedSegment": 2 },
    { "class": "Button", "frame": [10, 50, 80, 40], "outlet": "btnDice", "tag": 7,
      "titles": { "Normal": "打骰", "Highlighted": "按下" }, "titleColor": "red",
      "actions": [ { "event": "TouchUpInside", "name": "handleBtnDice:" } ] },
    { "class": "View", "frame": [0, 100, 320, 100], "subviews": [
      { "class": "Label", "frame": [0, 0, 100, 20], "tag": 1000, "text": "東", "textColor": [1, 0, 0, 1],
        "fontSize": 16, "textAlignment": "center" },
      { "class": "Button", "frame": [100, 0, 50, 50], "tag": 12, "title": "12" } ] },
    { "class": "PickerView", "frame": [0, 200, 320, 162], "outlet": "pickerView",
      "dataSource": "owner", "delegate": "owner" },
    { "class": "TextField", "frame": [0, 370, 200, 30], "outlet": "txtName", "placeholder": "名字",
      "delegate": "owner" },
    { "class": "Switch", "frame": [220, 370, 80, 30], "outlet": "swiDivide2", "on": true,
      "actions": [ { "event": "ValueChanged", "name": "handleSwitch:" } ] }
  ] })";
const std::string screenLayout = "{ \"view\": " + screenTree + " }";

// Plays the owner of the loaded tree. The layout names "owner" as the picker's data source and
// delegate and as the text field's delegate, which is why the controller implements those three
// interfaces as well. Its counters and flags record when each hook ran, so the tests can check
// order and number of calls, not just the end state.
class ScreenController : public ui::ViewController,
                         public ui::PickerViewDataSource,
                         public ui::PickerViewDelegate,
                         public ui::TextFieldDelegate {
public:
    // The bindings are made here because the view is loaded later, on the first call of view(),
    // and the names have to be known by then. The default name is the file that UiLayoutTest
    // writes.
    explicit ScreenController(std::string layout = "Screen") : ui::ViewController(std::move(layout))
    {
        bindOutlet("segName", segName);
        bindOutlet("btnDice", btnDice);
        bindOutlet("pickerView", pickerView);
        // The callback form of bindOutlet does its own cast: a view that is not a TextField would
        // leave txtName null. The other outlets hand over the member itself.
        bindOutlet("txtName", [this](std::shared_ptr<ui::View> v) { txtName = std::dynamic_pointer_cast<ui::TextField>(v); });
        bindOutlet("swiDivide2", swiDivide2);
        // The address is kept only to be compared with the tapped button. It owns nothing, so it
        // must not be followed once the view tree is gone.
        bindAction("handleBtnDice:", [this](ui::Control& sender) { diceSenders.push_back(&sender); });
        bindAction("handleSwitch:", [this](ui::Control&) { ++switchChanges; });
    }

    // Takes a snapshot of three outlets at the moment of the call. Looking at the outlets after
    // view() has returned could not tell whether they were filled before or after this hook.
    void viewDidLoad() override { outletsAtLoad = segName && btnDice && pickerView; ++loads; }
    // Lets go of two outlets so that their views can go with the tree; the other three keep what
    // they hold until something replaces them. The unload test relies on btnDice being null here
    // and filled again by the next load.
    void viewDidUnload() override
    {
        ++unloads;
        segName.reset();
        btnDice.reset();
    }

    // The test reads this 4 back through the picker's numberOfComponents(), which shows that
    // "owner" in the layout led to this object.
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 4; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return 10; }

    std::shared_ptr<ui::SegmentedControl> segName;
    std::shared_ptr<ui::Button> btnDice;
    std::shared_ptr<ui::PickerView> pickerView;
    std::shared_ptr<ui::TextField> txtName;
    std::shared_ptr<ui::Switch> swiDivide2;
    std::vector<ui::Control*> diceSenders;
    int switchChanges = 0;
    bool outletsAtLoad = false;
    int loads = 0;
    int unloads = 0;
};

// The members are built in the order they stand and destroyed in reverse, so the driver goes first
// and the key window last. The layout is written in the constructor body, when resources exists,
// and a derived fixture can add more files to the same resources.
class UiLayoutTest : public ::testing::Test {
protected:
    UiLayoutTest() { resources.writeLayout("Screen", screenLayout); }

    KeyWindow keyWindow;
    TempResources resources;
    backend::HeadlessDriver driver;
};

TEST_F(UiLayoutTest, LayoutBuildsTheTreeAndConnectsOutletsBeforeViewDidLoad)
{
    ScreenController controller;
    EXPECT_FALSE(controller.isViewLoaded());
    // The first view() call performs the load. The checks below go through the outlets, which are
    // null until then, so this call has to come before them.
    auto view = controller.view();
    ASSERT_TRUE(view);
    EXPECT_EQ(controller.loads, 1);
    EXPECT_TRUE(controller.outletsAtLoad);
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 320, 460));
    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());

    EXPECT_EQ(controller.segName->numberOfSegments(), 4);
    // Indexes count from zero: 甲 is 0 and 丁 is 3, and the "selectedSegment" of 2 stands for 丙.
    EXPECT_EQ(controller.segName->titleForSegmentAtIndex(3), "丁");
    EXPECT_EQ(controller.segName->selectedSegmentIndex(), 2);
    EXPECT_EQ(controller.segName->outletName(), "segName");
    EXPECT_EQ(controller.btnDice->titleForState(ui::ControlState::Normal), "打骰");
    EXPECT_EQ(controller.btnDice->titleForState(ui::ControlState::Highlighted), "按下");
    // The layout gives one "titleColor" and names no state for it, so the highlighted state is
    // expected to show the same red.
    EXPECT_EQ(controller.btnDice->titleColorForState(ui::ControlState::Highlighted), ui::Color::redColor());
    EXPECT_EQ(controller.btnDice->actionsForControlEvent(ui::ControlEvent::TouchUpInside),
              std::vector<std::string>{"handleBtnDice:"});
    EXPECT_EQ(controller.pickerView->dataSource(), &controller);
    EXPECT_EQ(controller.pickerView->numberOfComponents(), 4);
    ASSERT_TRUE(controller.txtName);
    EXPECT_EQ(controller.txtName->delegate(), &controller);
    EXPECT_EQ(controller.txtName->placeholder(), "名字");
    EXPECT_TRUE(controller.swiDivide2->isOn());

    // The label lies one level down, inside the nested View, so the search by tag has to descend.
    // The cast checks the class too, as viewWithTag returns a plain view. Its colour is written as
    // [1, 0, 0, 1] and must equal the red that the button gets by name.
    auto label = std::dynamic_pointer_cast<ui::Label>(view->viewWithTag(1000));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "東");
    EXPECT_EQ(label->textColor(), ui::Color::redColor());
    EXPECT_EQ(label->font().pointSize(), 16);
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(view->viewWithTag(7), controller.btnDice);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Button>(view->viewWithTag(12)));
}

TEST_F(UiLayoutTest, ActionsBoundByNameReachTheOwnerWithTheSender)
{
    ScreenController controller;
    keyWindow.screen().addSubview(controller.view());
    EXPECT_TRUE(driver.tap(*controller.btnDice));
    ASSERT_EQ(controller.diceSenders.size(), 1u);
    EXPECT_EQ(controller.diceSenders[0], controller.btnDice.get());
    // The layout starts the switch on, so one toggle leaves it off. A count of exactly 1 also
    // shows that setting it on during the load did not run the action.
    EXPECT_TRUE(driver.toggleSwitch(*controller.swiDivide2));
    EXPECT_EQ(controller.switchChanges, 1);
    EXPECT_FALSE(controller.swiDivide2->isOn());
}

TEST_F(UiLayoutTest, UnloadDropsTheViewAndTheNextViewLoadsItAgain)
{
    ScreenController controller;
    auto first = controller.view();
    std::weak_ptr<ui::View> firstView = first;
    // The local pointer must go before the unload. While it is held the old view stays alive, and
    // the check that firstView has expired would fail whatever the controller does.
    first.reset();
    controller.unloadView();
    EXPECT_EQ(controller.unloads, 1);
    EXPECT_FALSE(controller.isViewLoaded());
    EXPECT_TRUE(firstView.expired());
    EXPECT_FALSE(controller.btnDice);

    auto second = controller.view();
    EXPECT_EQ(controller.loads, 2);
    EXPECT_TRUE(controller.btnDice);
    // Ties the outlet to the new tree: the button found by tag in the second view is the one
    // btnDice holds, not one left from the first load.
    EXPECT_EQ(second->viewWithTag(7), controller.btnDice);
}

TEST_F(UiLayoutTest, UnknownNamesAndWrongTypesAreLoggedAndSkipped)
{
    resources.writeLayout("Odd", R"({ "view": { "class": "View", "subviews": [
        { "class": "Blob", "frame": [1, 2, 3, 4], "tag": 5 },
        { "class": "Button", "frame": "wide", "tag": "six", "outlet": "nope", "title": 7,
          "actions": [ { "event": "TouchUpInside", "name": "missing:" }, { "event": "Wiggle", "name": "x" } ] },
        { "class": "Label", "outlet": "btnDice", "text": ["not", "text"], "hidden": true },
        { "class": "Label", "actions": [ { "event": "TouchUpInside", "name": "handleBtnDice:" } ] },
        { "class": "TableView", "dataSource": "owner" },
        { "class": "SegmentedControl", "segments": ["a", 2, "c"], "selectedSegment": 9 },
        7
    ] } })");
    // The capture begins before the controller exists, so the lines written while the layout loads
    // are in it.
    LogCapture log;
    ScreenController controller("Odd");
    auto view = controller.view();
    ASSERT_TRUE(view);
    // Seven entries give six views. The unknown class still takes its place with its frame and
    // tag, and only the bare 7 is dropped, so the SegmentedControl, the sixth entry, is found at
    // index 5 below.
    EXPECT_EQ(view->subviews().size(), 6u);
    EXPECT_EQ(view->viewWithTag(5)->frame(), ui::Rect(1, 2, 3, 4));
    EXPECT_FALSE(controller.btnDice); // a Label cannot fill a Button outlet
    auto segmented = std::dynamic_pointer_cast<ui::SegmentedControl>(view->subviews()[5]);
    ASSERT_TRUE(segmented);
    // Of "a", 2 and "c" the number is left out, which leaves two segments. The selected index 9
    // lies outside them, so -1, meaning no selection, is expected instead.
    EXPECT_EQ(segmented->numberOfSegments(), 2);
    EXPECT_EQ(segmented->selectedSegmentIndex(), -1);

    // Looks for a part of a line in any captured line, so the loader may put more text around a
    // message. Neither the order nor the number of the messages is checked.
    auto logged = [&](const std::string& part) {
        return std::any_of(log.lines().begin(), log.lines().end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(logged("unknown view class 'Blob'"));
    EXPECT_TRUE(logged("'frame' is not a [x, y, width, height]"));
    EXPECT_TRUE(logged("no outlet named 'nope'"));
    EXPECT_TRUE(logged("no action named 'missing:'"));
    EXPECT_TRUE(logged("not of the outlet's class"));
    EXPECT_TRUE(logged("cannot be the dataSource of a TableView"));
    EXPECT_TRUE(logged("actions on a Label"));
}

TEST_F(UiLayoutTest, ABadLayoutFileGivesAPlainViewAndALogLine)
{
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
    };
    // The cases run from no file at all, through text that is not JSON, to valid JSON of the wrong
    // shape. The binary text has no zero byte, so it reaches the file whole although it is passed
    // as a const char*.
    const Case cases[] = {
        {"Missing", nullptr},
        {"NotJson", "{ \"view\": "},
        {"Empty", ""},
        {"AnArray", "[1, 2]"},
        {"NoView", "{}"},
        {"ViewNotObject", "{\"view\": 3}"},
        {"Binary", "\x89PNG\r\n\x1a\n\xff\xfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            resources.writeLayout(c.name, c.text);
        // Made anew for each case, so the last check is about lines logged for this layout and not
        // for one before it.
        LogCapture log;
        ScreenController controller(c.name);
        auto view = controller.view();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->subviews().empty());
        // viewDidLoad runs once even when the layout could not be used, with a plain view and null
        // outlets. A controller that uses its outlets there has to reckon with that.
        EXPECT_EQ(controller.loads, 1);
        EXPECT_FALSE(controller.segName);
        EXPECT_FALSE(log.lines().empty());
    }
}

// The app delegate of the main layout, as the app's would be.
class TestDelegate : public ui::ApplicationDelegate {
public:
    // The main layout gives no "outlet" names for these two. The launch fills them under the fixed
    // names "window" and "viewController", so renaming either here would leave the member null.
    TestDelegate()
    {
        bindOutlet("window", window);
        bindOutlet("viewController", viewController);
    }
    // Uses window at once, so both outlets must be filled before this call. The launch test then
    // expects the window to be key and the controller's view to lie in it.
    bool didFinishLaunchingWithOptions(ui::Application& application) override
    {
        window->setRootViewController(viewController);
        window->makeKeyAndVisible();
        return true;
    }
    void applicationDidEnterBackground(ui::Application&) override { events.push_back("background"); }
    void applicationWillTerminate(ui::Application&) override { events.push_back("terminate"); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ScreenController> viewController;
    std::vector<std::string> events;
};

// The class registry is one object shared by the whole process. It is cleared both before the
// registrations and in the destructor, so that no test sees classes another one registered.
class UiLaunchTest : public UiLayoutTest {
protected:
    UiLaunchTest()
    {
        auto& registry = ui::ClassRegistry::shared();
        registry.clear();
        registry.registerClass<TestDelegate>("TestDelegate");
        // A factory is registered instead of the class because the constructor gets an argument
        // here. The controller's view comes from the tree nested in the main layout, not from the
        // "Screen" file.
        registry.registerViewController("ScreenController", [] { return std::make_shared<ScreenController>(""); });
        // The text ends inside two open objects, the layout itself and "rootViewController". The
        // two braces added after screenTree below close them.
        std::string main = R"({ "window": { "frame": [0, 0, 320, 480], "backgroundColor": "black" },
            "delegate": "TestDelegate",
            "rootViewController": { "class": "ScreenController", "view": )";
        resources.writeLayout("MainWindow", main + screenTree + "} }");
    }
    ~UiLaunchTest() override { ui::ClassRegistry::shared().clear(); }
};

TEST_F(UiLaunchTest, LaunchBuildsWindowDelegateAndRootFromTheMainLayout)
{
    auto launched = ui::launchApplication();
    ASSERT_TRUE(launched.delegate);
    EXPECT_TRUE(launched.didFinishLaunching);
    auto* delegate = dynamic_cast<TestDelegate*>(launched.delegate.get());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->window, launched.window);
    EXPECT_EQ(delegate->viewController, launched.rootViewController);
    EXPECT_EQ(ui::Application::shared().delegate(), delegate);
    EXPECT_EQ(launched.window->backgroundColor(), ui::Color::blackColor());
    EXPECT_TRUE(launched.window->isKeyWindow());

    auto& controller = *delegate->viewController;
    // Checked before the test calls view() itself, so the single load counted here was made by the
    // launch.
    EXPECT_EQ(controller.loads, 1);
    EXPECT_EQ(controller.view()->superview(), launched.window.get());
    EXPECT_TRUE(driver.tap(*controller.btnDice));
    EXPECT_EQ(controller.diceSenders.size(), 1u);

    driver.enterBackground();
    driver.terminate();
    // Compares the whole list, so both calls must have come once each and in this order.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"background", "terminate"}));

    // The platform's unload of the root: the reloaded view goes back into the window.
    controller.unloadView();
    EXPECT_FALSE(driver.tap(*launched.window)); // not a control
    // The test adds nothing to the window by hand. For the root controller, loading again has to
    // put the new view back there, and the tap after it goes to the new btnDice, since
    // viewDidUnload had cleared the old one.
    auto reloaded = controller.view();
    EXPECT_EQ(reloaded->superview(), launched.window.get());
    EXPECT_TRUE(driver.tap(*controller.btnDice));
}

TEST_F(UiLaunchTest, ApplicationMainReportsAMissingClassOrFile)
{
    LogCapture log;
    // Takes back the fixture's registrations, so the main layout is intact but the classes it
    // names cannot be found. ApplicationMain must then return 1 and log something.
    ui::ClassRegistry::shared().clear();
    EXPECT_EQ(ui::ApplicationMain(0, nullptr), 1);
    EXPECT_FALSE(log.lines().empty());

    // With the classes registered again the same layout file launches and the result is 0, which
    // shows that the classes alone made the first call fail.
    ui::ClassRegistry::shared().registerClass<TestDelegate>("TestDelegate");
    ui::ClassRegistry::shared().registerClass<ScreenController>("ScreenController");
    EXPECT_EQ(ui::ApplicationMain(0, nullptr), 0);

    // Overwrites the good layout. The registry is complete by now, so a null delegate can only
    // come from the unreadable file.
    resources.writeLayout("MainWindow", "not json");
    EXPECT_FALSE(ui::launchApplication().delegate);
}

class UiViewTreeTest : public ::testing::Test {
protected:
    KeyWindow keyWindow;
    backend::HeadlessDriver driver;
};

// Two views share tag 3, one two levels down under the first child and one directly under the
// root. A search level by level would return b, so the result tells the two orders apart.
TEST_F(UiViewTreeTest, ViewWithTagSearchesSelfThenDepthFirst)
{
    auto root = ui::View::create();
    auto a = ui::View::create();
    auto aChild = ui::View::create();
    auto b = ui::View::create();
    root->setTag(1);
    a->addSubview(aChild);
    root->addSubview(a);
    root->addSubview(b);
    aChild->setTag(3);
    b->setTag(3);
    EXPECT_EQ(root->viewWithTag(1), root);
    EXPECT_EQ(root->viewWithTag(3), aChild); // deeper, but first in depth-first order
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    EXPECT_EQ(b->viewWithTag(3), b);
}

TEST_F(UiViewTreeTest, RemovedViewsStayAliveWhileHeldAndMoveWhenAddedElsewhere)
{
    auto parent = ui::View::create();
    auto other = ui::View::create();
    std::weak_ptr<ui::View> watch;
    {
        auto child = ui::Label::create();
        watch = child;
        parent->addSubview(child);
    }
    // The local pointer ended with the block above, so the parent was the only owner. Locking adds
    // a second one, which is what keeps the label alive through the removal that follows.
    auto held = watch.lock();
    held->removeFromSuperview();
    EXPECT_EQ(held->superview(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_FALSE(watch.expired());
    other->addSubview(held);
    parent->addSubview(held); // moves
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_EQ(held->superview(), parent.get());
    // The parent is the only owner again, so the next removal destroys the label and the watch
    // expires.
    held.reset();
    parent->subviews()[0]->removeFromSuperview();
    EXPECT_TRUE(watch.expired());

    // A view never holds itself or an ancestor.
    auto a = ui::View::create();
    auto b = ui::View::create();
    a->addSubview(b);
    // A view owns its subviews, so this call and the next would each close a ring of owners that
    // never frees itself. Both must change nothing: a keeps no superview, and b stays its only
    // subview.
    b->addSubview(a);
    a->addSubview(a);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(a->subviews().size(), 1u);
}

TEST_F(UiViewTreeTest, AButtonThatRemovesItsOwnScreenStaysValidUntilItsActionsEnd)
{
    // Only weak pointers leave the block below. Once it ends, the key window's tree is the one
    // owner of the screen, and the screen owns the button, so the removal inside the action really
    // is the last release.
    std::weak_ptr<ui::View> screenWatch;
    std::weak_ptr<ui::Button> buttonWatch;
    int tagAfterRemoval = 0;
    {
        auto screen = ui::View::create(ui::Rect(0, 0, 320, 460));
        auto button = ui::Button::create(ui::Rect(10, 10, 60, 30));
        button->setTag(42);
        screen->addSubview(button);
        keyWindow.screen().addSubview(screen);
        button->addTarget(ui::ControlEvent::TouchUpInside, "btnReturn:", [&](ui::Control& sender) {
            sender.superview()->removeFromSuperview(); // the screen's last owner lets go
            tagAfterRemoval = sender.tag();
        });
        // Registered second, so it runs after the screen has been removed. The first action stores
        // 42 and this one adds 42, so 84 proves that both ran and both could still read the
        // sender.
        button->addTarget(ui::ControlEvent::TouchUpInside, "after:", [&](ui::Control& sender) {
            tagAfterRemoval += sender.tag();
        });
        screenWatch = screen;
        buttonWatch = button;
    }
    // The locked pointer is a temporary that lives until the tap has returned. After this line the
    // test itself holds neither view, so both watches are expected to have expired.
    EXPECT_TRUE(driver.tap(*buttonWatch.lock()));
    EXPECT_EQ(tagAfterRemoval, 84);
    EXPECT_TRUE(screenWatch.expired());
    EXPECT_TRUE(buttonWatch.expired());
}

TEST(UiImageTest, ImagesLoadByNameWithTheirPixelSizeAndStretchableCaps)
{
    TempResources resources;
    resources.writePng("greenBtn.png", 57, 40);
    resources.writeGif("LikeButton.gif", 51, 24);
    // The name and the folder are right but the content is no image, so imageNamed has to look
    // into the file to refuse it.
    resources.writeFile("images/fake.png", "not an image at all");

    auto green = ui::Image::imageNamed("greenBtn.png");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->size(), (ui::Size{57, 40}));
    EXPECT_FALSE(green->isStretchable());
    EXPECT_EQ(ui::Image::imageNamed("greenBtn"), green); // ".png" added, and cached
    EXPECT_EQ(green->resourcePath(), "images/greenBtn.png");

    auto like = ui::Image::imageNamed("LikeButton.gif");
    ASSERT_TRUE(like);
    EXPECT_EQ(like->size(), (ui::Size{51, 24}));

    // The caps go on a new image. The original is the cached one that later calls with the same
    // name receive, so changing it in place would change their image too; hence the check that
    // green still has a left cap of 0.
    auto stretched = green->stretchableImageWithLeftCapWidth(12, 0);
    EXPECT_NE(stretched, green);
    EXPECT_EQ(stretched->leftCapWidth(), 12);
    EXPECT_EQ(stretched->topCapHeight(), 0);
    EXPECT_TRUE(stretched->isStretchable());
    EXPECT_EQ(stretched->size(), green->size());
    EXPECT_EQ(green->leftCapWidth(), 0);

    // The fourth name leads out of the images folder and back to a file that exists, so it must be
    // refused for its form and not because nothing is there.
    for (const char* absent : {"", "missing.png", "fake.png", "../images/greenBtn.png", "/etc/passwd"})
        EXPECT_EQ(ui::Image::imageNamed(absent), nullptr) << absent;
}

TEST(UiApplicationTest, OpenURLAcceptsOnlyHttpsAndResetForgetsEverything)
{
    KeyWindow keyWindow;
    backend::HeadlessDriver driver;
    auto& application = ui::Application::shared();
    EXPECT_TRUE(application.openURL("https://m.facebook.com/tilewise.app"));
    for (const char* refused : {"http://example.com", "javascript:alert(1)", "https://", "", "HTTPS:x", "file:///etc"})
        EXPECT_FALSE(application.openURL(refused)) << refused;
    // Exactly one entry: the refused addresses must not only return false but also never reach the
    // renderer.
    EXPECT_EQ(driver.renderer()->openedURLs(), std::vector<std::string>{"https://m.facebook.com/tilewise.app"});

    application.setIdleTimerDisabled(true);
    EXPECT_TRUE(application.isIdleTimerDisabled());
    // The application object is shared by the whole process, so whatever a test leaves in it would
    // be seen by the next. The key window is forgotten here although keyWindow is still in scope.
    resetApplication();
    EXPECT_FALSE(application.isIdleTimerDisabled());
    EXPECT_TRUE(driver.renderer()->openedURLs().empty());
    EXPECT_EQ(application.keyWindow(), nullptr);
    EXPECT_EQ(application.delegate(), nullptr);
}

} // namespace

// A colour may carry its dark counterpart; a CSS backend writes the pair so
// the browser picks by the colour scheme, and a colour without one is written
// as it always was.
TEST(ColorScheme, LayoutColoursNameTheirDarkCounterpartAfterASlash)
{
    struct Case {
        const char* text;
        std::optional<std::string> css;
    };
    // Each hex pair is one channel: 1c, 1c, 1e gives 28, 28, 30. A fourth pair is the alpha: 80 is
    // 128, and 128 / 255 is written 0.502. The slash needs one readable colour on each side and
    // may appear only once; otherwise the whole text is refused, not just its dark half.
    const Case cases[] = {
        {"#ffffff", "rgba(255,255,255,1)"},
        {"#ffffff/#1c1c1e", "light-dark(rgba(255,255,255,1), rgba(28,28,30,1))"},
        {"darkGray/#c7c7c7", "light-dark(rgba(85,85,85,1), rgba(199,199,199,1))"},
        {"#333333/#e0e0e080", "light-dark(rgba(51,51,51,1), rgba(224,224,224,0.502))"},
        {"#ffffff/", std::nullopt},
        {"/#000000", std::nullopt},
        {"#ffffff/#000000/#111111", std::nullopt},
        {"#ffffff/nope", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = ui::Color::fromString(c.text);
        // Stops the test when only one side has a value, so the comparison below never reads an
        // empty css.
        ASSERT_EQ(parsed.has_value(), c.css.has_value()) << c.text;
        if (parsed)
            EXPECT_EQ(parsed->cssString(), *c.css) << c.text;
    }
    const auto pair = *ui::Color::fromString("#ffffff/#1c1c1e");
    EXPECT_EQ(pair.dark().cssString(), "rgba(28,28,30,1)");
    // A colour without a counterpart is its own dark form, so callers can ask for dark() without
    // testing first.
    EXPECT_EQ(ui::Color::whiteColor().dark(), ui::Color::whiteColor());
    EXPECT_NE(pair, ui::Color::whiteColor()) << "a colour that turns dark is not plain white";
}

// The compact form the web build reads its layouts in: each tree as the JSON
// text would give it, and anything cut short, left over or malformed refused.
TEST(CompiledLayout, ReadsTheTreeAndRefusesWhatIsNotOneWholeTree)
{
    using ui::LayoutValue;
    auto list = [](std::initializer_list<LayoutValue> items) {
        LayoutValue result = LayoutValue::array();
        for (const LayoutValue& item : items)
            result.append(item);
        return result;
    };
    auto members = [](std::initializer_list<std::pair<const char*, LayoutValue>> entries) {
        LayoutValue result = LayoutValue::object();
        for (const auto& [key, value] : entries)
            result.set(key, value);
        return result;
    };
    // Each accepted case begins with these four bytes and one value. A letter gives the kind;
    // arrays and objects then carry a count, and texts and keys a length.
    const std::string magic = "TWL1";
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first. After the letter come the eight bytes of the double 1.5, lowest byte first.
    const std::string oneAndAHalf("d\x00\x00\x00\x00\x00\x00\xf8\x3f", 9);
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<LayoutValue> expected;
    };
    // Integers are zigzag varints: 0e is 14, which gives 7; 03 is 3, which gives -2; c7 01 is 71 +
    // 128 = 199, which gives -100. Some literals are split in two because a hex escape takes every
    // hex digit after it: "\x05" directly followed by "class" would swallow the c.
    const Case cases[] = {
        {"an object with text and an integer", magic + "o\x02\x04viewo\x01\x05" "class" "s\x06UIView\x03tagi\x0e",
         members({{"view", members({{"class", LayoutValue::text("UIView")}})}, {"tag", LayoutValue::integer(7)}})},
        {"negative integers", magic + "a\x03i\x01i\x03i\xc7\x01", list({LayoutValue::integer(-1), LayoutValue::integer(-2), LayoutValue::integer(-100)})},
        {"a double", magic + oneAndAHalf, LayoutValue::real(1.5)},
        {"null, true, false", magic + "a\x03ntf", list({LayoutValue(), LayoutValue::boolean(true), LayoutValue::boolean(false)})},
        {"a key given twice keeps the last", magic + "o\x02\x01ki\x02\x01ki\x04", members({{"k", LayoutValue::integer(2)}})},
        {"no bytes", "", std::nullopt},
        {"another form", "TWL2n", std::nullopt},
        {"no value", magic, std::nullopt},
        {"bytes left over", magic + "nn", std::nullopt},
        {"text cut short", magic + "s\x05" "ab", std::nullopt},
        {"a count past the end", magic + "a\x7f", std::nullopt},
        {"an unknown tag", magic + "x", std::nullopt},
        {"an unfinished varint", magic + "i\xff", std::nullopt},
        {"a double cut short", magic + oneAndAHalf.substr(0, 5), std::nullopt},
        {"nested past any layout", magic + [] {
             // A hundred arrays of one element around a null. The bytes are well formed to the
             // end, so only a limit on depth can refuse them.
             std::string deep;
             for (int i = 0; i < 100; ++i)
                 deep += "a\x01";
             return deep + "n";
         }(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::CompiledLayout::decode(c.bytes), c.expected);
    }
}

// The build's compiler of layouts and the web build's reader agree: every
// layout in resources/, compiled as the web build compiles it, reads back as
// the tree its JSON text gives natively.
TEST(CompiledLayout, EveryLayoutReadsBackAsItsJsonTree)
{
    namespace fs = std::filesystem;
    const fs::path layouts = fs::path(TILEWISE_RESOURCE_DIR) / "layouts";
    const fs::path compiler = fs::path(TILEWISE_RESOURCE_DIR).parent_path() / "scripts" / "compile-layouts.py";
    // The compiled layouts go to a temporary folder, so running the test leaves the resources as
    // they were.
    TempDocuments out;
    // The quotes keep a path with spaces as one argument for the shell.
    const std::string command = "python3 '" + compiler.string() + "' '" + layouts.string() + "' '" + out.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Counts the layouts compared. Without the check at the end, a folder with no JSON files would
    // let the test pass having compared nothing.
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(layouts)) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        // The compiled file is opened as binary because its bytes may look like line ends, which
        // text mode changes on some platforms.
        std::ifstream json(entry.path()), compiled(fs::path(out.path()) / (entry.path().stem().string() + ".layout"),
                                                   std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(compiled)), std::istreambuf_iterator<char>());
        std::string text((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
        auto tree = ui::LayoutFile::read(text, ui::LayoutValues(entry.path().stem().string()));
        ASSERT_TRUE(tree);
        // A layout the script left out also fails here: its file cannot be opened, the bytes stay
        // empty, and decode refuses empty input while tree holds a value.
        EXPECT_EQ(ui::CompiledLayout::decode(bytes), tree);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}
