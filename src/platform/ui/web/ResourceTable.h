#pragma once

// The resources built into the app (scripts/embed-resources.py), read
// straight from their table: the page carries no file system for them.
extern "C" {
struct tw_resource {
    const char* path;
    const unsigned char* data;
    unsigned size;
};
extern const tw_resource tw_resources[];
extern const int tw_resource_count;
}

namespace ui {

// The resource at exactly that path, or null.
const tw_resource* resourceAt(const char* path);

} // namespace ui
