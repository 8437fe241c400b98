#include "platform/ui/Font.h"

namespace ui {

Font Font::systemFontOfSize(double pointSize) { return Font(pointSize, false); }
Font Font::boldSystemFontOfSize(double pointSize) { return Font(pointSize, true); }

} // namespace ui
