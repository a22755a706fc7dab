#pragma once
// A private extension of our plug-ins for our own tools (the offline renderer): list the
// presets and apply one by name, exactly as the preset browser does. Hosts never see it used.
// Main thread only, like the state extension.
#include "kit/clapapi/ClapApi.h"

static CLAP_CONSTEXPR const char KIT_EXT_PRESETS[] = "kit.presets/1";

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kit_plugin_presets {
   // Calls add once per preset, in the browser's order: the factory presets with their
   // categories, then the user presets with the category "User". Returns false when the user
   // preset folder could not be read through; the factory presets have been listed then.
   bool(CLAP_ABI *list)(const clap_plugin_t *plugin,
                        void *context,
                        void(CLAP_ABI *add)(void *context, const char *name, const char *category));
   // Applies the factory or user preset of that name (a factory preset wins a clash) as one
   // undo step. False, changing nothing, when no preset has that name or its text is refused.
   bool(CLAP_ABI *apply)(const clap_plugin_t *plugin, const char *name);
} kit_plugin_presets_t;

#ifdef __cplusplus
}
#endif
