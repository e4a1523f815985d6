#pragma once

#include <string>
#include <vector>

namespace dw::engine {

class Store;

namespace bookmarks {

struct Bookmark {
    std::string path;
    std::string bookmark;
    std::string role;
};

// The recorded folders in the order they were first recorded.
std::vector<Bookmark> list(Store& store);

// Records a folder's bookmark; with `was` the recorded folder keeps its place
// in the list under its new path.
void record(Store& store, const Bookmark& folder, const std::string& was);

} // namespace bookmarks
} // namespace dw::engine
