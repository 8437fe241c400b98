#include "platform/ui/AlertView.h"

#include "platform/ui/AlertViewDelegate.h"

namespace ui {

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message, AlertViewDelegate* delegate,
                                             std::string cancelButtonTitle,
                                             std::optional<std::string> otherButtonTitle)
{
    std::vector<std::string> buttons{std::move(cancelButtonTitle)};
    if (otherButtonTitle)
        buttons.push_back(std::move(*otherButtonTitle));
    return std::shared_ptr<AlertView>(
        new AlertView(std::move(title), std::move(message), delegate, std::move(buttons)));
}

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::vector<std::string> buttons)
    : ModalView(std::move(title), std::move(buttons)), m_message(std::move(message)), m_delegate(delegate)
{
}

void AlertView::show() { present(); }

void AlertView::tellDelegate(int index)
{
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(*this, index);
}

} // namespace ui
