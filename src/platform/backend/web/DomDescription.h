#pragma once

#include "platform/ui/Forward.h"

namespace foundation {
class JsonText;
}

namespace backend {

// What the page needs to draw one view, read from the view itself at flush
// time: the parts named by the change mask, in the short keys the page reads.
// Each description is one JSON object written into `out`.
class DomDescription {
public:
    using Json = foundation::JsonText;

    static void describe(ui::View& view, unsigned changes, Json& out);
    static void describeModal(ui::ModalView& modal, Json& out);

private:
    static void describeLook(ui::View& view, Json& out);
    static void describeLayers(ui::View& view, Json& out);
    static void describeButton(ui::Button& button, Json& out);
    static void describeLabel(ui::Label& label, Json& out);
    static void describeSegments(ui::SegmentedControl& control, Json& out);
    static void describePicker(ui::PickerView& picker, Json& out);
    static void describeTable(ui::TableView& table, Json& out);
    static void describeCell(ui::TableViewCell& cell, Json& out);
    static void describeField(ui::TextField& field, Json& out);
    static void describeSwitch(ui::Switch& uiSwitch, Json& out);
    static void describeChart(ui::ChartView& chart, Json& out);
};

} // namespace backend
