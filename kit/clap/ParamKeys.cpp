/*
 * Serves the parameter key extension with a table of one function, which finds the parameter's
 * spec by id and copies out its key.
 */
#include "kit/clap/ParamKeys.h"

#include "kit/clap/PluginExtensions.h"
#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

bool paramKeysGet(const clap_plugin* p, clap_id id, char* key, uint32_t capacity) {
    auto* self = Plugin::fromClap(p);
    if (!self || !key || capacity == 0) return false;
    const ParamSpec* spec = self->params().findSpec(id);
    if (!spec) return false;
    // With a capacity of 4, the key "attack" comes out as "att".
    copyName(key, capacity, spec->key.data(), spec->key.size());
    return true;
}

const kit_plugin_param_keys kParamKeys{paramKeysGet};

} // namespace

const kit_plugin_param_keys* paramKeysExtension() { return &kParamKeys; }

} // namespace kit::clap
