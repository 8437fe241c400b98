#include "platform/backend/web/DomDescription.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChartView.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <nlohmann/json.hpp>

namespace backend {

namespace {

using nlohmann::json;

// The element kind the page builds (elements.js); subclasses draw as their toolkit base.
const char* kindOf(ui::View& view)
{
    if (dynamic_cast<ui::Button*>(&view))
        return "button";
    if (dynamic_cast<ui::Label*>(&view))
        return "label";
    if (dynamic_cast<ui::SegmentedControl*>(&view))
        return "segments";
    if (dynamic_cast<ui::PickerView*>(&view))
        return "picker";
    if (dynamic_cast<ui::TableView*>(&view))
        return "table";
    if (dynamic_cast<ui::TableViewCell*>(&view))
        return "cell";
    if (dynamic_cast<ui::TextField*>(&view))
        return "field";
    if (dynamic_cast<ui::Switch*>(&view))
        return "switch";
    if (dynamic_cast<ui::ImageView*>(&view))
        return "image";
    if (dynamic_cast<ui::ChartView*>(&view))
        return "chart";
    return "view";
}

json rect(ui::Rect r) { return json::array({r.x(), r.y(), r.width(), r.height()}); }

json color(std::optional<ui::Color> c) { return c ? json(c->cssString()) : json(); }

const char* alignment(ui::TextAlignment a)
{
    switch (a) {
    case ui::TextAlignment::Center: return "center";
    case ui::TextAlignment::Right: return "right";
    default: return "left";
    }
}

json image(const std::shared_ptr<ui::Image>& img)
{
    if (!img)
        return json();
    return json{{"p", img->path()}, {"w", img->size().width}, {"h", img->size().height},
                {"l", img->leftCapWidth()}, {"t", img->topCapHeight()}};
}

void font(const ui::Font& f, json& out)
{
    out["fs"] = f.pointSize();
    out["b"] = f.isBold();
}

// A button at rest shows its state's look; pressed or marked it shows the
// highlighted one.
json buttonLook(ui::Button& button, ui::ControlState state)
{
    return json{{"t", button.titleForState(state)}, {"c", button.titleColorForState(state).cssString()},
                {"i", image(button.backgroundImageForState(state))}};
}

} // namespace

json DomDescription::describe(ui::View& view, unsigned changes)
{
    json out{{"id", view.id()}, {"k", kindOf(view)}};
    if (changes & ui::ChangeFrame)
        out["f"] = rect(view.frame());
    if (changes & ui::ChangeHidden)
        out["h"] = view.isHidden();
    if (changes & (ui::ChangeStyle | ui::ChangeContent))
        describeLook(view, out);
    if (changes & ui::ChangeSubviews) {
        json kids = json::array();
        for (auto& subview : view.subviews())
            kids.push_back(subview->id());
        out["kids"] = std::move(kids);
    }
    return out;
}

void DomDescription::describeLook(ui::View& view, json& out)
{
    out["cls"] = std::string(view.className());
    out["bg"] = color(view.backgroundColor());
    out["a"] = view.alpha();
    out["ui"] = view.isUserInteractionEnabled();
    out["tag"] = view.tag();
    out["out"] = view.outletName();
    describeLayers(view, out);
    if (auto* control = dynamic_cast<ui::Control*>(&view))
        out["en"] = control->isEnabled();
    if (auto* button = dynamic_cast<ui::Button*>(&view))
        describeButton(*button, out);
    else if (auto* label = dynamic_cast<ui::Label*>(&view))
        describeLabel(*label, out);
    else if (auto* segments = dynamic_cast<ui::SegmentedControl*>(&view))
        describeSegments(*segments, out);
    else if (auto* picker = dynamic_cast<ui::PickerView*>(&view))
        describePicker(*picker, out);
    else if (auto* table = dynamic_cast<ui::TableView*>(&view))
        describeTable(*table, out);
    else if (auto* cell = dynamic_cast<ui::TableViewCell*>(&view))
        describeCell(*cell, out);
    else if (auto* field = dynamic_cast<ui::TextField*>(&view))
        describeField(*field, out);
    else if (auto* uiSwitch = dynamic_cast<ui::Switch*>(&view))
        describeSwitch(*uiSwitch, out);
    else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view))
        out["i"] = image(imageView->image());
    else if (auto* chart = dynamic_cast<ui::ChartView*>(&view))
        describeChart(*chart, out);
}

void DomDescription::describeLayers(ui::View& view, json& out)
{
    json layers = json::array();
    for (auto& layer : view.layer().sublayers()) {
        auto* gradient = dynamic_cast<ui::GradientLayer*>(layer.get());
        if (!gradient)
            continue;
        json colors = json::array();
        for (auto& c : gradient->colors())
            colors.push_back(c.cssString());
        layers.push_back(json{{"f", rect(gradient->frame())}, {"c", std::move(colors)},
                              {"s", {gradient->startPoint().x, gradient->startPoint().y}},
                              {"e", {gradient->endPoint().x, gradient->endPoint().y}}});
    }
    out["ly"] = std::move(layers);
}

void DomDescription::describeButton(ui::Button& button, json& out)
{
    ui::ControlState rest = !button.isEnabled() ? ui::ControlState::Disabled
                            : button.isSelected() ? ui::ControlState::Selected
                                                  : ui::ControlState::Normal;
    out["n"] = buttonLook(button, rest);
    out["p"] = buttonLook(button, ui::ControlState::Highlighted);
    out["hl"] = button.isHighlighted();
    font(button.font(), out);
}

void DomDescription::describeLabel(ui::Label& label, json& out)
{
    out["t"] = label.text();
    out["c"] = label.textColor().cssString();
    out["al"] = alignment(label.textAlignment());
    out["nl"] = label.numberOfLines();
    font(label.font(), out);
}

void DomDescription::describeSegments(ui::SegmentedControl& control, json& out)
{
    json titles = json::array();
    for (int i = 0; i < control.numberOfSegments(); ++i)
        titles.push_back(control.titleForSegmentAtIndex(i));
    out["segs"] = std::move(titles);
    out["sel"] = control.selectedSegmentIndex();
}

// Only counts and selections: the page asks for the titles of the rows it
// shows (tw_picker_title), so a wheel of any length costs a few rows.
void DomDescription::describePicker(ui::PickerView& picker, json& out)
{
    json rows = json::array(), selected = json::array();
    for (int c = 0; c < picker.numberOfComponents(); ++c) {
        rows.push_back(picker.numberOfRowsInComponent(c));
        selected.push_back(picker.selectedRowInComponent(c));
    }
    out["n"] = std::move(rows);
    out["sel"] = std::move(selected);
}

void DomDescription::describeTable(ui::TableView& table, json& out)
{
    json headers = json::array();
    double height = 0;
    for (int s = 0; s < table.numberOfSections(); ++s) {
        if (auto title = table.titleForHeaderInSection(s)) {
            headers.push_back(json{{"y", height}, {"t", *title}});
            height += table.sectionHeaderHeight();
        }
        height += table.rowHeight() * table.numberOfRowsInSection(s);
    }
    out["hd"] = std::move(headers);
    out["ch"] = height;
    out["rh"] = table.rowHeight();
    out["ed"] = json();
    if (auto row = table.editingRow())
        out["ed"] = json{{"s", row->section}, {"r", row->row}, {"y", table.rectForRowAtIndexPath(*row).y()},
                         {"t", table.deleteConfirmationTitle()}};
    out["sel"] = json();
    if (auto row = table.indexPathForSelectedRow())
        out["sel"] = {row->section, row->row};
}

void DomDescription::describeCell(ui::TableViewCell& cell, json& out)
{
    auto* table = dynamic_cast<ui::TableView*>(cell.superview());
    auto path = table ? table->indexPathForCell(cell) : std::nullopt;
    out["path"] = path ? json{path->section, path->row} : json();
    out["ss"] = static_cast<int>(cell.selectionStyle());
}

void DomDescription::describeField(ui::TextField& field, json& out)
{
    out["v"] = field.text();
    out["ph"] = field.placeholder();
    out["c"] = field.textColor().cssString();
    out["al"] = alignment(field.textAlignment());
    out["bs"] = static_cast<int>(field.borderStyle());
    font(field.font(), out);
}

void DomDescription::describeSwitch(ui::Switch& uiSwitch, json& out) { out["on"] = uiSwitch.isOn(); }

// Every point and label as the chart worked them out; the page only draws.
void DomDescription::describeChart(ui::ChartView& chart, json& out)
{
    ui::ChartView::Plot plot = chart.plot();
    json lines = json::array();
    for (std::size_t i = 0; i < plot.lines.size(); ++i) {
        json points = json::array();
        for (const ui::Point& p : plot.lines[i]) {
            points.push_back(p.x);
            points.push_back(p.y);
        }
        lines.push_back(json{{"c", chart.series()[i].color.cssString()}, {"p", std::move(points)}});
    }
    json texts = json::array();
    for (const auto& t : plot.texts)
        texts.push_back(json{{"x", t.at.x}, {"y", t.at.y}, {"t", t.text}, {"c", t.color.cssString()},
                             {"al", alignment(t.alignment)}});
    out["sz"] = json::array({chart.bounds().width(), chart.bounds().height()});
    out["ar"] = rect(plot.area);
    out["zy"] = plot.zeroY;
    out["ln"] = std::move(lines);
    out["tx"] = std::move(texts);
    out["mk"] = plot.marker ? json::array({plot.marker->x, plot.marker->y}) : json();
    out["alt"] = chart.summary();
}

json DomDescription::describeModal(ui::ModalView& modal)
{
    json out{{"modal", modal.id()}, {"title", modal.title()}, {"buttons", modal.buttonTitles()}};
    if (auto* alert = dynamic_cast<ui::AlertView*>(&modal)) {
        out["kind"] = "alert";
        out["message"] = alert->message();
        out["cancel"] = alert->cancelButtonIndex();
    } else if (auto* sheet = dynamic_cast<ui::ActionSheet*>(&modal)) {
        out["kind"] = "sheet";
        out["cancel"] = sheet->cancelButtonIndex();
        out["destructive"] = sheet->destructiveButtonIndex();
    }
    return out;
}

} // namespace backend
