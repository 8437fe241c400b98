#pragma once

#include "platform/foundation/Function.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Object.h"
#include "platform/ui/OutletOwner.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// Owns one screen's view, loaded on first use from its layout (if it has a
// layout name) and connected to this controller's outlets and actions.
class ViewController : public Object, public OutletOwner {
public:
    using ViewLoader = foundation::Function<std::shared_ptr<View>(ViewController&)>;

    explicit ViewController(std::string layoutName = {});
    ~ViewController() override;

    const std::string& layoutName() const { return m_layoutName; }

    // Loads the view when it is not loaded yet, then runs viewDidLoad.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);

    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    // The platform's unload after a memory warning: takes the view out of its
    // superview, runs viewDidUnload, then drops the view. The next view()
    // loads it again (and puts it back into the window it was root of).
    void unloadView();
    virtual void didReceiveMemoryWarning() {}

    // By default portrait only.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);

    // Replaces how the view is built; the main layout uses it for the root
    // controller, whose view tree is embedded there.
    void setViewLoader(ViewLoader loader) { m_viewLoader = std::move(loader); }

    // The actions whose controls the system Back presses while they are on
    // top (a return button; a panel's done button above it). The controls
    // are marked when the view loads.
    void answerBackWith(std::vector<std::string> actionNames) { m_backActions = std::move(actionNames); }

protected:
    // Builds m_view: through the view loader, else the layout, else a plain
    // 320 x 460 view. A layout that cannot be loaded gives the plain view.
    virtual void loadView();

private:
    friend class Window;

    std::string m_layoutName;
    std::shared_ptr<View> m_view;
    ViewLoader m_viewLoader;
    std::vector<std::string> m_backActions;
    Window* m_rootOf = nullptr; // non-owning: the window whose root this is
};

} // namespace ui
