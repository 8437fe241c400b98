#include "platform/ui/ApplicationMain.h"

#include "platform/ui/Renderer.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/LayoutBuilder.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// The window takes only the plain view keys; it has no owner of its own.
class NoOwner : public OutletOwner {};

std::shared_ptr<Window> makeWindow(const LayoutValues& values, const LayoutValue& file, const std::string& name)
{
    auto window = Window::create();
    if (const auto* node = values.object(file, "window")) {
        NoOwner none;
        LayoutBuilder(none, name).applyViewProperties(*window, *node);
    }
    return window;
}

std::shared_ptr<ViewController> makeRootController(const LayoutValues& values, const LayoutValue* node,
                                                   const std::string& name)
{
    if (!node) {
        values.warn("no \"rootViewController\" object");
        return nullptr;
    }
    auto className = values.text(*node, "class").value_or("");
    auto controller = ClassRegistry::shared().makeViewController(className);
    if (!controller) {
        values.warn("no view controller class named '" + className + "' is registered");
        return nullptr;
    }
    if (const auto* view = values.object(*node, "view")) {
        // The tree is built when the controller first asks for its view.
        controller->setViewLoader([tree = *view, name](ViewController& owner) {
            return LayoutBuilder(owner, name).build(tree);
        });
    }
    return controller;
}

// On a display of known size the window fills it, yet never cuts off the
// root screen's layout.
void fitWindowToScreen(Window& window, const LayoutValues& values, const LayoutValue* rootNode)
{
    if (!Screen::mainScreenSize())
        return;
    double rootHeight = 0;
    if (rootNode) {
        const LayoutValue* view = rootNode->find("view");
        if (view && view->isObject())
            rootHeight = values.rect(*view, "frame").value_or(Rect()).height();
    }
    Rect frame = window.frame();
    frame.size.width = Screen::fittedWidth(frame.width());
    frame.size.height = Screen::fittedHeight(rootHeight);
    window.setFrame(frame);
}

} // namespace

LaunchedApplication launchApplication(const std::string& mainLayoutName)
{
    LaunchedApplication launched;
    LayoutValues values(mainLayoutName);
    auto text = Resources::readFile(LayoutLoader::pathForLayout(mainLayoutName));
    if (!text) {
        values.warn("cannot read " + LayoutLoader::pathForLayout(mainLayoutName));
        return launched;
    }
    auto file = values.parseObject(*text);
    if (!file)
        return launched;
    auto delegateClass = values.text(*file, "delegate").value_or("");
    auto delegate = ClassRegistry::shared().makeApplicationDelegate(delegateClass);
    if (!delegate) {
        values.warn("no application delegate class named '" + delegateClass + "' is registered");
        return launched;
    }
    launched.delegate = delegate;
    const auto* rootNode = values.object(*file, "rootViewController");
    launched.window = makeWindow(values, *file, mainLayoutName);
    fitWindowToScreen(*launched.window, values, rootNode);
    launched.rootViewController = makeRootController(values, rootNode, mainLayoutName);
    delegate->connectOutlet("window", launched.window, mainLayoutName);
    if (launched.rootViewController)
        delegate->connectOutlet("viewController", launched.rootViewController, mainLayoutName);

    Application& application = Application::shared();
    application.setDelegate(delegate);
    launched.didFinishLaunching = delegate->didFinishLaunchingWithOptions(application);
    application.endEvent();
    return launched;
}

int ApplicationMain(int argc, char** argv)
{
    auto launched = launchApplication("MainWindow");
    return launched.delegate ? 0 : 1;
}

} // namespace ui
