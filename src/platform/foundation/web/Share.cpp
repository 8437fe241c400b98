#include "platform/foundation/Share.h"

extern "C" {
// 2: handed to the share sheet, 1: copied to the clipboard, 0: neither.
int tw_share_text(const char* text, int length);
}

namespace foundation {

ShareResult shareText(const std::string& text)
{
    switch (tw_share_text(text.data(), static_cast<int>(text.size()))) {
    case 2: return ShareResult::Shared;
    case 1: return ShareResult::Copied;
    default: return ShareResult::Failed;
    }
}

const std::vector<std::string>& sharedTextsForTesting()
{
    static const std::vector<std::string> none;
    return none;
}

void clearSharedTextsForTesting() {}

} // namespace foundation
