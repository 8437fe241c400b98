#include "support/LogCapture.h"

#include "platform/foundation/Log.h"

#include <algorithm>

LogCapture::LogCapture()
{
    foundation::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture()
{
    foundation::setLogSink({});
}

bool LogCapture::contains(std::string_view line) const
{
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}
