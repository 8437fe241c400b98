#include "platform/ui/LayoutBuilder.h"

#include "platform/foundation/Function.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace ui {

void LayoutBuilder::applyClassProperties(View& view, const Json& node)
{
    if (auto* control = dynamic_cast<Control*>(&view))
        applyControl(*control, node);
    if (auto* button = dynamic_cast<Button*>(&view))
        applyButton(*button, node);
    else if (auto* label = dynamic_cast<Label*>(&view))
        applyLabel(*label, node);
    else if (auto* segmented = dynamic_cast<SegmentedControl*>(&view))
        applySegmentedControl(*segmented, node);
    else if (auto* field = dynamic_cast<TextField*>(&view))
        applyTextField(*field, node);
    else if (auto* uiSwitch = dynamic_cast<Switch*>(&view)) {
        if (auto on = m_values.boolean(node, "on"))
            uiSwitch->setOn(*on);
    } else if (auto* table = dynamic_cast<TableView*>(&view)) {
        if (auto height = m_values.number(node, "rowHeight"))
            table->setRowHeight(*height);
    } else if (auto* imageView = dynamic_cast<ImageView*>(&view)) {
        if (auto name = m_values.text(node, "image"))
            imageView->setImage(Image::imageNamed(*name));
    }
}

void LayoutBuilder::applyControl(Control& control, const Json& node)
{
    if (auto enabled = m_values.boolean(node, "enabled"))
        control.setEnabled(*enabled);
    if (auto highlighted = m_values.boolean(node, "highlighted"))
        control.setHighlighted(*highlighted);
}

namespace {

// Calls `set` for the single value under `key` (the normal state) and for
// each entry of the per-state object under `perStateKey`.
void forEachState(const LayoutValues& values, const LayoutValue& node, const char* key, const char* perStateKey,
                  const foundation::Function<void(const LayoutValue&, ControlState)>& set)
{
    if (const LayoutValue* value = node.find(key))
        set(*value, ControlState::Normal);
    const LayoutValue* perState = values.object(node, perStateKey);
    if (!perState)
        return;
    for (const auto& [name, value] : perState->members()) {
        if (auto state = controlStateFromName(name))
            set(value, *state);
        else
            values.warn("unknown control state '" + name + "'");
    }
}

} // namespace

void LayoutBuilder::applyButton(Button& button, const Json& node)
{
    forEachState(m_values, node, "title", "titles", [&](const Json& value, ControlState state) {
        if (value.isText())
            button.setTitle(value.asText(), state);
        else
            m_values.warnType("title", "text");
    });
    forEachState(m_values, node, "titleColor", "titleColors", [&](const Json& value, ControlState state) {
        if (auto color = m_values.colorValue(value, "titleColor"))
            button.setTitleColor(*color, state);
    });
    forEachState(m_values, node, "backgroundImage", "backgroundImages", [&](const Json& value, ControlState state) {
        if (!value.isText()) {
            m_values.warnType("backgroundImage", "image name");
            return;
        }
        auto image = Image::imageNamed(value.asText());
        if (!image)
            m_values.warn("no image named '" + value.asText() + "'");
        button.setBackgroundImage(image, state);
    });
    applyFont(node, button.font(), [&](Font font) { button.setFont(font); });
}

// Labels and text fields share these keys.
template <class TextView>
void LayoutBuilder::applyText(TextView& view, const Json& node)
{
    if (auto text = m_values.text(node, "text"))
        view.setText(*text);
    if (auto color = m_values.color(node, "textColor"))
        view.setTextColor(*color);
    if (auto alignment = m_values.text(node, "textAlignment")) {
        if (auto value = textAlignmentFromName(*alignment))
            view.setTextAlignment(*value);
        else
            m_values.warnType("textAlignment", "\"left\", \"center\" or \"right\"");
    }
    applyFont(node, view.font(), [&](Font font) { view.setFont(font); });
}

void LayoutBuilder::applyLabel(Label& label, const Json& node)
{
    applyText(label, node);
    if (auto fits = m_values.boolean(node, "adjustsFontSizeToFitWidth"))
        label.setAdjustsFontSizeToFitWidth(*fits);
    if (auto lines = m_values.integer(node, "numberOfLines"))
        label.setNumberOfLines(*lines);
}

void LayoutBuilder::applySegmentedControl(SegmentedControl& control, const Json& node)
{
    if (const Json* segments = m_values.array(node, "segments")) {
        std::vector<std::string> titles;
        for (const Json& title : segments->items()) {
            if (title.isText())
                titles.push_back(title.asText());
            else
                m_values.warnType("segments", "list of texts");
        }
        control.setSegmentTitles(std::move(titles));
    }
    if (auto selected = m_values.integer(node, "selectedSegment"))
        control.setSelectedSegmentIndex(*selected);
}

void LayoutBuilder::applyTextField(TextField& field, const Json& node)
{
    applyText(field, node);
    if (auto placeholder = m_values.text(node, "placeholder"))
        field.setPlaceholder(*placeholder);
    if (auto border = m_values.text(node, "borderStyle")) {
        if (*border == "none")
            field.setBorderStyle(TextBorderStyle::None);
        else if (*border == "line")
            field.setBorderStyle(TextBorderStyle::Line);
        else if (*border == "bezel")
            field.setBorderStyle(TextBorderStyle::Bezel);
        else if (*border == "roundedRect")
            field.setBorderStyle(TextBorderStyle::RoundedRect);
        else
            m_values.warnType("borderStyle", "border style");
    }
    if (auto keys = m_values.text(node, "keyboardType")) {
        if (*keys == "default")
            field.setKeyboardType(KeyboardType::Default);
        else if (*keys == "decimalPad")
            field.setKeyboardType(KeyboardType::DecimalPad);
        else
            m_values.warnType("keyboardType", "keyboard type");
    }
}

void LayoutBuilder::applyFont(const Json& node, Font current, const foundation::Function<void(Font)>& set)
{
    auto size = m_values.number(node, "fontSize");
    auto bold = m_values.boolean(node, "bold");
    if (!size && !bold)
        return;
    double points = size.value_or(current.pointSize());
    set(bold.value_or(current.isBold()) ? Font::boldSystemFontOfSize(points) : Font::systemFontOfSize(points));
}

} // namespace ui
