#pragma once

#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace ui {

// A row of segments, one of which may be selected. Only a user's choice
// sends ValueChanged; setting the selection in code sends nothing.
class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;

    static std::shared_ptr<SegmentedControl> create(Rect frame = {}, std::vector<std::string> titles = {});
    std::string_view className() const override { return "SegmentedControl"; }

    int numberOfSegments() const { return static_cast<int>(m_titles.size()); }
    // Replaces all segments; the selection is cleared.
    void setSegmentTitles(std::vector<std::string> titles);
    // An index outside the segments is ignored.
    void setTitle(const std::string& title, int segment);
    // Empty for an index outside the segments.
    std::string titleForSegmentAtIndex(int segment) const;

    int selectedSegmentIndex() const { return m_selected; }
    // -1 clears the selection; any other index outside the segments is ignored.
    void setSelectedSegmentIndex(int segment);

    // The user's choice: selects and sends ValueChanged when the selection changed.
    bool chooseSegment(int segment);

private:
    using Control::Control;

    std::vector<std::string> m_titles;
    int m_selected = NoSegment;
};

} // namespace ui
