// kit-vst3-moduleinfo MODULE NAME OUTPUT: loads a built VST3 module, asks its factory for its
// classes and writes the bundle's moduleinfo.json from the answers, so that the file always
// says what the module itself says. Run by the build where it can run what it builds (the
// Windows build runs it under Wine).
#include <cstdio>
#include <fstream>
#include <string>

#include "kit/platform/LoadedLibrary.h"
#include "kit/vst3/moduleinfo/ModuleInfo.h"

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "kit-vst3-moduleinfo: %s\n", why.c_str());
    return 1;
}

// A module's entry and exit as VST3 names them on each system.
bool enter(const kit::platform::LoadedLibrary& module) {
#ifdef _WIN32
    auto entry = reinterpret_cast<bool (*)()>(module.symbol("InitDll"));
    return entry && entry();
#else
    auto entry = reinterpret_cast<bool (*)(void*)>(module.symbol("ModuleEntry"));
    return entry && entry(module.handle());
#endif
}

void leave(const kit::platform::LoadedLibrary& module) {
#ifdef _WIN32
    if (auto exit = reinterpret_cast<bool (*)()>(module.symbol("ExitDll"))) exit();
#else
    if (auto exit = reinterpret_cast<bool (*)()>(module.symbol("ModuleExit"))) exit();
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: kit-vst3-moduleinfo MODULE NAME OUTPUT");
    const kit::platform::LoadedLibrary module(argv[1]);
    if (!module.valid()) return fail("cannot load the module: " + module.error());
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(module.symbol("GetPluginFactory"));
    if (!getFactory) return fail("the module has no VST3 entry points");
    if (!enter(module)) return fail("the module's entry failed");

    kit::vst3::ModuleInfo info;
    Steinberg::IPluginFactory* factory = getFactory();
    const bool read = factory && kit::vst3::readModuleInfo(*factory, argv[2], info);
    if (factory) factory->release();
    leave(module);
    if (!read) return fail("the module's factory does not answer");

    const std::string json = kit::vst3::moduleInfoJson(info);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << json;
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
