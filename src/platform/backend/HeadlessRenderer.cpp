#include "platform/backend/HeadlessRenderer.h"

#include "platform/ui/Application.h"
#include "platform/ui/ModalView.h"
#include "platform/ui/View.h"

namespace backend {

void HeadlessRenderer::viewChanged(ui::View& view, unsigned changes) { m_pending[view.id()] |= changes; }

void HeadlessRenderer::viewRemoved(ui::View& view) { m_pending[view.id()] |= ui::ChangeSubviews; }

void HeadlessRenderer::viewDestroyed(std::uint64_t viewId) { m_pending.erase(viewId); }

// Nothing is drawn, so a modal is shown in full at once unless a test holds
// it to look at the time in between.
void HeadlessRenderer::modalPresented(ui::ModalView& modal)
{
    ++m_modalsPresented;
    if (m_holdShowings)
        m_heldShowings.push_back(std::static_pointer_cast<ui::ModalView>(modal.shared_from_this()));
    else
        ui::Application::shared().modalFullyShown(modal);
}

void HeadlessRenderer::endHeldShowings()
{
    for (auto& held : m_heldShowings)
        if (auto modal = held.lock())
            ui::Application::shared().modalFullyShown(*modal);
    m_heldShowings.clear();
}

// Nor does anything animate away: the dismissal ends at once unless
// a test holds it to look at the time in between.
void HeadlessRenderer::modalDismissed(ui::ModalView& modal)
{
    ++m_modalsDismissed;
    if (m_holdDismissals)
        ++m_heldDismissals;
    else
        ui::Application::shared().modalDismissalEnded();
}

void HeadlessRenderer::endHeldDismissals()
{
    for (; m_heldDismissals > 0; --m_heldDismissals)
        ui::Application::shared().modalDismissalEnded();
}

void HeadlessRenderer::firstResponderChanged(ui::Control* control) {}

void HeadlessRenderer::flush()
{
    m_lastFlushed = std::move(m_pending);
    m_pending.clear();
    ++m_flushCount;
}

} // namespace backend
