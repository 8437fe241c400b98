#include "platform/ui/SegmentedControl.h"

namespace ui {

std::shared_ptr<SegmentedControl> SegmentedControl::create(Rect frame, std::vector<std::string> titles)
{
    std::shared_ptr<SegmentedControl> control(new SegmentedControl(frame));
    control->m_titles = std::move(titles);
    return control;
}

void SegmentedControl::setSegmentTitles(std::vector<std::string> titles)
{
    m_titles = std::move(titles);
    m_selected = NoSegment;
    markDirty(ChangeContent);
}

void SegmentedControl::setTitle(const std::string& title, int segment)
{
    if (segment < 0 || segment >= numberOfSegments())
        return;
    m_titles[static_cast<std::size_t>(segment)] = title;
    markDirty(ChangeContent);
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const
{
    if (segment < 0 || segment >= numberOfSegments())
        return {};
    return m_titles[static_cast<std::size_t>(segment)];
}

void SegmentedControl::setSelectedSegmentIndex(int segment)
{
    if (segment < NoSegment || segment >= numberOfSegments())
        return;
    m_selected = segment;
    markDirty(ChangeContent);
}

bool SegmentedControl::chooseSegment(int segment)
{
    if (segment < 0 || segment >= numberOfSegments())
        return false;
    if (segment == m_selected)
        return true;
    setSelectedSegmentIndex(segment);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    return true;
}

} // namespace ui
