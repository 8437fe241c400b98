#pragma once

#include <algorithm>

namespace foundation {

// Sorts by `less`, equal elements keeping their order, by insertion: for the
// few elements the app sorts (the buttons a short screen moves aside, the
// players of the finished games), where std::stable_sort would put some
// 3 KB of merging code into the web app for every element type and order.
template <class Iterator, class Less>
void stableSort(Iterator first, Iterator last, Less less)
{
    for (Iterator next = first; next != last; ++next) {
        for (Iterator at = next; at != first; --at) {
            Iterator before = at;
            --before;
            if (!less(*at, *before))
                break;
            std::iter_swap(at, before);
        }
    }
}

} // namespace foundation
