#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/LayoutValues.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// Builds one layout's view tree for an owner, then connects its outlets,
// data sources and delegates, and actions, in that order. Internal to the
// layout loader and the launch.
class LayoutBuilder {
public:
    using Json = LayoutValue;

    LayoutBuilder(OutletOwner& owner, const std::string& layoutName);

    // nullptr (logged) when the node is not a view object. A top view with a
    // flexible height is stretched to the main screen's height.
    std::shared_ptr<View> build(const Json& node);
    // The properties every view takes; the launch uses it for the window.
    void applyViewProperties(View& view, const Json& node);

private:
    struct Outlet {
        std::shared_ptr<View> view;
        std::string name;
    };
    struct Connection {
        std::shared_ptr<View> view;
        std::string key;
    };
    struct PendingAction {
        std::shared_ptr<Control> control;
        ControlEvent event;
        std::string name;
    };

    std::shared_ptr<View> buildNode(const Json& node);
    std::shared_ptr<View> makeView(const std::string& className, Rect frame);
    void collect(const std::shared_ptr<View>& view, const Json& node);
    void collectActions(const std::shared_ptr<View>& view, const Json& node);
    void connect();
    void connectOwner(View& view, const std::string& key);

    // By class, in LayoutBuilderProperties.cpp.
    void applyClassProperties(View& view, const Json& node);
    void applyControl(Control& control, const Json& node);
    void applyButton(Button& button, const Json& node);
    void applyLabel(Label& label, const Json& node);
    void applySegmentedControl(SegmentedControl& control, const Json& node);
    void applyTextField(TextField& field, const Json& node);
    template <class TextView>
    void applyText(TextView& view, const Json& node);
    void applyFont(const Json& node, Font current, const foundation::Function<void(Font)>& set);

    OutletOwner& m_owner;
    LayoutValues m_values;
    std::vector<Outlet> m_outlets;
    std::vector<Connection> m_connections;
    std::vector<PendingAction> m_actions;
};

} // namespace ui
