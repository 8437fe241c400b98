#include "platform/backend/HeadlessDriver.h"

#include "platform/backend/HeadlessRenderer.h"
#include "platform/backend/Input.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace backend {

bool HeadlessDriver::tap(ui::View& view) { return Input::tap(view.id()); }
bool HeadlessDriver::tapAt(ui::Point pointInWindow) { return Input::tapAt(pointInWindow); }

bool HeadlessDriver::chooseSegment(ui::SegmentedControl& control, int segment)
{
    return Input::chooseSegment(control.id(), segment);
}

bool HeadlessDriver::turnWheel(ui::PickerView& picker, int component, int row)
{
    return Input::turnWheel(picker.id(), component, row);
}

std::shared_ptr<ui::AlertView> HeadlessDriver::currentAlert() const
{
    return std::dynamic_pointer_cast<ui::AlertView>(ui::Application::shared().topModal());
}

bool HeadlessDriver::answerAlert(int buttonIndex) { return currentAlert() && Input::chooseModalButton(buttonIndex); }

bool HeadlessDriver::answerAlert(const std::string& buttonTitle)
{
    auto alert = currentAlert();
    return alert && Input::chooseModalButton(alert->buttonIndexWithTitle(buttonTitle));
}

std::shared_ptr<ui::ActionSheet> HeadlessDriver::currentActionSheet() const
{
    return std::dynamic_pointer_cast<ui::ActionSheet>(ui::Application::shared().topModal());
}

bool HeadlessDriver::chooseActionSheetItem(int buttonIndex)
{
    return currentActionSheet() && Input::chooseModalButton(buttonIndex);
}

bool HeadlessDriver::chooseActionSheetItem(const std::string& buttonTitle)
{
    auto sheet = currentActionSheet();
    return sheet && Input::chooseModalButton(sheet->buttonIndexWithTitle(buttonTitle));
}

bool HeadlessDriver::typeText(ui::TextField& field, const std::string& text) { return Input::typeText(field.id(), text); }
bool HeadlessDriver::pressReturn(ui::TextField& field) { return Input::pressReturn(field.id()); }
bool HeadlessDriver::toggleSwitch(ui::Switch& control) { return Input::toggleSwitch(control.id()); }

bool HeadlessDriver::tapRow(ui::TableView& table, ui::IndexPath indexPath) { return Input::tapRow(table.id(), indexPath); }

std::optional<std::string> HeadlessDriver::swipeRow(ui::TableView& table, ui::IndexPath indexPath)
{
    return Input::swipeRow(table.id(), indexPath);
}

bool HeadlessDriver::tapDeleteConfirmation(ui::TableView& table, ui::IndexPath indexPath)
{
    return Input::tapDeleteConfirmation(table.id(), indexPath);
}

std::shared_ptr<ui::TableViewCell> HeadlessDriver::cellAt(ui::TableView& table, ui::IndexPath indexPath)
{
    return table.cellForRowAtIndexPath(indexPath);
}

bool HeadlessDriver::goBack() { return Input::goBack(); }
void HeadlessDriver::enterBackground() { Input::enterBackground(); }
void HeadlessDriver::terminate() { Input::terminate(); }

HeadlessRenderer* HeadlessDriver::renderer() const
{
    return dynamic_cast<HeadlessRenderer*>(&ui::Application::shared().renderer());
}

} // namespace backend
