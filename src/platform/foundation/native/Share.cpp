#include "platform/foundation/Share.h"

namespace foundation {

namespace {

std::vector<std::string>& sharedTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

} // namespace

ShareResult shareText(const std::string& text)
{
    sharedTexts().push_back(text);
    return ShareResult::Copied;
}

const std::vector<std::string>& sharedTextsForTesting() { return sharedTexts(); }

void clearSharedTextsForTesting() { sharedTexts().clear(); }

} // namespace foundation
