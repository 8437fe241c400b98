#pragma once

#include "platform/ui/Forward.h"

namespace ui {

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // Called after the sheet was dismissed.
    virtual void clickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) = 0;
};

} // namespace ui
