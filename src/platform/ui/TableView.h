#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A list of rows in sections. Cells are asked of the data source when a row
// is shown (a renderer asks for the rows it draws) and kept until the next
// reloadData, which hands them back for reuse.
class TableView : public View {
public:
    static std::shared_ptr<TableView> create(Rect frame = {});
    std::string_view className() const override { return "TableView"; }

    // Non-owning: the owner of the table keeps them alive.
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    std::optional<std::string> titleForHeaderInSection(int section) const;
    bool containsRow(IndexPath indexPath) const;

    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The row's cell, asked of the data source once per reload; nullptr for a
    // row that does not exist.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
    // The cells asked since the last reload.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    // The row a cell asked since the last reload shows.
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return 22; }
    // In the table's own coordinates.
    Rect rectForRowAtIndexPath(IndexPath indexPath) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selectedRow; }
    void deselectRow();
    // The row whose delete confirmation is showing after a swipe.
    std::optional<IndexPath> editingRow() const { return m_editingRow; }
    std::string deleteConfirmationTitle() const { return m_deleteConfirmationTitle; }

    // User input. A tap asks the delegate whether to select the row.
    bool tapRow(IndexPath indexPath);
    // Shows the delete confirmation; nullopt when the row cannot be edited.
    std::optional<std::string> swipeRow(IndexPath indexPath);
    // Commits the delete editing style to the data source for the swiped row.
    bool tapDeleteConfirmation(IndexPath indexPath);
    void endEditing();

    // Brings the row into sight at the table's foot (or as far as the
    // content goes). The backend scrolls at its next drawing and takes the
    // request; until then it is the offset whose rows are in sight.
    void scrollToRowAtIndexPath(IndexPath indexPath);
    std::optional<double> requestedScrollOffset() const { return m_requestedScroll; }
    void takeScrollRequest() { m_requestedScroll.reset(); }

private:
    using View::View;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    std::map<std::pair<int, int>, std::shared_ptr<TableViewCell>> m_cells;
    std::optional<double> m_requestedScroll;
    std::multimap<std::string, std::shared_ptr<TableViewCell>> m_reusable;
    double m_rowHeight = 44;
    std::optional<IndexPath> m_selectedRow;
    std::optional<IndexPath> m_editingRow;
    std::string m_deleteConfirmationTitle;
};

} // namespace ui
