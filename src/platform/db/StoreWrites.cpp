#include "platform/db/StoreWrites.h"

namespace db {

namespace {

unsigned long long writes = 0;

} // namespace

void StoreWrites::note() { ++writes; }

unsigned long long StoreWrites::count() { return writes; }

} // namespace db
