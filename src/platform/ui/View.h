#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Object.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using ViewId = std::uint64_t;

// What a renderer has to redraw for a view; a mask.
enum ViewChange : unsigned {
    ChangeFrame = 1u << 0,
    ChangeHidden = 1u << 1,
    ChangeStyle = 1u << 2,    // colours, fonts, layers, enabled, highlighted
    ChangeContent = 1u << 3,  // texts, images, selections, rows
    ChangeSubviews = 1u << 4, // added, removed or reordered children
    // A view that a renderer has not drawn yet.
    ChangeEverything = ChangeFrame | ChangeHidden | ChangeStyle | ChangeContent | ChangeSubviews,
};

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1u << 0,
    AutoresizingFlexibleWidth = 1u << 1,
    AutoresizingFlexibleRightMargin = 1u << 2,
    AutoresizingFlexibleTopMargin = 1u << 3,
    AutoresizingFlexibleHeight = 1u << 4,
    AutoresizingFlexibleBottomMargin = 1u << 5,
};

// A rectangle in the view tree. A superview owns its subviews; the back
// reference to the superview owns nothing.
class View : public Object, public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> create(Rect frame = {});
    ~View() override;

    // Stable for the view's life, never reused: the renderer's handle.
    ViewId id() const { return m_id; }
    // The toolkit class name ("View", "Button", …), for renderers and logs.
    virtual std::string_view className() const { return "View"; }

    Rect frame() const { return m_frame; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return Rect(0, 0, m_frame.width(), m_frame.height()); }

    int tag() const { return m_tag; }
    void setTag(int tag);
    // This view or the first descendant with the tag, depth-first.
    std::shared_ptr<View> viewWithTag(int tag);

    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    View* superview() const { return m_superview; }
    // Moves the view from its old superview, if any; it goes on top.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    // The view stays alive as long as somebody else holds it.
    void removeFromSuperview();
    void bringSubviewToFront(View& view);
    bool isDescendantOfView(const View& view) const;
    // The window at the root of this view's tree, if any.
    Window* window() const;

    // Setting the value a view already has marks nothing: screens set their
    // whole state after every change, and each mark is re-sent to the page.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // Absent means clear.
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);

    Layer& layer();
    const Layer& layer() const;

    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }

    // The owner's field name when a layout connected the view to an outlet.
    const std::string& outletName() const { return m_outletName; }
    void setOutletName(std::string name) { m_outletName = std::move(name); }

    // What a screen reader calls the view when its own text says too little
    // (a lone "東" on a button); empty means its text is its name.
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label);

    // The frame of this view in its window's coordinates.
    Rect frameInWindow() const;
    // The deepest visible, interaction-enabled view under the point, given in
    // this view's own coordinates; nullptr when the point is outside.
    std::shared_ptr<View> hitTest(Point point);
    // Not hidden, nor any ancestor.
    bool isVisibleInHierarchy() const;
    // Takes user input: interaction enabled up the tree (and, for a control, enabled).
    virtual bool acceptsInput() const;

    // Tells the renderer what to redraw at the end of the event.
    void markDirty(unsigned changes);

protected:
    explicit View(Rect frame);

private:
    void detachFromSuperview();

    ViewId m_id;
    Rect m_frame;
    int m_tag = 0;
    std::vector<std::shared_ptr<View>> m_subviews;
    View* m_superview = nullptr; // non-owning: the superview holds this view
    bool m_hidden = false;
    bool m_userInteractionEnabled = true;
    double m_alpha = 1;
    std::optional<Color> m_backgroundColor;
    std::shared_ptr<Layer> m_layer;
    unsigned m_autoresizingMask = 0;
    std::string m_outletName;
    std::string m_accessibilityLabel;
};

} // namespace ui
