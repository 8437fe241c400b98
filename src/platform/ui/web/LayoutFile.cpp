#include "platform/ui/LayoutFile.h"

#include "platform/ui/CompiledLayout.h"
#include "platform/ui/LayoutValues.h"

namespace ui {

const char* const LayoutFile::extension = ".layout";

std::optional<LayoutValue> LayoutFile::read(const std::string& contents, const LayoutValues& values)
{
    auto tree = CompiledLayout::decode(contents);
    if (!tree)
        values.warn("the file is not a compiled layout");
    return tree;
}

} // namespace ui
