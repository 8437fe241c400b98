#pragma once

#include <cstdint>
#include <string>

// One wheel's rows: consecutive decreasing integers from the top row down.
// Held as the top value and a count, so that growing by a chunk costs O(1)
// and a row's text is formatted only when the picker asks for it.
class PickerRowList {
public:
    // Rows one growth adds at an end; a fresh list holds one on each side of 0.
    static constexpr int kChunk = 12288;

    PickerRowList(std::int64_t topValue, int count) : m_top(topValue), m_count(count) {}

    int count() const { return m_count; }
    std::int64_t valueAt(int row) const { return m_top - row; }
    std::string textAt(int row) const { return std::to_string(valueAt(row)); }
    std::int64_t first() const { return m_top; }
    std::int64_t last() const { return m_top - (m_count - 1); }

    // Inserts rows above the top row, each one more than the one below.
    void prepend(int rows) { m_top += rows; m_count += rows; }
    // Appends rows below the bottom row, each one less than the one above.
    void append(int rows) { m_count += rows; }

private:
    std::int64_t m_top;
    int m_count;
};
