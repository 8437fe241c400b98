// The heap's bytes in use, for bench/web/measure.mjs: the wasm memory's size
// says only how far the heap once grew, not what the app still holds.
#include <malloc.h>

extern "C" unsigned tw_heap_in_use()
{
    return static_cast<unsigned>(mallinfo().uordblks);
}
