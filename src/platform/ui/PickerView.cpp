#include "platform/ui/PickerView.h"

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <algorithm>

namespace ui {

std::shared_ptr<PickerView> PickerView::create(Rect frame) { return std::shared_ptr<PickerView>(new PickerView(frame)); }

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    markDirty(ChangeContent);
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    markDirty(ChangeContent);
}

int PickerView::numberOfComponents() const
{
    if (!m_dataSource)
        return 0;
    return std::max(0, m_dataSource->numberOfComponentsInPickerView(const_cast<PickerView&>(*this)));
}

int PickerView::numberOfRowsInComponent(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return 0;
    return std::max(0, m_dataSource->numberOfRowsInComponent(const_cast<PickerView&>(*this), component));
}

std::string PickerView::titleForRow(int row, int component) const
{
    if (!m_delegate || row < 0 || row >= numberOfRowsInComponent(component))
        return {};
    return m_delegate->titleForRow(const_cast<PickerView&>(*this), row, component);
}

int PickerView::selectedRowInComponent(int component) const
{
    if (numberOfRowsInComponent(component) == 0)
        return -1;
    auto c = static_cast<std::size_t>(component);
    return c < m_selectedRows.size() ? m_selectedRows[c] : 0;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return;
    auto c = static_cast<std::size_t>(component);
    if (m_selectedRows.size() <= c)
        m_selectedRows.resize(c + 1, 0);
    m_selectedRows[c] = row;
    markDirty(ChangeContent);
}

void PickerView::setTitleSpan(int component, TitleSpan span)
{
    if (component < 0)
        return;
    auto c = static_cast<std::size_t>(component);
    if (m_titleSpans.size() <= c)
        m_titleSpans.resize(c + 1);
    m_titleSpans[c] = span;
    markDirty(ChangeContent);
}

std::optional<PickerView::TitleSpan> PickerView::titleSpan(int component) const
{
    auto c = static_cast<std::size_t>(component);
    return component >= 0 && c < m_titleSpans.size() ? m_titleSpans[c] : std::nullopt;
}

void PickerView::clampSelection(int component)
{
    auto c = static_cast<std::size_t>(component);
    if (component < 0 || c >= m_selectedRows.size())
        return;
    int rows = numberOfRowsInComponent(component);
    m_selectedRows[c] = std::clamp(m_selectedRows[c], 0, std::max(0, rows - 1));
}

void PickerView::reloadComponent(int component)
{
    clampSelection(component);
    markDirty(ChangeContent);
}

void PickerView::reloadAllComponents()
{
    for (int c = 0; c < static_cast<int>(m_selectedRows.size()); ++c)
        clampSelection(c);
    markDirty(ChangeContent);
}

bool PickerView::turnWheel(int component, int row)
{
    // A wheel that comes to rest on the row it left was not turned.
    if (row < 0 || row >= numberOfRowsInComponent(component) || row == selectedRowInComponent(component))
        return false;
    auto self = shared_from_this();
    selectRow(row, component, true);
    if (m_delegate)
        m_delegate->didSelectRow(*this, row, component);
    return true;
}

} // namespace ui
