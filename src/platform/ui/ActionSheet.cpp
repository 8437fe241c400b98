#include "platform/ui/ActionSheet.h"

#include "platform/ui/ActionSheetDelegate.h"

namespace ui {

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title, ActionSheetDelegate* delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles)
{
    std::vector<std::string> buttons;
    int destructiveIndex = -1;
    if (destructiveButtonTitle) {
        destructiveIndex = 0;
        buttons.push_back(std::move(*destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        buttons.push_back(std::move(other));
    int cancelIndex = -1;
    if (cancelButtonTitle) {
        cancelIndex = static_cast<int>(buttons.size());
        buttons.push_back(std::move(*cancelButtonTitle));
    }
    return std::shared_ptr<ActionSheet>(
        new ActionSheet(std::move(title), delegate, std::move(buttons), cancelIndex, destructiveIndex));
}

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::vector<std::string> buttons,
                         int cancelIndex, int destructiveIndex)
    : ModalView(std::move(title), std::move(buttons)), m_delegate(delegate), m_cancelIndex(cancelIndex),
      m_destructiveIndex(destructiveIndex)
{
}

void ActionSheet::showInView(View& view) { present(); }

void ActionSheet::tellDelegate(int index)
{
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(*this, index);
}

} // namespace ui
