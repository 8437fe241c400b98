#include "platform/ui/Control.h"

#include "platform/ui/Application.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace ui {

std::optional<ControlEvent> controlEventFromName(const std::string& name)
{
    static constexpr std::pair<std::string_view, ControlEvent> events[] = {
        {"TouchDown", ControlEvent::TouchDown},
        {"TouchUpInside", ControlEvent::TouchUpInside},
        {"ValueChanged", ControlEvent::ValueChanged},
        {"EditingDidBegin", ControlEvent::EditingDidBegin},
        {"EditingChanged", ControlEvent::EditingChanged},
        {"EditingDidEnd", ControlEvent::EditingDidEnd},
        {"EditingDidEndOnExit", ControlEvent::EditingDidEndOnExit},
    };
    for (const auto& [eventName, event] : events)
        if (eventName == name)
            return event;
    return std::nullopt;
}

std::optional<ControlState> controlStateFromName(const std::string& name)
{
    static constexpr std::pair<std::string_view, ControlState> states[] = {
        {"Normal", ControlState::Normal},
        {"Highlighted", ControlState::Highlighted},
        {"Disabled", ControlState::Disabled},
        {"Selected", ControlState::Selected},
    };
    for (const auto& [stateName, state] : states)
        if (stateName == name)
            return state;
    return std::nullopt;
}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    markDirty(ChangeStyle);
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    markDirty(ChangeStyle);
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    markDirty(ChangeStyle);
}

ControlState Control::state() const
{
    if (!m_enabled)
        return ControlState::Disabled;
    if (m_highlighted)
        return ControlState::Highlighted;
    if (m_selected)
        return ControlState::Selected;
    return ControlState::Normal;
}

void Control::addTarget(ControlEvent event, std::string actionName, Action action)
{
    if (action)
        m_targetActions.push_back(TargetAction{event, std::move(actionName), std::move(action)});
}

void Control::removeTarget(ControlEvent event, const std::string& actionName)
{
    std::erase_if(m_targetActions, [&](const TargetAction& t) { return t.event == event && t.name == actionName; });
}

std::vector<std::string> Control::actionsForControlEvent(ControlEvent event) const
{
    std::vector<std::string> names;
    for (const auto& t : m_targetActions) {
        if (t.event == event)
            names.push_back(t.name);
    }
    return names;
}

void Control::sendActionsForControlEvents(ControlEvent event)
{
    auto self = shared_from_this();
    // A copy: an action may add or remove targets, or end this control's screen.
    std::vector<Action> actions;
    for (const auto& t : m_targetActions) {
        if (t.event == event)
            actions.push_back(t.action);
    }
    for (auto& action : actions)
        action(*this);
}

bool Control::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    Application::shared().setFirstResponder(this);
    return true;
}

bool Control::resignFirstResponder()
{
    if (isFirstResponder())
        Application::shared().setFirstResponder(nullptr);
    return true;
}

bool Control::isFirstResponder() const { return Application::shared().firstResponder() == this; }

bool Control::acceptsInput() const { return m_enabled && View::acceptsInput(); }

} // namespace ui
