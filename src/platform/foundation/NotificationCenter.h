#pragma once

#include "platform/foundation/Function.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Named notifications without payload, delivered synchronously on the
// caller's thread. Observers are identified by address only and never owned.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    void addObserver(const void* observer, std::string name, foundation::Function<void()> handler);
    void removeObserver(const void* observer, std::string_view name);
    void removeObserver(const void* observer);
    bool isObserving(const void* observer, std::string_view name) const;

    // Calls the handlers registered for name, in registration order, before
    // returning. Handlers may add, remove and post: one removed meanwhile is
    // not called, one added meanwhile waits for the next post.
    void postNotificationName(std::string_view name);

private:
    struct Registration {
        std::uint64_t id;
        const void* observer;
        std::string name;
        foundation::Function<void()> handler;
    };
    const Registration* registration(std::uint64_t id) const;

    std::vector<Registration> m_registrations;
    std::uint64_t m_nextId = 1;
};

} // namespace foundation
