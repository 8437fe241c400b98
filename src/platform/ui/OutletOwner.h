#pragma once

#include "platform/foundation/Function.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Object.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace ui {

// The owner of a layout (a view controller, the application delegate): its
// outlets and actions by name, which the layout loader connects.
class OutletOwner {
public:
    using OutletSetter = foundation::Function<void(std::shared_ptr<Object>)>;
    using ViewOutletSetter = foundation::Function<void(std::shared_ptr<View>)>;
    using Action = foundation::Function<void(Control& sender)>;

    OutletOwner() = default;
    virtual ~OutletOwner() = default;
    // The tables point into the owner's own fields.
    OutletOwner(const OutletOwner&) = delete;
    OutletOwner& operator=(const OutletOwner&) = delete;

    void bindOutlet(const std::string& name, ViewOutletSetter setter);
    // Sets the field to the connected object, or to nullptr (with a logged
    // warning) when the object is not a T.
    template <class T>
    void bindOutlet(const std::string& name, std::shared_ptr<T>& field)
    {
        static_assert(std::is_base_of_v<Object, T>, "an outlet holds a toolkit object");
        bindObjectOutlet(name, [this, name, &field](std::shared_ptr<Object> object) {
            field = std::dynamic_pointer_cast<T>(object);
            if (object && !field)
                warnOutletType(name);
        });
    }
    void bindObjectOutlet(const std::string& name, OutletSetter setter);
    void bindAction(const std::string& name, Action action);

    bool hasOutlet(const std::string& name) const { return m_outlets.count(name) > 0; }
    // False, with a logged warning, for a name the owner did not bind.
    bool connectOutlet(const std::string& name, std::shared_ptr<Object> object, const std::string& context = {});
    // nullptr, with a logged warning, for a name the owner did not bind.
    const Action* actionNamed(const std::string& name, const std::string& context = {}) const;

private:
    void warnOutletType(const std::string& name) const;

    std::map<std::string, OutletSetter> m_outlets;
    std::map<std::string, Action> m_actions;
};

} // namespace ui
