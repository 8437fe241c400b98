#include "platform/ui/ModalView.h"

#include "platform/ui/Application.h"

#include <memory>

namespace ui {

ModalView::ModalView(std::string title, std::vector<std::string> buttonTitles)
    : View(Rect(25, 140, 270, 180)), m_title(std::move(title)), m_buttonTitles(std::move(buttonTitles))
{
}

std::string ModalView::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<std::size_t>(index)];
}

int ModalView::buttonIndexWithTitle(const std::string& title) const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (m_buttonTitles[static_cast<std::size_t>(i)] == title)
            return i;
    }
    return -1;
}

bool ModalView::isVisible() const { return Application::shared().isShowingModal(*this); }

void ModalView::present()
{
    if (!isVisible())
        Application::shared().presentModal(std::static_pointer_cast<ModalView>(shared_from_this()));
}

bool ModalView::chooseButton(int index)
{
    if (index < 0 || index >= numberOfButtons() || !isVisible())
        return false;
    auto self = shared_from_this();
    Application::shared().dismissModal(*this);
    tellDelegate(index);
    return true;
}

} // namespace ui
