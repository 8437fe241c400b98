#include "platform/foundation/Random.h"

#include <cstdlib>

namespace foundation {

void seedRandom(unsigned seed)
{
    std::srand(seed);
    ::srandom(seed);
}

long randomValue()
{
    return ::random();
}

} // namespace foundation
