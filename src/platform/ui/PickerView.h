#pragma once

#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Wheels of rows. Row counts and titles are asked of the data source and the
// delegate when needed, so a wheel of any length costs nothing per row here.
class PickerView : public View {
public:
    static std::shared_ptr<PickerView> create(Rect frame = {});
    std::string_view className() const override { return "PickerView"; }

    // Non-owning: the owner of the picker keeps them alive.
    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    std::string titleForRow(int row, int component) const;

    // 0 until something is selected; -1 for a component that does not exist.
    int selectedRowInComponent(int component) const;
    // Never calls the delegate. A row or component outside the data is ignored.
    void selectRow(int row, int component, bool animated = false);
    // Asks the row count again; the selection is kept within the new count.
    void reloadComponent(int component);
    void reloadAllComponents();

    // A user's turn of a wheel: selects the row, then tells the delegate.
    // Coming to rest on the row already selected is no turn: false, and the
    // delegate hears nothing.
    bool turnWheel(int component, int row);

    // Where a component's row titles are laid out, from its left edge: the
    // owner keeps them clear of what it draws over the wheel. Unset: the
    // whole component.
    struct TitleSpan {
        double x = 0;
        double width = 0;
    };
    void setTitleSpan(int component, TitleSpan span);
    std::optional<TitleSpan> titleSpan(int component) const;

private:
    using View::View;
    void clampSelection(int component);

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    std::vector<int> m_selectedRows;
    std::vector<std::optional<TitleSpan>> m_titleSpans;
};

} // namespace ui
