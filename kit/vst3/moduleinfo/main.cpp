// kit-vst3-moduleinfo MODULE NAME OUTPUT: loads a built VST3 module, asks its factory for its
// classes and writes the bundle's moduleinfo.json from the answers, so that the file always
// says what the module itself says. Run by the build on the machine that built the module.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "kit/vst3/moduleinfo/ModuleInfo.h"

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "kit-vst3-moduleinfo: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: kit-vst3-moduleinfo MODULE NAME OUTPUT");
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) return fail(std::string("cannot load the module: ") + dlerror());
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
    auto leave = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(dlsym(module, "GetPluginFactory"));
    if (!entry || !leave || !getFactory) return fail("the module has no VST3 entry points");
    if (!entry(module)) return fail("ModuleEntry failed");

    kit::vst3::ModuleInfo info;
    Steinberg::IPluginFactory* factory = getFactory();
    const bool read = factory && kit::vst3::readModuleInfo(*factory, argv[2], info);
    if (factory) factory->release();
    leave();
    dlclose(module);
    if (!read) return fail("the module's factory does not answer");

    const std::string json = kit::vst3::moduleInfoJson(info);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << json;
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
