#include "records/RecordNames.h"

#include "app/PreferenceKeys.h"

namespace records {

std::string playerNameAt(const std::vector<std::string>& names, int index)
{
    if (index < 0 || index > 3)
        return {};
    if (static_cast<std::size_t>(index) < names.size())
        return names[static_cast<std::size_t>(index)];
    return prefs::defaultPlayerName(index);
}

} // namespace records
