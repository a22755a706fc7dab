#pragma once
// A private CLAP extension of ours: the state key of each parameter ("attack", "mix"), the
// name under which state texts and presets store it. The CLAP parameter info has no such
// field and a parameter's display name is not a stable identifier, so tools of our own
// (the offline renderer) ask for keys through this extension instead.
//
// ABI, version 1: get_extension(plugin, "kit.param-keys/1") returns a pointer
// to kit_plugin_param_keys, or null when the plug-in does not offer it.
#include "kit/clapapi/ClapApi.h"

extern "C" {

static const char KIT_EXT_PARAM_KEYS[] = "kit.param-keys/1";

typedef struct kit_plugin_param_keys {
    // Copies the state key of the parameter with this id into `key`, cut to capacity - 1
    // bytes and terminated. False, writing nothing, for an unknown id, a null buffer or a
    // capacity of 0. Main thread.
    bool(CLAP_ABI* get)(const clap_plugin_t* plugin, clap_id param_id, char* key, uint32_t capacity);
} kit_plugin_param_keys_t;
}

namespace kit::clap {

const kit_plugin_param_keys* paramKeysExtension();

} // namespace kit::clap
