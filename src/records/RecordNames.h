#pragma once

#include <string>
#include <vector>

namespace records {

// The name the record screens show for a player index: the name held for it,
// the default name of the seat when none is held, and no name for an index
// that is not a seat. Never reads outside the list.
std::string playerNameAt(const std::vector<std::string>& names, int index);

} // namespace records
