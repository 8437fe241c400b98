#include "platform/ui/OutletOwner.h"

#include "platform/foundation/Log.h"
#include "platform/ui/View.h"

namespace ui {

void OutletOwner::bindOutlet(const std::string& name, ViewOutletSetter setter)
{
    bindObjectOutlet(name, [setter = std::move(setter)](std::shared_ptr<Object> object) {
        setter(std::dynamic_pointer_cast<View>(object));
    });
}

void OutletOwner::bindObjectOutlet(const std::string& name, OutletSetter setter) { m_outlets[name] = std::move(setter); }

void OutletOwner::bindAction(const std::string& name, Action action) { m_actions[name] = std::move(action); }

bool OutletOwner::connectOutlet(const std::string& name, std::shared_ptr<Object> object, const std::string& context)
{
    auto it = m_outlets.find(name);
    if (it == m_outlets.end()) {
        foundation::log("Layout %@: the owner has no outlet named '%@'.", {context, name});
        return false;
    }
    it->second(std::move(object));
    return true;
}

const OutletOwner::Action* OutletOwner::actionNamed(const std::string& name, const std::string& context) const
{
    auto it = m_actions.find(name);
    if (it == m_actions.end()) {
        foundation::log("Layout %@: the owner has no action named '%@'.", {context, name});
        return nullptr;
    }
    return &it->second;
}

void OutletOwner::warnOutletType(const std::string& name) const
{
    foundation::log("Layout: the object for outlet '%@' is not of the outlet's class.", {name});
}

} // namespace ui
