#pragma once

#include "platform/ui/Control.h"

namespace ui {

// On or off. Only a user's toggle sends ValueChanged.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(Rect frame = {});
    std::string_view className() const override { return "Switch"; }

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    // User input: flips the switch and sends ValueChanged.
    bool toggle();

private:
    using Control::Control;

    bool m_on = false;
};

} // namespace ui
