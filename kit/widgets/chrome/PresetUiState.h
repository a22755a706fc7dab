#pragma once
#include <string>

namespace kit::ui {

// What the preset bar and the preset browser share and what must outlive them: the editor
// window owns it, so it survives every rebuild of the widgets. Main thread only.
struct PresetUiState {
    bool browserOpen = false;
    std::string search;   // the browser's committed search text
    std::string category; // the browser's category filter; empty is all categories
    bool favouritesOnly = false;
    int firstColumn = 0; // the browser's first visible column
};

} // namespace kit::ui
