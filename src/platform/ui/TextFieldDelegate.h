#pragma once

#include "platform/ui/Forward.h"

namespace ui {

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
    // The return key asks this; true lets the field send EditingDidEndOnExit.
    virtual bool textFieldShouldReturn(TextField& textField) { return true; }
    virtual void textFieldDidEndEditing(TextField& textField) {}
};

} // namespace ui
