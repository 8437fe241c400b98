#pragma once

#include "platform/ui/ModalView.h"

#include <optional>

namespace ui {

// A modal menu. Button indexes: the destructive item first, then the other
// items in order, then the cancel item.
class ActionSheet : public ModalView {
public:
    // The delegate is non-owning: its owner outlives the shown sheet.
    static std::shared_ptr<ActionSheet> create(std::string title, ActionSheetDelegate* delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles);
    std::string_view className() const override { return "ActionSheet"; }

    ActionSheetDelegate* delegate() const { return m_delegate; }
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows the sheet over the view's window, on top of the modal stack.
    void showInView(View& view);

private:
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::vector<std::string> buttons, int cancelIndex,
                int destructiveIndex);
    void tellDelegate(int index) override;

    ActionSheetDelegate* m_delegate;
    int m_cancelIndex;
    int m_destructiveIndex;
};

} // namespace ui
