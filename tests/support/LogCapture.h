#pragma once

#include <string>
#include <string_view>
#include <vector>

// Collects the lines written to the platform log while it lives, instead of
// printing them; destruction sends the log back to stderr.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    // True when some line is exactly this text.
    bool contains(std::string_view line) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};
