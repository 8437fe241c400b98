#include "platform/db/StoreWrites.h"

namespace db {

namespace {

unsigned long long writes = 0;
bool damage = false;

} // namespace

void StoreWrites::note() { ++writes; }

unsigned long long StoreWrites::count() { return writes; }

void StoreWrites::noteDamage() { damage = true; }

bool StoreWrites::damaged() { return damage; }

void StoreWrites::forgetDamageForTesting() { damage = false; }

} // namespace db
