/*
 * Turns the present state of a view or a modal into one JSON object, appended to a writer the
 * caller owns. The change mask decides which parts of a view are written; a changed look starts
 * with the keys common to all views and continues with those of its kind. Nothing is kept between
 * calls, so the mask alone decides what is resent. The writer is a stream: calls must come in the
 * order of the text, and every key must be followed by one value before the next key. Many helpers
 * therefore expect the caller to have written the key already.
 */
#include "platform/backend/DomDescription.h"

#include "platform/foundation/JsonText.h"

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

#include <algorithm>
#include <cmath>

namespace backend {

namespace {

using foundation::JsonText;

// Writes a bare value, so the caller supplies the key: `rect(r, out.key("f"))` gives
// "f":[x,y,w,h].
void rect(ui::Rect r, JsonText& out) { out.beginArray().value(r.x()).value(r.y()).value(r.width()).value(r.height()).endArray(); }

// An absent colour is written as null, since the key before it already stands and needs a value.
void color(std::optional<ui::Color> c, JsonText& out)
{
    if (c)
        out.value(c->cssString());
    else
        out.null();
}

// Every alignment other than centre and right is sent as left.
const char* alignment(ui::TextAlignment a)
{
    switch (a) {
    case ui::TextAlignment::Center: return "center";
    case ui::TextAlignment::Right: return "right";
    default: return "left";
    }
}

// Like rect, fills a key the caller has written; a missing image becomes null so that the pair
// stays whole.
void image(const std::shared_ptr<ui::Image>& img, JsonText& out)
{
    if (!img) {
        out.null();
        return;
    }
    out.beginObject().key("p").value(img->path()).key("w").value(img->size().width).key("h").value(img->size().height);
    out.key("l").value(img->leftCapWidth()).key("t").value(img->topCapHeight()).endObject();
}

// Unlike its neighbours this one writes its own keys, so it must be called inside an open object
// with no key waiting for a value.
void font(const ui::Font& f, JsonText& out) { out.key("fs").value(f.pointSize()).key("b").value(f.isBold()); }

// Serves for any pair of numbers: a chart's size and a picker's title span go through it as well.
void point(double x, double y, JsonText& out) { out.beginArray().value(x).value(y).endArray(); }

// A button at rest shows its state's look; pressed or marked it shows the
// highlighted one.
void buttonLook(ui::Button& button, ui::ControlState state, JsonText& out)
{
    out.beginObject().key("t").value(button.titleForState(state));
    // The `i` key is left open here and takes the value image() writes next.
    out.key("c").value(button.titleColorForState(state).cssString()).key("i");
    image(button.backgroundImageForState(state), out);
    out.endObject();
}

} // namespace

// The element kind the page builds (elements.js); subclasses draw as their toolkit base.
DomDescription::Kind DomDescription::kindOf(ui::View& view)
{
    if (dynamic_cast<ui::Button*>(&view))
        return Kind::Button;
    if (dynamic_cast<ui::Label*>(&view))
        return Kind::Label;
    if (dynamic_cast<ui::SegmentedControl*>(&view))
        return Kind::Segments;
    if (dynamic_cast<ui::PickerView*>(&view))
        return Kind::Picker;
    if (dynamic_cast<ui::TableView*>(&view))
        return Kind::Table;
    if (dynamic_cast<ui::TableViewCell*>(&view))
        return Kind::Cell;
    if (dynamic_cast<ui::TextField*>(&view))
        return Kind::Field;
    if (dynamic_cast<ui::Switch*>(&view))
        return Kind::Switch;
    if (dynamic_cast<ui::ImageView*>(&view))
        return Kind::Image;
    if (dynamic_cast<ui::ChartView*>(&view))
        return Kind::Chart;
    // A view that matches no test above is sent as a plain one, with the common keys only. A new
    // kind needs a test here, a name in describe's table and a case in describeLook.
    return Kind::View;
}

void DomDescription::describe(ui::View& view, unsigned changes, Json& out)
{
    // Indexed by the value of Kind, so both lists must keep the same order: Kind::Label is 2 and
    // picks "label".
    static constexpr const char* names[] = {"view",  "button", "label",  "segments", "picker", "table",
                                            "cell",  "field",  "switch", "image",    "chart"};
    Kind kind = kindOf(view);
    out.beginObject().key("id").value(view.id()).key("k").value(names[static_cast<int>(kind)]);
    if (changes & ui::ChangeFrame)
        rect(view.frame(), out.key("f"));
    if (changes & ui::ChangeHidden)
        out.key("h").value(view.isHidden());
    // Either bit sends the whole look; style and content are not told apart.
    if (changes & (ui::ChangeStyle | ui::ChangeContent))
        describeLook(view, kind, out);
    if (changes & ui::ChangeSubviews) {
        // Only the ids are nested. A subview's own description takes a separate describe call.
        out.key("kids").beginArray();
        for (auto& subview : view.subviews())
            out.value(subview->id());
        out.endArray();
    }
    out.endObject();
}

void DomDescription::describeLook(ui::View& view, Kind kind, Json& out)
{
    out.key("cls").value(view.className());
    color(view.backgroundColor(), out.key("bg"));
    out.key("a").value(view.alpha()).key("ui").value(view.isUserInteractionEnabled());
    out.key("tag").value(view.tag()).key("out").value(view.outletName());
    if (!view.accessibilityLabel().empty())
        out.key("ax").value(view.accessibilityLabel());
    describeLayers(view, out);
    // Asked apart from the kind, so a control that is drawn as a plain view still reports whether
    // it is enabled.
    if (auto* control = dynamic_cast<ui::Control*>(&view))
        out.key("en").value(control->isEnabled());
    // The static casts rely on `kind` being what kindOf found for this same view; passing another
    // kind would make them undefined behaviour.
    switch (kind) {
    case Kind::Button: describeButton(static_cast<ui::Button&>(view), out); break;
    case Kind::Label: describeLabel(static_cast<ui::Label&>(view), out); break;
    case Kind::Segments: describeSegments(static_cast<ui::SegmentedControl&>(view), out); break;
    case Kind::Picker: describePicker(static_cast<ui::PickerView&>(view), out); break;
    case Kind::Table: describeTable(static_cast<ui::TableView&>(view), out); break;
    case Kind::Cell: describeCell(static_cast<ui::TableViewCell&>(view), out); break;
    case Kind::Field: describeField(static_cast<ui::TextField&>(view), out); break;
    case Kind::Switch: describeSwitch(static_cast<ui::Switch&>(view), out); break;
    case Kind::Image: image(static_cast<ui::ImageView&>(view).image(), out.key("i")); break;
    case Kind::Chart: describeChart(static_cast<ui::ChartView&>(view), out); break;
    case Kind::View: break;
    }
}

void DomDescription::describeLayers(ui::View& view, Json& out)
{
    // Written even when it stays empty, so a look without gradients says so with an empty array.
    out.key("ly").beginArray();
    for (auto& layer : view.layer().sublayers()) {
        auto* gradient = dynamic_cast<ui::GradientLayer*>(layer.get());
        // Sublayers of other types have no description and are passed over; the gradients keep
        // their order among themselves.
        if (!gradient)
            continue;
        out.beginObject();
        rect(gradient->frame(), out.key("f"));
        out.key("c").beginArray();
        for (auto& c : gradient->colors())
            out.value(c.cssString());
        out.endArray();
        point(gradient->startPoint().x, gradient->startPoint().y, out.key("s"));
        point(gradient->endPoint().x, gradient->endPoint().y, out.key("e"));
        out.endObject();
    }
    out.endArray();
}

void DomDescription::describeButton(ui::Button& button, Json& out)
{
    // Disabled wins over selected: a button that is both rests in its disabled look.
    ui::ControlState rest = !button.isEnabled() ? ui::ControlState::Disabled
                            : button.isSelected() ? ui::ControlState::Selected
                                                  : ui::ControlState::Normal;
    buttonLook(button, rest, out.key("n"));
    // The pressed look goes along whatever the button's state, and `hl` tells separately whether
    // it is held down now.
    buttonLook(button, ui::ControlState::Highlighted, out.key("p"));
    out.key("hl").value(button.isHighlighted());
    font(button.font(), out);
}

void DomDescription::describeLabel(ui::Label& label, Json& out)
{
    out.key("t").value(label.text()).key("c").value(label.textColor().cssString());
    out.key("al").value(alignment(label.textAlignment())).key("nl").value(label.numberOfLines());
    out.key("fw").value(label.adjustsFontSizeToFitWidth());
    font(label.font(), out);
}

void DomDescription::describeSegments(ui::SegmentedControl& control, Json& out)
{
    // Titles go in index order, because `sel` counts into this array.
    out.key("segs").beginArray();
    for (int i = 0; i < control.numberOfSegments(); ++i)
        out.value(control.titleForSegmentAtIndex(i));
    out.endArray().key("sel").value(control.selectedSegmentIndex());
}

// The rows' titles go only for the rows around each selection: a wheel of
// any length costs a few rows, and a settled wheel is drawn from the batch
// alone. The rows in sight are those the page draws (wheels.js: half the
// wheel's height in rows on each side of the centre, and one more).
void DomDescription::describePicker(ui::PickerView& picker, Json& out)
{
    // Half the wheel in rows, rounded up, then one more and the margin. A wheel 180 points high
    // has 180 / 2 / 36 = 2.5, so 3 + 1 + 4 = 8 rows on each side.
    int reach = static_cast<int>(std::ceil(picker.frame().height() / 2 / wheelRowHeight)) + 1 + wheelRowMargin;
    out.key("w").beginArray();
    for (int c = 0; c < picker.numberOfComponents(); ++c) {
        int rows = picker.numberOfRowsInComponent(c);
        int selected = picker.selectedRowInComponent(c);
        out.beginObject().key("n").value(rows).key("sel").value(selected).key("span");
        if (auto span = picker.titleSpan(c))
            point(span->x, span->width, out);
        else
            out.null();
        // Cut to the rows that exist: with a reach of 8, row 3 of 100 sends rows 0 to 11. Without
        // a selection (-1) rows 0 to 7 go, and an empty wheel has a last row of -1, so the loop
        // below sends none.
        int first = std::max(0, selected - reach);
        int last = std::min(rows - 1, selected + reach);
        out.key("o").value(first).key("t").beginArray();
        for (int r = first; r <= last; ++r)
            out.value(picker.titleForRow(r, c));
        out.endArray().endObject();
    }
    out.endArray();
}

void DomDescription::describeTable(ui::TableView& table, Json& out)
{
    // Runs down the table as the sections are passed, giving each header its y and in the end the
    // content height. With headers of 30 and rows of 44, a second header after two rows stands at
    // 30 + 2 * 44 = 118.
    double height = 0;
    out.key("hd").beginArray();
    for (int s = 0; s < table.numberOfSections(); ++s) {
        // A section without a title takes up no header height, only that of its rows.
        if (auto title = table.titleForHeaderInSection(s)) {
            out.beginObject().key("y").value(height).key("t").value(*title).endObject();
            height += table.sectionHeaderHeight();
        }
        height += table.rowHeight() * table.numberOfRowsInSection(s);
    }
    out.endArray().key("ch").value(height).key("rh").value(table.rowHeight()).key("ed");
    if (auto row = table.editingRow()) {
        out.beginObject().key("s").value(row->section).key("r").value(row->row);
        // The y comes from the table itself, as `height` already stands at the end of the content
        // here.
        out.key("y").value(table.rectForRowAtIndexPath(*row).y()).key("t").value(table.deleteConfirmationTitle());
        out.endObject();
    } else {
        out.null();
    }
    out.key("top");
    // The test is for a request, not for its value: an offset of 0 is sent as 0, no request as
    // null.
    if (auto offset = table.requestedScrollOffset())
        out.value(*offset);
    else
        out.null();
    out.key("sel");
    if (auto row = table.indexPathForSelectedRow())
        out.beginArray().value(row->section).value(row->row).endArray();
    else
        out.null();
}

void DomDescription::describeCell(ui::TableViewCell& cell, Json& out)
{
    // The path is null in two cases: the direct superview is no table, or the table has no index
    // path for this cell. The cast gives null for a missing superview too.
    auto* table = dynamic_cast<ui::TableView*>(cell.superview());
    auto path = table ? table->indexPathForCell(cell) : std::nullopt;
    out.key("path");
    if (path)
        out.beginArray().value(path->section).value(path->row).endArray();
    else
        out.null();
    // The enum goes out as its number, so reordering SelectionStyle's values would change what the
    // page reads. The same holds for a field's border style.
    out.key("ss").value(static_cast<int>(cell.selectionStyle()));
}

void DomDescription::describeField(ui::TextField& field, Json& out)
{
    out.key("v").value(field.text()).key("ph").value(field.placeholder());
    out.key("c").value(field.textColor().cssString()).key("al").value(alignment(field.textAlignment()));
    out.key("bs").value(static_cast<int>(field.borderStyle()));
    // Every keyboard type but the decimal pad is sent as "text".
    out.key("km").value(field.keyboardType() == ui::KeyboardType::DecimalPad ? "decimal" : "text");
    font(field.font(), out);
}

void DomDescription::describeSwitch(ui::Switch& uiSwitch, Json& out) { out.key("on").value(uiSwitch.isOn()); }

// Every point and label as the chart worked them out; the page only draws.
void DomDescription::describeChart(ui::ChartView& chart, Json& out)
{
    // Taken once, so that the area, lines, texts and marker below all come from the same layout.
    ui::ChartView::Plot plot = chart.plot();
    point(chart.bounds().width(), chart.bounds().height(), out.key("sz"));
    rect(plot.area, out.key("ar"));
    out.key("zy").value(plot.zeroY).key("ln").beginArray();
    for (std::size_t i = 0; i < plot.lines.size(); ++i) {
        // Line i takes its colour from series i, so the plot must not hold more lines than the
        // chart has series.
        out.beginObject().key("c").value(chart.series()[i].color.cssString()).key("p").beginArray();
        // Coordinates go flat, without a pair of brackets for each point: (1, 2) and (3, 4) become
        // [1,2,3,4].
        for (const ui::Point& p : plot.lines[i])
            out.value(p.x).value(p.y);
        out.endArray().endObject();
    }
    out.endArray().key("tx").beginArray();
    for (const auto& t : plot.texts) {
        out.beginObject().key("x").value(t.at.x).key("y").value(t.at.y).key("t").value(t.text);
        out.key("c").value(t.color.cssString()).key("al").value(alignment(t.alignment)).endObject();
    }
    out.endArray().key("mk");
    if (plot.marker)
        point(plot.marker->x, plot.marker->y, out);
    else
        out.null();
    out.key("alt").value(chart.summary());
}

void DomDescription::describeModal(ui::ModalView& modal, Json& out)
{
    // The buttons keep their order, because the cancel and destructive indices written below count
    // into this array.
    out.beginObject().key("modal").value(modal.id()).key("title").value(modal.title()).key("buttons").beginArray();
    for (const auto& title : modal.buttonTitles())
        out.value(title);
    out.endArray();
    // The kind is known only from the type: a modal that is neither alert nor sheet gets its id,
    // title and buttons but no `kind`.
    if (auto* alert = dynamic_cast<ui::AlertView*>(&modal)) {
        out.key("kind").value("alert").key("message").value(alert->message());
        out.key("cancel").value(alert->cancelButtonIndex());
    } else if (auto* sheet = dynamic_cast<ui::ActionSheet*>(&modal)) {
        out.key("kind").value("sheet").key("cancel").value(sheet->cancelButtonIndex());
        out.key("destructive").value(sheet->destructiveButtonIndex());
    }
    out.endObject();
}

} // namespace backend
