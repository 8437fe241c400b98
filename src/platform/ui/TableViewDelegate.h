#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/IndexPath.h"

#include <optional>
#include <string>

namespace ui {

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // nullopt refuses the selection: the tap does nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) {}
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
    {
        return "Delete";
    }
    virtual void willBeginEditingRowAtIndexPath(TableView& tableView, IndexPath indexPath) {}
    virtual void didEndEditingRowAtIndexPath(TableView& tableView, IndexPath indexPath) {}
};

} // namespace ui
