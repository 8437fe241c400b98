#pragma once

namespace ui {

// Base of the toolkit's objects: made by factories, shared, never copied.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

} // namespace ui
