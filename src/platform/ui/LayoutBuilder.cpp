#include "platform/ui/LayoutBuilder.h"

#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/OutletOwner.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <string_view>
#include <utility>

namespace ui {

LayoutBuilder::LayoutBuilder(OutletOwner& owner, const std::string& layoutName) : m_owner(owner), m_values(layoutName) {}

std::shared_ptr<View> LayoutBuilder::build(const Json& node)
{
    auto root = buildNode(node);
    if (!root)
        return nullptr;
    // Before the owner sees the view, so a load that reads the view's height
    // reads the display's.
    FittedScreens::fit(*root);
    connect();
    return root;
}

std::shared_ptr<View> LayoutBuilder::buildNode(const Json& node)
{
    if (!node.isObject()) {
        m_values.warn("a view is not a JSON object");
        return nullptr;
    }
    std::string className = m_values.text(node, "class").value_or("View");
    auto view = makeView(className, m_values.rect(node, "frame").value_or(Rect()));
    applyViewProperties(*view, node);
    applyClassProperties(*view, node);
    collect(view, node);
    if (const Json* subviews = m_values.array(node, "subviews")) {
        for (const Json& child : subviews->items()) {
            if (auto subview = buildNode(child))
                view->addSubview(subview);
        }
    }
    return view;
}

std::shared_ptr<View> LayoutBuilder::makeView(const std::string& className, Rect frame)
{
    static constexpr std::pair<std::string_view, std::shared_ptr<View> (*)(Rect)> builtIn[] = {
        {"View", [](Rect f) -> std::shared_ptr<View> { return View::create(f); }},
        {"Label", [](Rect f) -> std::shared_ptr<View> { return Label::create(f); }},
        {"Button", [](Rect f) -> std::shared_ptr<View> { return Button::create(f); }},
        {"SegmentedControl", [](Rect f) -> std::shared_ptr<View> { return SegmentedControl::create(f); }},
        {"PickerView", [](Rect f) -> std::shared_ptr<View> { return PickerView::create(f); }},
        {"TableView", [](Rect f) -> std::shared_ptr<View> { return TableView::create(f); }},
        {"TextField", [](Rect f) -> std::shared_ptr<View> { return TextField::create(f); }},
        {"Switch", [](Rect f) -> std::shared_ptr<View> { return Switch::create(f); }},
        {"ImageView", [](Rect f) -> std::shared_ptr<View> { return ImageView::create(f); }},
    };
    for (const auto& [name, make] : builtIn)
        if (name == className)
            return make(frame);
    if (auto view = ClassRegistry::shared().makeView(className, frame))
        return view;
    m_values.warn("unknown view class '" + className + "', made a plain view");
    return View::create(frame);
}

void LayoutBuilder::applyViewProperties(View& view, const Json& node)
{
    if (auto frame = m_values.rect(node, "frame"))
        view.setFrame(*frame);
    if (auto tag = m_values.integer(node, "tag"))
        view.setTag(*tag);
    if (auto hidden = m_values.boolean(node, "hidden"))
        view.setHidden(*hidden);
    if (auto enabled = m_values.boolean(node, "userInteractionEnabled"))
        view.setUserInteractionEnabled(*enabled);
    if (auto alpha = m_values.number(node, "alpha"))
        view.setAlpha(*alpha);
    if (auto color = m_values.color(node, "backgroundColor"))
        view.setBackgroundColor(*color);
    if (auto mask = m_values.integer(node, "autoresizingMask"))
        view.setAutoresizingMask(static_cast<unsigned>(*mask));
}

void LayoutBuilder::collect(const std::shared_ptr<View>& view, const Json& node)
{
    if (auto outlet = m_values.text(node, "outlet")) {
        view->setOutletName(*outlet);
        m_outlets.push_back(Outlet{view, *outlet});
    }
    for (const char* key : {"dataSource", "delegate"}) {
        if (auto target = m_values.text(node, key)) {
            if (*target == "owner")
                m_connections.push_back(Connection{view, key});
            else
                m_values.warn(std::string(key) + " '" + *target + "' is not \"owner\"");
        }
    }
    collectActions(view, node);
}

void LayoutBuilder::collectActions(const std::shared_ptr<View>& view, const Json& node)
{
    const Json* actions = m_values.array(node, "actions");
    if (!actions)
        return;
    auto control = std::dynamic_pointer_cast<Control>(view);
    if (!control) {
        m_values.warn("actions on a " + std::string(view->className()) + ", which sends none");
        return;
    }
    for (const Json& entry : actions->items()) {
        auto eventName = m_values.text(entry, "event");
        auto name = m_values.text(entry, "name");
        auto event = eventName ? controlEventFromName(*eventName) : std::nullopt;
        if (!event || !name) {
            m_values.warn("an action needs a known \"event\" and a \"name\"");
            continue;
        }
        m_actions.push_back(PendingAction{control, *event, *name});
    }
}

void LayoutBuilder::connect()
{
    for (auto& outlet : m_outlets)
        m_owner.connectOutlet(outlet.name, outlet.view, m_values.layoutName());
    for (auto& connection : m_connections)
        connectOwner(*connection.view, connection.key);
    for (auto& pending : m_actions) {
        if (const auto* action = m_owner.actionNamed(pending.name, m_values.layoutName()))
            pending.control->addTarget(pending.event, pending.name, *action);
    }
    m_outlets.clear();
    m_connections.clear();
    m_actions.clear();
}

namespace {

// Makes the owner the view's data source or delegate when it speaks that protocol.
template <class DataSource, class Delegate, class Target>
bool connectProtocol(Target& target, OutletOwner& owner, bool dataSource)
{
    if (dataSource) {
        auto* protocol = dynamic_cast<DataSource*>(&owner);
        if (protocol)
            target.setDataSource(protocol);
        return protocol != nullptr;
    }
    auto* protocol = dynamic_cast<Delegate*>(&owner);
    if (protocol)
        target.setDelegate(protocol);
    return protocol != nullptr;
}

} // namespace

void LayoutBuilder::connectOwner(View& view, const std::string& key)
{
    bool dataSource = key == "dataSource";
    bool connected = false;
    if (auto* picker = dynamic_cast<PickerView*>(&view))
        connected = connectProtocol<PickerViewDataSource, PickerViewDelegate>(*picker, m_owner, dataSource);
    else if (auto* table = dynamic_cast<TableView*>(&view))
        connected = connectProtocol<TableViewDataSource, TableViewDelegate>(*table, m_owner, dataSource);
    else if (auto* field = dynamic_cast<TextField*>(&view); field && !dataSource) {
        auto* delegate = dynamic_cast<TextFieldDelegate*>(&m_owner);
        field->setDelegate(delegate);
        connected = delegate != nullptr;
    }
    if (!connected)
        m_values.warn("the owner cannot be the " + key + " of a " + std::string(view.className()));
}

} // namespace ui
