#include "platform/db/StoreWrites.h"

namespace db {

namespace {

bool damage = false;

} // namespace

void StoreWrites::noteDamage() { damage = true; }

bool StoreWrites::damaged() { return damage; }

void StoreWrites::forgetDamageForTesting() { damage = false; }

} // namespace db
