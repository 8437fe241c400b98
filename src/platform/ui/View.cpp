#include "platform/ui/View.h"

#include "platform/ui/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

ViewId nextViewId()
{
    static ViewId last = 0;
    return ++last;
}

} // namespace

std::shared_ptr<View> View::create(Rect frame) { return std::shared_ptr<View>(new View(frame)); }

View::View(Rect frame) : m_id(nextViewId()), m_frame(frame), m_layer(Layer::create())
{
    m_layer->m_view = this;
    m_layer->m_frame = bounds();
}

View::~View()
{
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    m_layer->m_view = nullptr;
    Application::shared().renderer().viewDestroyed(m_id);
}

void View::setFrame(Rect frame)
{
    m_frame = frame;
    m_layer->m_frame = bounds();
    markDirty(ChangeFrame);
}

void View::setTag(int tag)
{
    m_tag = tag;
    markDirty(ChangeContent);
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return shared_from_this();
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), m_subviews.size() + 1); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    // A view cannot hold itself or one of its ancestors.
    if (!view || view.get() == this || isDescendantOfView(*view))
        return;
    view->detachFromSuperview();
    std::size_t at = std::min(index, m_subviews.size());
    view->m_superview = this;
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(at), view);
    markDirty(ChangeSubviews);
    view->markDirty(ChangeEverything);
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    auto self = shared_from_this();
    if (Control* responder = Application::shared().firstResponder()) {
        if (responder == this || responder->isDescendantOfView(*this))
            responder->resignFirstResponder();
    }
    detachFromSuperview();
    Application::shared().renderer().viewRemoved(*this);
}

void View::detachFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    auto& siblings = parent->m_subviews;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& v) { return v.get() == this; });
    m_superview = nullptr;
    if (it != siblings.end()) {
        auto keep = *it; // the erase must not end this view's life mid-call
        siblings.erase(it);
        parent->markDirty(ChangeSubviews);
    }
}

void View::bringSubviewToFront(View& view)
{
    if (view.m_superview == this)
        addSubview(view.shared_from_this());
}

bool View::isDescendantOfView(const View& view) const
{
    for (const View* v = this; v; v = v->m_superview) {
        if (v == &view)
            return true;
    }
    return false;
}

Window* View::window() const
{
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    markDirty(ChangeHidden);
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    markDirty(ChangeStyle);
}

void View::setAlpha(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    markDirty(ChangeStyle);
}

void View::setAccessibilityLabel(std::string label)
{
    if (label == m_accessibilityLabel)
        return;
    m_accessibilityLabel = std::move(label);
    markDirty(ChangeContent);
}

void View::setBackgroundColor(std::optional<Color> color)
{
    m_backgroundColor = color;
    markDirty(ChangeStyle);
}

Layer& View::layer() { return *m_layer; }
const Layer& View::layer() const { return *m_layer; }

Rect View::frameInWindow() const
{
    Rect result = m_frame;
    for (const View* v = m_superview; v && v->m_superview; v = v->m_superview) {
        result.origin.x += v->m_frame.x();
        result.origin.y += v->m_frame.y();
    }
    if (!m_superview && dynamic_cast<const Window*>(this))
        result.origin = Point{};
    return result;
}

std::shared_ptr<View> View::hitTest(Point point)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01 || !bounds().contains(point))
        return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto subview = *it;
        Point inner{point.x - subview->m_frame.x(), point.y - subview->m_frame.y()};
        if (auto hit = subview->hitTest(inner))
            return hit;
    }
    return shared_from_this();
}

bool View::isVisibleInHierarchy() const
{
    for (const View* v = this; v; v = v->m_superview) {
        if (v->m_hidden)
            return false;
    }
    return true;
}

bool View::acceptsInput() const
{
    for (const View* v = this; v; v = v->m_superview) {
        if (!v->m_userInteractionEnabled)
            return false;
    }
    return true;
}

void View::markDirty(unsigned changes) { Application::shared().renderer().viewChanged(*this, changes); }

} // namespace ui
