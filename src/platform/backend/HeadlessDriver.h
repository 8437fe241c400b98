#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Point.h"

#include <memory>
#include <optional>
#include <string>

namespace backend {

class HeadlessRenderer;

// Drives the toolkit in tests exactly as a player would, through the same
// input entries as the browser: what a player could not press answers false.
class HeadlessDriver {
public:
    bool tap(ui::View& view);
    bool tapAt(ui::Point pointInWindow);
    bool chooseSegment(ui::SegmentedControl& control, int segment);
    // Turns the wheel to the row, then the delegate hears of it.
    bool turnWheel(ui::PickerView& picker, int component, int row);

    std::shared_ptr<ui::AlertView> currentAlert() const;
    bool answerAlert(int buttonIndex);
    bool answerAlert(const std::string& buttonTitle);
    std::shared_ptr<ui::ActionSheet> currentActionSheet() const;
    bool chooseActionSheetItem(int buttonIndex);
    bool chooseActionSheetItem(const std::string& buttonTitle);

    // Replaces the field's whole text, as a player selecting all and typing.
    bool typeText(ui::TextField& field, const std::string& text);
    bool pressReturn(ui::TextField& field);
    bool toggleSwitch(ui::Switch& control);

    bool tapRow(ui::TableView& table, ui::IndexPath indexPath);
    // The delete confirmation's title, nullopt when the row cannot be swiped.
    std::optional<std::string> swipeRow(ui::TableView& table, ui::IndexPath indexPath);
    bool tapDeleteConfirmation(ui::TableView& table, ui::IndexPath indexPath);
    // The row's cell as the table shows it (asked of the data source).
    std::shared_ptr<ui::TableViewCell> cellAt(ui::TableView& table, ui::IndexPath indexPath);

    // The system Back gesture or key.
    bool goBack();
    void enterBackground();
    void terminate();

    // The application's renderer when it is the headless one, else nullptr.
    HeadlessRenderer* renderer() const;
};

} // namespace backend
