#pragma once
#include <vector>

namespace kit::ui {
class WidgetRoot;
}

// The probe's editor: a screenful of the toolkit's shared drawing, so that frame times of
// a filled editor can be measured and help mode has something to point at. An unseen
// widget also reads the feed, a member of the probe, on every tick and when it is torn
// down, as a product's display reads its rings: an editor that outlives the probe's
// members reads freed memory, which the address sanitizer reports.
void buildProbeEditor(kit::ui::WidgetRoot& root, const std::vector<float>& feed);
