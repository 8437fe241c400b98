// The application shell: the launch from the main layout, the delegate's
// outlets and root, and the preferences flushed on leaving and ending.
#include "app/ModelManager.h"
#include "app/Tilewise.h"
#include "counter/TilewiseViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class AppTest : public CounterFixture {};

TEST_F(AppTest, TheLaunchMakesTheCounterScreenTheKeyWindowsRoot)
{
    launch();
    EXPECT_TRUE(launched().didFinishLaunching);
    auto& app = delegate();
    ASSERT_TRUE(app.window());
    ASSERT_TRUE(app.viewController());
    EXPECT_EQ(app.window(), launched().window);
    EXPECT_EQ(app.viewController().get(), &counter());
    EXPECT_EQ(app.window()->rootViewController().get(), &counter());
    EXPECT_TRUE(app.window()->isKeyWindow());
    EXPECT_EQ(ui::Application::shared().keyWindow(), app.window().get());
    EXPECT_EQ(counter().view()->superview(), app.window().get());
    EXPECT_EQ(ui::Application::shared().delegate(), &app);
}

TEST_F(AppTest, LeavingOrEndingFlushesThePreferences)
{
    const std::pair<const char*, std::function<void(backend::HeadlessDriver&)>> events[] = {
        {"background", [](backend::HeadlessDriver& d) { d.enterBackground(); }},
        {"terminate", [](backend::HeadlessDriver& d) { d.terminate(); }},
    };
    for (const auto& [what, event] : events) {
        SCOPED_TRACE(what);
        launch();
        foundation::UserDefaults::standardUserDefaults().setString("name2", what);
        event(driver());
        foundation::UserDefaults::resetStandardUserDefaults();
        EXPECT_EQ(foundation::UserDefaults::standardUserDefaults().stringForKey("name2"), std::optional<std::string>(what));
    }
}

TEST_F(AppTest, TheHalvingOptionComesFromThePreferencesAtLoad)
{
    for (bool on : {true, false, true}) {
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        defaults.setBool("isDivideChiMoScoreBy2", on);
        defaults.synchronize();
        relaunch();
        EXPECT_EQ(ModelManager::sharedWrapper().isDivideChiMoScoreBy2(), on);
        EXPECT_EQ(&ModelManager::sharedWrapper(), &ModelManager::sharedWrapper());
    }
}

} // namespace
