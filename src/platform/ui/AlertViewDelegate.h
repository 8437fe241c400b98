#pragma once

#include "platform/ui/Forward.h"

namespace ui {

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // Called after the alert was dismissed.
    virtual void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) = 0;
};

} // namespace ui
