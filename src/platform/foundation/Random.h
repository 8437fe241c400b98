#pragma once

namespace foundation {

// Seeds both C library generators, rand and random, as the dice expect.
void seedRandom(unsigned seed);

// The next value of random(): 0 to 2^31 - 1.
long randomValue();

} // namespace foundation
