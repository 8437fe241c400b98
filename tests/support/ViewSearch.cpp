#include "support/ViewSearch.h"

#include "platform/ui/Button.h"

namespace {

std::shared_ptr<ui::Button> findButton(ui::View& root, const std::string& title, bool shownOnly)
{
    if (shownOnly && root.isHidden())
        return nullptr;
    if (auto button = std::dynamic_pointer_cast<ui::Button>(root.shared_from_this()))
        if (button->titleForState(ui::ControlState::Normal) == title)
            return button;
    for (auto& child : root.subviews())
        if (auto found = findButton(*child, title, shownOnly))
            return found;
    return nullptr;
}

} // namespace

std::shared_ptr<ui::Button> buttonTitled(ui::View& root, const std::string& title)
{
    return findButton(root, title, false);
}

std::shared_ptr<ui::Button> shownButtonTitled(ui::View& root, const std::string& title)
{
    return findButton(root, title, true);
}
