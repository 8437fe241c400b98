#pragma once

#include <string>
#include <vector>

namespace foundation {

enum class ShareResult {
    // Handed to the system's share sheet.
    Shared,
    // No share sheet here: the text went to the clipboard instead.
    Copied,
    Failed,
};

// Shares a text the player asked to share, from within that tap.
ShareResult shareText(const std::string& text);

// Natively there is no share sheet or clipboard: every text is kept here, in
// order, and reported as copied.
const std::vector<std::string>& sharedTextsForTesting();
void clearSharedTextsForTesting();

} // namespace foundation
