#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// What a VST3 bundle's Contents/Resources/moduleinfo.json tells hosts without loading the
// module: the factory info and one entry per class, as the module's own factory reports them.
struct ModuleInfo {
    struct Class {
        std::string cid; // 32 hexadecimal digits, the class id's bytes in order
        std::string category;
        std::string name;
        std::string vendor;
        std::string version;
        std::string sdkVersion;
        std::vector<std::string> subCategories;
        std::uint32_t classFlags = 0;
        std::int32_t cardinality = 0;
    };
    std::string name;
    std::string version;
    std::string vendor;
    std::string url;
    std::string email;
    std::int32_t factoryFlags = 0;
    std::vector<Class> classes;
};

// The module info of a factory; the module's name is the bundle's, its version that of its
// first class. False when the factory does not answer.
bool readModuleInfo(Steinberg::IPluginFactory& factory, const std::string& moduleName, ModuleInfo& info);
// The moduleinfo.json text (plain JSON, which is JSON5 too): no compatibility entries and no
// snapshots.
std::string moduleInfoJson(const ModuleInfo& info);

} // namespace kit::vst3
