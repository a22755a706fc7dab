/*
 * Turns what a VST3 plug-in factory reports about itself into the text of a moduleinfo.json.
 * readModuleInfo copies the factory's fixed-size records into a ModuleInfo of plain strings and
 * numbers, and moduleInfoJson then writes that structure out by hand, without touching the factory
 * again. The small helpers between them bound the field reads, spell class ids as hexadecimal,
 * split category lists and escape strings.
 */
#include "kit/vst3/moduleinfo/ModuleInfo.h"

#include <cstdio>
#include <cstring>

namespace kit::vst3 {

using namespace Steinberg;

namespace {

// A fixed-size field of the factory's records, which need not be terminated.
template <std::size_t N>
std::string field(const char8 (&text)[N]) {
    // strnlen stops at N, so a field filled to its last byte is not read past its end.
    return std::string(text, strnlen(text, N));
}

// The id as VST3 writes it on every system. Where a TUID holds a COM GUID (Windows), its first
// three fields lie little-endian in memory and are written as the numbers they are.
std::string hex(const TUID cid) {
#if COM_COMPATIBLE
    // Each entry is the memory index of the next byte to print: a first field stored as 78 56 34
    // 12 comes out as 12345678. The last eight bytes keep their order.
    static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    static constexpr int kOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    std::string out;
    char digits[3];
    for (const int i : kOrder) {
        // The cast keeps a byte such as 9A from being sign-extended to FFFFFF9A, which the
        // three-byte buffer would cut to FF.
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(cid[i]));
        out += digits;
    }
    return out;
}

// Cuts a list at each '|' and drops empty parts: "Fx||Delay" gives "Fx" and "Delay", and an empty
// list gives no entries.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Compared as unsigned, the bytes of a multi-byte UTF-8 character are above 0x20 and pass
        // through unchanged; as a signed char they would be negative and be escaped as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* boolean(bool value) { return value ? "true" : "false"; }

} // namespace

// info is cleared first, so nothing of an earlier read survives. After a false result it may be
// partly filled and is not to be used.
bool readModuleInfo(IPluginFactory& factory, const std::string& moduleName, ModuleInfo& info) {
    info = ModuleInfo{};
    info.name = moduleName;
    PFactoryInfo fi{};
    if (factory.getFactoryInfo(&fi) != kResultOk) return false;
    info.vendor = field(fi.vendor);
    info.url = field(fi.url);
    info.email = field(fi.email);
    info.factoryFlags = fi.flags;

    IPluginFactory2* f2 = nullptr;
    // f2 is null unless the query succeeded, so the null tests below are enough to decide on both
    // its use and its release.
    if (factory.queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2)) != kResultOk) f2 = nullptr;
    const int32 count = factory.countClasses();
    bool ok = true;
    for (int32 i = 0; i < count && ok; ++i) {
        ModuleInfo::Class c;
        PClassInfo2 ci2{};
        PClassInfo ci{};
        if (f2 && f2->getClassInfo2(i, &ci2) == kResultOk) {
            c.cid = hex(ci2.cid);
            c.category = field(ci2.category);
            c.name = field(ci2.name);
            c.vendor = field(ci2.vendor);
            c.version = field(ci2.version);
            c.sdkVersion = field(ci2.sdkVersion);
            c.subCategories = split(field(ci2.subCategories));
            c.classFlags = ci2.classFlags;
            c.cardinality = ci2.cardinality;
        } else if (factory.getClassInfo(i, &ci) == kResultOk) {
            // The older record has no vendor, version, SDK version, subcategories or flags; those
            // stay empty or zero.
            c.cid = hex(ci.cid);
            c.category = field(ci.category);
            c.name = field(ci.name);
            c.cardinality = ci.cardinality;
        } else {
            ok = false;
        }
        info.classes.push_back(c);
    }
    // Gives back the reference that queryInterface added; the reference to the factory itself
    // remains the caller's.
    if (f2) f2->release();
    if (!info.classes.empty()) info.version = info.classes.front().version;
    return ok;
}

std::string moduleInfoJson(const ModuleInfo& info) {
    std::string out = "{\n";
    out += "  \"Name\": " + quoted(info.name) + ",\n";
    out += "  \"Version\": " + quoted(info.version) + ",\n";
    out += "  \"Factory Info\": {\n";
    out += "    \"Vendor\": " + quoted(info.vendor) + ",\n";
    out += "    \"URL\": " + quoted(info.url) + ",\n";
    out += "    \"E-Mail\": " + quoted(info.email) + ",\n";
    out += "    \"Flags\": {\n";
    out += std::string("      \"Unicode\": ") + boolean(info.factoryFlags & PFactoryInfo::kUnicode) + ",\n";
    out += std::string("      \"Classes Discardable\": ") +
           boolean(info.factoryFlags & PFactoryInfo::kClassesDiscardable) + ",\n";
    out += std::string("      \"Component Non Discardable\": ") +
           boolean(info.factoryFlags & PFactoryInfo::kComponentNonDiscardable) + "\n";
    out += "    }\n";
    out += "  },\n";
    out += "  \"Compatibility\": [],\n";
    out += "  \"Classes\": [";
    for (std::size_t i = 0; i < info.classes.size(); ++i) {
        const ModuleInfo::Class& c = info.classes[i];
        // The separator goes before each entry but the first, so no comma trails the last one,
        // which plain JSON forbids.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n";
        out += "      \"CID\": " + quoted(c.cid) + ",\n";
        out += "      \"Category\": " + quoted(c.category) + ",\n";
        out += "      \"Name\": " + quoted(c.name) + ",\n";
        out += "      \"Vendor\": " + quoted(c.vendor) + ",\n";
        out += "      \"Version\": " + quoted(c.version) + ",\n";
        out += "      \"SDKVersion\": " + quoted(c.sdkVersion) + ",\n";
        out += "      \"Sub Categories\": [";
        for (std::size_t k = 0; k < c.subCategories.size(); ++k)
            out += (k == 0 ? "" : ", ") + quoted(c.subCategories[k]);
        out += "],\n";
        out += "      \"Class Flags\": " + std::to_string(c.classFlags) + ",\n";
        out += "      \"Cardinality\": " + std::to_string(c.cardinality) + ",\n";
        out += "      \"Snapshots\": []\n";
        out += "    }";
    }
    // With no classes the bracket closes at once, giving [].
    out += info.classes.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    return out;
}

} // namespace kit::vst3
