#include "platform/ui/LayoutLoader.h"

#include "platform/foundation/Log.h"
#include "platform/ui/LayoutBuilder.h"
#include "platform/ui/LayoutFile.h"
#include "platform/ui/Resources.h"
#include "platform/ui/View.h"

namespace ui {

std::string LayoutLoader::pathForLayout(const std::string& layoutName)
{
    return Resources::pathFor("layouts", layoutName + LayoutFile::extension);
}

std::shared_ptr<View> LayoutLoader::loadView(const std::string& layoutName, OutletOwner& owner)
{
    auto text = Resources::readFile(pathForLayout(layoutName));
    if (!text) {
        foundation::log("Layout %@: cannot read %@.", {layoutName, pathForLayout(layoutName)});
        return nullptr;
    }
    return loadViewFromText(*text, owner, layoutName);
}

std::shared_ptr<View> LayoutLoader::loadViewFromText(const std::string& text, OutletOwner& owner,
                                                     const std::string& layoutName)
{
    LayoutValues values(layoutName);
    auto file = values.parseObject(text);
    if (!file)
        return nullptr;
    const auto* root = values.object(*file, "view");
    if (!root) {
        values.warn("no \"view\" object");
        return nullptr;
    }
    return LayoutBuilder(owner, layoutName).build(*root);
}

} // namespace ui
