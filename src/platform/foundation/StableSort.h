#pragma once

#include <algorithm>

namespace foundation {

// Sorts by `less`, equal elements keeping their order, by insertion: for the
// few elements the app sorts (the buttons a short screen moves aside, the
// players of the finished games, a settle-up's groups), where a library sort
// puts 1 to 3 KB of code into the web app for every element type and order.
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
