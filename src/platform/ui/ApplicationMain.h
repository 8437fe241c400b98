#pragma once

#include "platform/ui/Forward.h"

#include <memory>
#include <string>

namespace ui {

// What a launch built from the main layout. Empty pointers when the layout
// or a class named in it was missing (logged).
struct LaunchedApplication {
    std::shared_ptr<ApplicationDelegate> delegate;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> rootViewController;
    bool didFinishLaunching = false;
};

// Loads the main layout, builds the window, the delegate and the root
// controller, connects the delegate's outlets "window" and "viewController",
// makes the delegate the application's, and calls didFinishLaunchingWithOptions.
LaunchedApplication launchApplication(const std::string& mainLayoutName = "MainWindow");

// The process entry's hand-over: launches "MainWindow". Natively it returns
// after launching; in the browser the runtime stays alive after main returns.
int ApplicationMain(int argc, char** argv);

} // namespace ui
