#include "platform/foundation/FileTransfer.h"

namespace foundation {

namespace detail {

foundation::Function<void(const std::string&)>& pendingChoice()
{
    static foundation::Function<void(const std::string&)> chosen;
    return chosen;
}

} // namespace detail

void fileChosen(const std::string& path)
{
    auto chosen = std::move(detail::pendingChoice());
    detail::pendingChoice() = nullptr;
    if (chosen)
        chosen(path);
}

} // namespace foundation
