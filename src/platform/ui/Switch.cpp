#include "platform/ui/Switch.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(Rect frame) { return std::shared_ptr<Switch>(new Switch(frame)); }

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    markDirty(ChangeContent);
}

bool Switch::toggle()
{
    setOn(!m_on);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    return true;
}

} // namespace ui
