#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, foundation::Function<void()> handler)
{
    m_registrations.push_back({ m_nextId++, observer, std::move(name), std::move(handler) });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name)
{
    std::erase_if(m_registrations, [&](const Registration& r) { return r.observer == observer && r.name == name; });
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::erase_if(m_registrations, [&](const Registration& r) { return r.observer == observer; });
}

bool NotificationCenter::isObserving(const void* observer, std::string_view name) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(),
        [&](const Registration& r) { return r.observer == observer && r.name == name; });
}

const NotificationCenter::Registration* NotificationCenter::registration(std::uint64_t id) const
{
    for (const Registration& r : m_registrations) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

void NotificationCenter::postNotificationName(std::string_view name)
{
    std::vector<std::uint64_t> due;
    for (const Registration& r : m_registrations) {
        if (r.name == name)
            due.push_back(r.id);
    }
    for (std::uint64_t id : due) {
        const Registration* current = registration(id);
        if (!current)
            continue;
        // A copy, because the handler may remove its own registration.
        foundation::Function<void()> handler = current->handler;
        if (handler)
            handler();
    }
}

} // namespace foundation
