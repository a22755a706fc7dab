// The plug-in module's only exported symbol.
#include "kit/clap/Factory.h"
#include "product/snapter/SnapterFactory.h"

namespace {

bool entryInit(const char*) { return true; }
void entryDeinit() {}
const void* entryGetFactory(const char* factoryId) { return kit::clap::answerFactory(factoryId, ozr::snapterFactory()); }

} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry{kit::kClapVersion, entryInit, entryDeinit, entryGetFactory};
