#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace ui {

std::shared_ptr<TableView> TableView::create(Rect frame) { return std::shared_ptr<TableView>(new TableView(frame)); }

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    markDirty(ChangeContent);
}

void TableView::setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }

int TableView::numberOfSections() const
{
    return m_dataSource ? m_dataSource->numberOfSectionsInTableView(const_cast<TableView&>(*this)) : 0;
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_dataSource->numberOfRowsInSection(const_cast<TableView&>(*this), section);
}

std::optional<std::string> TableView::titleForHeaderInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return std::nullopt;
    return m_dataSource->titleForHeaderInSection(const_cast<TableView&>(*this), section);
}

bool TableView::containsRow(IndexPath indexPath) const
{
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

void TableView::reloadData()
{
    for (auto& [key, cell] : m_cells) {
        cell->removeFromSuperview();
        m_reusable.emplace(cell->reuseIdentifier(), cell);
    }
    m_cells.clear();
    m_selectedRow.reset();
    m_editingRow.reset();
    markDirty(ChangeContent);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto it = m_reusable.find(identifier);
    if (it == m_reusable.end())
        return nullptr;
    auto cell = it->second;
    m_reusable.erase(it);
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath)
{
    if (!containsRow(indexPath))
        return nullptr;
    auto key = std::make_pair(indexPath.section, indexPath.row);
    auto found = m_cells.find(key);
    if (found != m_cells.end())
        return found->second;
    auto cell = m_dataSource->cellForRowAtIndexPath(*this, indexPath);
    if (!cell)
        return nullptr;
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    addSubview(cell);
    m_cells[key] = cell;
    return cell;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [key, cell] : m_cells)
        cells.push_back(cell);
    return cells;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [key, shown] : m_cells) {
        if (shown.get() == &cell)
            return IndexPath{key.first, key.second};
    }
    return std::nullopt;
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    markDirty(ChangeContent);
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath)
{
    if (!containsRow(indexPath))
        return;
    Rect row = rectForRowAtIndexPath(indexPath);
    m_requestedScroll = std::max(0.0, row.y() + row.height() - frame().height());
    markDirty(ChangeContent);
}

Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const
{
    double y = 0;
    for (int s = 0; s <= indexPath.section && s < numberOfSections(); ++s) {
        if (titleForHeaderInSection(s))
            y += sectionHeaderHeight();
        if (s < indexPath.section)
            y += m_rowHeight * numberOfRowsInSection(s);
    }
    return Rect(0, y + m_rowHeight * indexPath.row, frame().width(), m_rowHeight);
}

void TableView::deselectRow()
{
    m_selectedRow.reset();
    markDirty(ChangeContent);
}

bool TableView::tapRow(IndexPath indexPath)
{
    if (!containsRow(indexPath))
        return false;
    // A tap while a delete confirmation shows only puts it away.
    if (m_editingRow) {
        endEditing();
        return true;
    }
    auto self = shared_from_this();
    std::optional<IndexPath> target = m_delegate ? m_delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !containsRow(*target))
        return true;
    m_selectedRow = target;
    markDirty(ChangeContent);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(*this, *target);
    return true;
}

std::optional<std::string> TableView::swipeRow(IndexPath indexPath)
{
    if (!containsRow(indexPath) || !m_dataSource->canEditRowAtIndexPath(*this, indexPath))
        return std::nullopt;
    if (m_editingRow && !(*m_editingRow == indexPath))
        endEditing();
    auto self = shared_from_this();
    if (m_delegate)
        m_delegate->willBeginEditingRowAtIndexPath(*this, indexPath);
    m_deleteConfirmationTitle =
        m_delegate ? m_delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath) : "Delete";
    m_editingRow = indexPath;
    markDirty(ChangeContent);
    return m_deleteConfirmationTitle;
}

bool TableView::tapDeleteConfirmation(IndexPath indexPath)
{
    if (!m_editingRow || !(*m_editingRow == indexPath) || !containsRow(indexPath))
        return false;
    auto self = shared_from_this();
    m_editingRow.reset();
    markDirty(ChangeContent);
    m_dataSource->commitEditingStyle(*this, EditingStyle::Delete, indexPath);
    if (m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(*this, indexPath);
    return true;
}

void TableView::endEditing()
{
    if (!m_editingRow)
        return;
    IndexPath row = *m_editingRow;
    m_editingRow.reset();
    markDirty(ChangeContent);
    if (m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(*this, row);
}

} // namespace ui
