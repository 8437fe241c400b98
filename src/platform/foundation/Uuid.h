#pragma once

#include <string>

namespace foundation {

// A new random (version 4) UUID in its 36-character text form with
// upper-case hexadecimal digits, e.g. "1B4E28BA-2FA1-41D2-883F-0016D3CCA427".
std::string makeUuidString();

} // namespace foundation
