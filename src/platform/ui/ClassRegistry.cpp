#include "platform/ui/ClassRegistry.h"

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

ClassRegistry& ClassRegistry::shared()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerApplicationDelegate(const std::string& name, DelegateFactory factory)
{
    m_delegates[name] = std::move(factory);
}

void ClassRegistry::registerViewController(const std::string& name, ControllerFactory factory)
{
    m_controllers[name] = std::move(factory);
}

void ClassRegistry::registerView(const std::string& name, ViewFactory factory) { m_views[name] = std::move(factory); }

std::shared_ptr<ApplicationDelegate> ClassRegistry::makeApplicationDelegate(const std::string& name) const
{
    auto it = m_delegates.find(name);
    return it == m_delegates.end() ? nullptr : it->second();
}

std::shared_ptr<ViewController> ClassRegistry::makeViewController(const std::string& name) const
{
    auto it = m_controllers.find(name);
    return it == m_controllers.end() ? nullptr : it->second();
}

std::shared_ptr<View> ClassRegistry::makeView(const std::string& name, Rect frame) const
{
    auto it = m_views.find(name);
    return it == m_views.end() ? nullptr : it->second(frame);
}

void ClassRegistry::clear()
{
    m_delegates.clear();
    m_controllers.clear();
    m_views.clear();
}

} // namespace ui
