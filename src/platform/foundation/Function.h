#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <utility>

namespace foundation {

template <class Signature>
class Function;

// A copyable callable, as std::function, without what the app never asks of
// one: the target's type. std::function keeps a virtual target_type for each
// lambda it wraps, and with it the lambda's type name and type information in
// the web app; here each lambda costs three plain functions and no type
// information.
template <class R, class... Args>
class Function<R(Args...)> {
public:
    Function() = default;
    Function(std::nullptr_t) { }

    // A null function pointer or an empty std::function holds no function,
    // so the Function made from it is empty too, as std::function's would be.
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Function> &&
                                       std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    Function(F&& target)
        : m_target(hold(std::forward<F>(target)))
        , m_operations(&kOperations<std::decay_t<F>>)
    {
    }

    Function(const Function& other)
        : m_target(other.m_target ? other.m_operations->copy(other.m_target) : nullptr)
        , m_operations(other.m_operations)
    {
    }
    Function(Function&& other) noexcept
        : m_target(std::exchange(other.m_target, nullptr))
        , m_operations(other.m_operations)
    {
    }
    Function& operator=(Function other) noexcept
    {
        std::swap(m_target, other.m_target);
        std::swap(m_operations, other.m_operations);
        return *this;
    }
    ~Function()
    {
        if (m_target)
            m_operations->destroy(m_target);
    }

    explicit operator bool() const { return m_target != nullptr; }
    friend bool operator==(const Function& function, std::nullptr_t) { return !function; }

    // Calling an empty function ends the program, as std::function's
    // bad_function_call does without exceptions.
    R operator()(Args... args) const
    {
        if (!m_target)
            std::abort();
        return m_operations->call(m_target, std::forward<Args>(args)...);
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type { };
    template <class Signature>
    struct IsStdFunction<std::function<Signature>> : std::true_type { };

    template <class F>
    static void* hold(F&& target)
    {
        using Target = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Target> || IsStdFunction<Target>::value) {
            if (!target)
                return nullptr;
        }
        return new Target(std::forward<F>(target));
    }

    struct Operations {
        R (*call)(void* target, Args&&... args);
        void* (*copy)(const void* target);
        void (*destroy)(void* target);
    };

    template <class F>
    static constexpr Operations kOperations {
        [](void* target, Args&&... args) -> R { return (*static_cast<F*>(target))(std::forward<Args>(args)...); },
        [](const void* target) -> void* { return new F(*static_cast<const F*>(target)); },
        [](void* target) { delete static_cast<F*>(target); },
    };

    void* m_target = nullptr;
    const Operations* m_operations = nullptr;
};

} // namespace foundation
