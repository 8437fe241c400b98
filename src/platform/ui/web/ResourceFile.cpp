/*
 * Serves resource reads from the table built into the app, by a linear search for the exact path.
 */
#include "platform/ui/Resources.h"
#include "platform/ui/web/ResourceTable.h"

#include <cstring>

namespace ui {

const tw_resource* resourceAt(const char* path)
{
    for (int i = 0; i < tw_resource_count; ++i)
        if (std::strcmp(tw_resources[i].path, path) == 0)
            return &tw_resources[i];
    return nullptr;
}

std::optional<std::string> Resources::readFile(const std::string& path)
{
    const tw_resource* resource = resourceAt(path.c_str());
    if (!resource)
        return std::nullopt;
    // Copies by the stored size, so zero bytes inside a resource do not cut it short.
    return std::string(reinterpret_cast<const char*>(resource->data), resource->size);
}

} // namespace ui
