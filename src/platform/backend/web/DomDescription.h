#pragma once

#include "platform/ui/Forward.h"

#include <nlohmann/json_fwd.hpp>

namespace backend {

// What the page needs to draw one view, read from the view itself at flush
// time: the parts named by the change mask, in the short keys the page reads.
class DomDescription {
public:
    static nlohmann::json describe(ui::View& view, unsigned changes);
    static nlohmann::json describeModal(ui::ModalView& modal);

private:
    static void describeLook(ui::View& view, nlohmann::json& out);
    static void describeLayers(ui::View& view, nlohmann::json& out);
    static void describeButton(ui::Button& button, nlohmann::json& out);
    static void describeLabel(ui::Label& label, nlohmann::json& out);
    static void describeSegments(ui::SegmentedControl& control, nlohmann::json& out);
    static void describePicker(ui::PickerView& picker, nlohmann::json& out);
    static void describeTable(ui::TableView& table, nlohmann::json& out);
    static void describeCell(ui::TableViewCell& cell, nlohmann::json& out);
    static void describeField(ui::TextField& field, nlohmann::json& out);
    static void describeSwitch(ui::Switch& uiSwitch, nlohmann::json& out);
    static void describeChart(ui::ChartView& chart, nlohmann::json& out);
};

} // namespace backend
