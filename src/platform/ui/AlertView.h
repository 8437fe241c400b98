#pragma once

#include "platform/ui/ModalView.h"

#include <optional>

namespace ui {

// A modal alert: the cancel button has index 0, the other button index 1.
class AlertView : public ModalView {
public:
    // The delegate is non-owning: its owner outlives the shown alert.
    static std::shared_ptr<AlertView> create(std::string title, std::string message, AlertViewDelegate* delegate,
                                             std::string cancelButtonTitle,
                                             std::optional<std::string> otherButtonTitle = std::nullopt);
    std::string_view className() const override { return "AlertView"; }

    const std::string& message() const { return m_message; }
    AlertViewDelegate* delegate() const { return m_delegate; }
    int cancelButtonIndex() const { return 0; }

    // Puts the alert on top of the application's modal stack.
    void show();

private:
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::vector<std::string> buttons);
    void tellDelegate(int index) override;

    std::string m_message;
    AlertViewDelegate* m_delegate;
};

} // namespace ui
