#pragma once

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return IndexPath{section, row}; }
    bool operator==(const IndexPath&) const = default;
};

} // namespace ui
