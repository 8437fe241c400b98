#pragma once

// Internal to the wrapper: not for callers.
namespace db::detail {

// Every SQLite return code passes through here, so that what counts as
// success is decided in one place.
bool succeeded(int code);

// A code that says the file is damaged is noted for the page (StoreWrites).
void noteIfDamaged(int code);

} // namespace db::detail
