#include "support/ViewSearch.h"

#include "platform/ui/Button.h"

std::shared_ptr<ui::Button> buttonTitled(ui::View& root, const std::string& title)
{
    if (auto button = std::dynamic_pointer_cast<ui::Button>(root.shared_from_this()))
        if (button->titleForState(ui::ControlState::Normal) == title)
            return button;
    for (auto& child : root.subviews())
        if (auto found = buttonTitled(*child, title))
            return found;
    return nullptr;
}
