#pragma once

#include "platform/ui/Forward.h"

#include <string>

namespace ui {

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView& pickerView, int row, int component) { return {}; }
    // Only a user's turn of a wheel calls this.
    virtual void didSelectRow(PickerView& pickerView, int row, int component) {}
    virtual double widthForComponent(PickerView& pickerView, int component) { return 0; }
};

} // namespace ui
