#pragma once

namespace kit::ui {
class WidgetRoot;
}

// The probe's editor: a screenful of the toolkit's shared drawing, so that frame times of
// a filled editor can be measured and help mode has something to point at.
void buildProbeEditor(kit::ui::WidgetRoot& root);
