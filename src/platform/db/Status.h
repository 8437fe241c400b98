#pragma once

// Internal to the wrapper: not for callers.
namespace db::detail {

// Every SQLite return code passes through here, so that what counts as
// success is decided in one place.
bool succeeded(int code);

} // namespace db::detail
