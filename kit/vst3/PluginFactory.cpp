#include "kit/vst3/PluginFactory.h"

#include <cstring>
#include <type_traits>

#include "kit/vst3/ClassId.h"
#include "kit/vst3/Component.h"
#include "kit/vst3/SubCategories.h"
#include "kit/vst3/Text.h"

namespace kit::vst3 {

using namespace Steinberg;

PluginFactory::PluginFactory(const clap_plugin_factory* factory, const clap_preset_discovery_factory* presets)
    : factory_(factory), presets_(presets) {
    const uint32 count = factory && factory->get_plugin_count ? factory->get_plugin_count(factory) : 0;
    for (uint32 i = 0; i < count; ++i) {
        const clap_plugin_descriptor* d = factory->get_plugin_descriptor ? factory->get_plugin_descriptor(factory, i)
                                                                         : nullptr;
        if (!d || !d->id) continue;
        Entry e{d, {}};
        classIdFor(d->id).toTUID(e.cid);
        entries_.push_back(e);
    }
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid)) {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// The factory lives as long as the module: the last release does not free it.
uint32 PLUGIN_API PluginFactory::addRef() { return ++refs_; }
uint32 PLUGIN_API PluginFactory::release() { return refs_ ? --refs_ : 0; }

const PluginFactory::Entry* PluginFactory::entryAt(int32 index) const {
    return index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? &entries_[index] : nullptr;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = std::remove_reference_t<decltype(*info)>{};
    const clap_plugin_descriptor* d = entries_.empty() ? nullptr : entries_.front().descriptor;
    copyUtf8(info->vendor, PFactoryInfo::kNameSize, d ? d->vendor : "");
    copyUtf8(info->url, PFactoryInfo::kURLSize, d ? d->url : "");
    copyUtf8(info->email, PFactoryInfo::kEmailSize, ""); // CLAP descriptors carry no address
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses() { return static_cast<int32>(entries_.size()); }

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    const Entry* e = entryAt(index);
    if (!info) return kInvalidArgument;
    if (!e) return kInvalidArgument;
    *info = std::remove_reference_t<decltype(*info)>{};
    std::memcpy(info->cid, e->cid, sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    copyUtf8(info->category, PClassInfo::kCategorySize, kVstAudioEffectClass);
    copyUtf8(info->name, PClassInfo::kNameSize, e->descriptor->name);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    const Entry* e = entryAt(index);
    if (!info || !e) return kInvalidArgument;
    *info = std::remove_reference_t<decltype(*info)>{};
    std::memcpy(info->cid, e->cid, sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    copyUtf8(info->category, PClassInfo::kCategorySize, kVstAudioEffectClass);
    copyUtf8(info->name, PClassInfo::kNameSize, e->descriptor->name);
    subCategoriesFor(e->descriptor->features, info->subCategories, PClassInfo2::kSubCategoriesSize);
    copyUtf8(info->vendor, PClassInfo2::kVendorSize, e->descriptor->vendor);
    copyUtf8(info->version, PClassInfo2::kVersionSize, e->descriptor->version);
    copyUtf8(info->sdkVersion, PClassInfo2::kVersionSize, kVstVersionString);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    const Entry* e = entryAt(index);
    if (!info || !e) return kInvalidArgument;
    *info = std::remove_reference_t<decltype(*info)>{};
    std::memcpy(info->cid, e->cid, sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    copyUtf8(info->category, PClassInfo::kCategorySize, kVstAudioEffectClass);
    copyUtf8ToUtf16(info->name, PClassInfo::kNameSize, e->descriptor->name);
    subCategoriesFor(e->descriptor->features, info->subCategories, PClassInfo2::kSubCategoriesSize);
    copyUtf8ToUtf16(info->vendor, PClassInfo2::kVendorSize, e->descriptor->vendor);
    copyUtf8ToUtf16(info->version, PClassInfo2::kVersionSize, e->descriptor->version);
    copyUtf8ToUtf16(info->sdkVersion, PClassInfo2::kVersionSize, kVstVersionString);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    for (const Entry& e : entries_) {
        if (!FUnknownPrivate::iidEqual(cid, e.cid)) continue;
        Component* component = nullptr;
        try {
            component = new Component(factory_, presets_, e.descriptor);
        } catch (...) {
            return kOutOfMemory;
        }
        const tresult r = component->queryInterface(iid, obj);
        component->release();
        return r;
    }
    return kInvalidArgument;
}

// Components take their host context from initialize.
tresult PLUGIN_API PluginFactory::setHostContext(FUnknown*) { return kResultOk; }

} // namespace kit::vst3
