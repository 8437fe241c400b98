#pragma once

#include "platform/foundation/Function.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace ui {

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit,
};

enum class ControlState {
    Normal,
    Highlighted,
    Disabled,
    Selected,
};

// "TouchUpInside" and so on, as layout files write them.
std::optional<ControlEvent> controlEventFromName(const std::string& name);
std::optional<ControlState> controlStateFromName(const std::string& name);

// A view that sends actions. A target-action is (event, action name,
// callable); the callable usually captures the controller that bound it.
class Control : public View {
public:
    using Action = foundation::Function<void(Control& sender)>;

    struct TargetAction {
        ControlEvent event;
        std::string name;
        Action action;
    };

    std::string_view className() const override { return "Control"; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // A lasting mark that a controller sets; the transient look of a pressed
    // finger belongs to the backend.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    ControlState state() const;

    void addTarget(ControlEvent event, std::string actionName, Action action);
    void removeTarget(ControlEvent event, const std::string& actionName);
    const std::vector<TargetAction>& targetActions() const { return m_targetActions; }
    // The action names bound to the event, in binding order.
    std::vector<std::string> actionsForControlEvent(ControlEvent event) const;

    // Keeps the control alive while the actions run, so that an action may
    // remove the control's own screen.
    void sendActionsForControlEvents(ControlEvent event);

    // The system Back presses this control while it is the topmost one so
    // marked: a screen's own return or cancel button.
    bool answersBack() const { return m_answersBack; }
    void setAnswersBack(bool answers) { m_answersBack = answers; }

    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    bool acceptsInput() const override;

protected:
    using View::View;
    friend class Application;
    virtual void didResignFirstResponder() {}

private:
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_answersBack = false;
    std::vector<TargetAction> m_targetActions;
};

} // namespace ui
