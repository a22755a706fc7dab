// The plug-in module's only exported symbol.
#include "kit/clap/Entry.h"
#include "product/snapter/SnapterWithEditor.h"

extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry = kit::clap::entry<ozr::kSnapterWithEditor>;
