#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/OutletOwner.h"

namespace ui {

// The application's life-cycle events. The main layout connects the
// delegate's outlets "window" and "viewController".
class ApplicationDelegate : public OutletOwner {
public:
    virtual bool didFinishLaunchingWithOptions(Application& application) { return true; }
    virtual void applicationDidEnterBackground(Application& application) {}
    virtual void applicationWillTerminate(Application& application) {}
};

} // namespace ui
