#include "store/StorePaths.h"

#include "platform/foundation/DocumentsDirectory.h"

namespace store {

std::string databasePath()
{
    return foundation::pathByAppendingComponent(foundation::documentsDirectory(), "mahjong.db");
}

} // namespace store
