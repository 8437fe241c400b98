#pragma once

#include "platform/ui/Forward.h"

#include <memory>
#include <string>

namespace ui {

// Builds view trees from layout files (resources/layouts/<name>.json) and
// connects outlets, actions, data sources and delegates to their owner. A
// bad file, a bad value or an unknown name is logged, never fatal.
class LayoutLoader {
public:
    // The tree of the file's "view"; nullptr when the file is missing or bad.
    static std::shared_ptr<View> loadView(const std::string& layoutName, OutletOwner& owner);
    static std::shared_ptr<View> loadViewFromText(const std::string& text, OutletOwner& owner,
                                                  const std::string& layoutName);
    static std::string pathForLayout(const std::string& layoutName);
};

} // namespace ui
