#include "platform/ui/ViewController.h"

#include "platform/ui/Control.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

void markBackControls(View& view, const std::vector<std::string>& actionNames)
{
    if (auto* control = dynamic_cast<Control*>(&view)) {
        for (const auto& name : control->actionsForControlEvent(ControlEvent::TouchUpInside)) {
            if (std::find(actionNames.begin(), actionNames.end(), name) != actionNames.end())
                control->setAnswersBack(true);
        }
    }
    for (auto& subview : view.subviews())
        markBackControls(*subview, actionNames);
}

} // namespace

ViewController::ViewController(std::string layoutName) : m_layoutName(std::move(layoutName)) {}

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view()
{
    if (m_view)
        return m_view;
    loadView();
    if (!m_view)
        m_view = View::create(Rect(0, 0, 320, 460));
    auto loaded = m_view;
    if (!m_backActions.empty())
        markBackControls(*loaded, m_backActions);
    viewDidLoad();
    if (m_rootOf && loaded->superview() != m_rootOf)
        m_rootOf->addSubview(loaded);
    return loaded;
}

void ViewController::setView(std::shared_ptr<View> view) { m_view = std::move(view); }

void ViewController::loadView()
{
    if (m_viewLoader)
        m_view = m_viewLoader(*this);
    else if (!m_layoutName.empty())
        m_view = LayoutLoader::loadView(m_layoutName, *this);
}

void ViewController::unloadView()
{
    if (!m_view)
        return;
    auto unloaded = m_view;
    unloaded->removeFromSuperview();
    viewDidUnload();
    m_view.reset();
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

} // namespace ui
