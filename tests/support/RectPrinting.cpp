#include "support/RectPrinting.h"

#include <ostream>

namespace ui {

void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

} // namespace ui
