#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class EditingStyle { None, Delete, Insert };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int section)
    {
        return std::nullopt;
    }
    // A data source that handles the commit also answers true from
    // handlesCommitEditingStyle(); only then are its rows offered to swipe.
    virtual void commitEditingStyle(TableView& tableView, EditingStyle style, IndexPath indexPath) {}
    virtual bool handlesCommitEditingStyle() const { return false; }
    // Narrows swiping per row; by default every row of a handling data source.
    virtual bool canEditRowAtIndexPath(TableView& tableView, IndexPath indexPath)
    {
        return handlesCommitEditingStyle();
    }
};

} // namespace ui
