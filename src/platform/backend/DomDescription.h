#pragma once

#include "platform/ui/Forward.h"

namespace foundation {
class JsonText;
}

namespace backend {

// What the page needs to draw one view, read from the view itself at flush
// time: the parts named by the change mask, in the short keys the page reads.
// Each description is one JSON object written into `out`. It is plain C++ so
// that the native suite reads the very text the page is handed.
//
// The batch (one per event, DomRenderer::flush; elements.js applies it):
//   root: number      a window shown for the first time: its view becomes the page's root
//   views: [object]   one description per changed view, below
//   events: [object]  in order: {detach: id} takes an element out of its parent,
//                     {destroy: id} drops it, a modal below is shown,
//                     {unmodal: id} fades it, {focus: id or 0} moves the keyboard
//   cover: [id]       the outermost views a finger cannot reach: marked and made inert
//   top: id or 0      the one modal that takes input
//   back: number      how many history entries Back may close
//   hit: [[id, x, y, w, h]]  a touch area past its view's frame, in its superview's points
//   opened: id        a screen laid over others this batch: the page scrolls to its top
//
// A view's description: only `id` and `k` unless its change mask names more,
// so a view whose frame alone changed resends neither its look nor its text.
//   id: number        the view; the page finds or makes its element by it
//   k: string         the element kind made for a new id: "view", "button", "label",
//                     "segments", "picker", "table", "cell", "field", "switch",
//                     "image", "chart"
//   f: [x, y, w, h]   ChangeFrame: the frame in the superview's points
//   h: bool           ChangeHidden: whether the element is hidden
//   kids: [id]        ChangeSubviews: the subviews, back to front; others are taken out
//   The look (ChangeStyle or ChangeContent); `cls` present means the element is redrawn:
//   cls: string       the toolkit class name, as data-class (the style sheet's hook)
//   bg: css or null   background colour; a: number alpha; ui: bool takes touches
//   tag: number, out: string   data-tag and data-outlet (how tests and labels name it)
//   ax: string        the accessibility label, when there is one
//   ly: [{f, c: [css], s: [x, y], e: [x, y]}]  gradient layers as linear gradients
//   en: bool          controls only: disabled when false
//   button: n, p: {t: title, c: css, i: image}  at rest and pressed;
//           hl: bool held down; fs: number font size; b: bool bold
//   label: t text; c css; al "left" | "center" | "right"; nl lines (1: one line); fs; b
//   segments: segs [title]; sel selected index
//   picker: w, one per wheel: {n rows, sel selected row (-1: none), span [x, width]
//           or null where its titles are laid out, t titles of the rows from row o}:
//           the rows in sight around the selection and a few past them, so a
//           settled wheel draws without asking; rows a finger drags into sight
//           beyond them are asked with tw_picker_title
//   i: image          image view: {p: path, w, h, l: left cap, t: top cap} or null
//   table: hd [{y, t}] section headers; ch content height; rh row height;
//          ed {s, r, y, t} or null the delete button of a swiped row;
//          top number or null a scroll the page makes once; sel [s, r] or null
//   cell: path [s, r] or null (not in a table: not a row); ss selection style (0: none)
//   field: v text (not written while the player types in it); ph placeholder;
//          c css; al; bs border style; fs; b
//   switch: on bool
//   chart: sz [w, h]; ar [x, y, w, h] plot area; zy zero line's y;
//          ln [{c css, p [x, y, ...]}]; tx [{x, y, t, c, al}]; mk [x, y] or null; alt summary
//
// A modal (the `events` entry that shows it): modal id; title; buttons [title];
// kind "alert" (with message, cancel) or "sheet" (with cancel, destructive);
// an index of -1 is no such button.
class DomDescription {
public:
    using Json = foundation::JsonText;

    static void describe(ui::View& view, unsigned changes, Json& out);
    static void describeModal(ui::ModalView& modal, Json& out);

    // The height of a wheel's row in points, as the page draws it (wheels.js).
    static constexpr double wheelRowHeight = 36;
    // Rows sent past those in sight on either side of the selection.
    static constexpr int wheelRowMargin = 4;

private:
    enum class Kind { View, Button, Label, Segments, Picker, Table, Cell, Field, Switch, Image, Chart };
    static Kind kindOf(ui::View& view);
    static void describeLook(ui::View& view, Kind kind, Json& out);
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
