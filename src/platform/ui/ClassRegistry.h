#pragma once

#include "platform/foundation/Function.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace ui {

// Class names that layouts use, mapped to factories. The app's main() and
// tests register their classes explicitly: static registration objects would
// be dropped from a static library.
class ClassRegistry {
public:
    using DelegateFactory = foundation::Function<std::shared_ptr<ApplicationDelegate>()>;
    using ControllerFactory = foundation::Function<std::shared_ptr<ViewController>()>;
    using ViewFactory = foundation::Function<std::shared_ptr<View>(Rect frame)>;

    static ClassRegistry& shared();

    void registerApplicationDelegate(const std::string& name, DelegateFactory factory);
    void registerViewController(const std::string& name, ControllerFactory factory);
    // A view class of the app's own, usable as "class" in a layout.
    void registerView(const std::string& name, ViewFactory factory);

    // Registers a default-constructible delegate or controller class.
    template <class T>
    void registerClass(const std::string& name)
    {
        if constexpr (std::is_base_of_v<ApplicationDelegate, T>)
            registerApplicationDelegate(name, [] { return std::make_shared<T>(); });
        else
            registerViewController(name, [] { return std::make_shared<T>(); });
    }

    // nullptr for an unknown name.
    std::shared_ptr<ApplicationDelegate> makeApplicationDelegate(const std::string& name) const;
    std::shared_ptr<ViewController> makeViewController(const std::string& name) const;
    std::shared_ptr<View> makeView(const std::string& name, Rect frame) const;

    void clear();

private:
    ClassRegistry() = default;

    std::map<std::string, DelegateFactory> m_delegates;
    std::map<std::string, ControllerFactory> m_controllers;
    std::map<std::string, ViewFactory> m_views;
};

} // namespace ui
