#include "tests/fuzz/FuzzVst3Plugin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/clap/Entry.h"
#include "kit/vst3/Module.h"
#include "product/snapter/SnapterWithoutEditor.h"

namespace kit::fuzz {
namespace {

constexpr const clap_plugin_entry& kEntry = kit::clap::entry<ozr::kSnapterWithoutEditor>;

IPluginFactory* factory() {
    static IPluginFactory* const made = kit::vst3::pluginFactory(&kEntry);
    require(made != nullptr, "no VST3 factory");
    return made;
}

} // namespace

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "vst3 fuzz: %s\n", what);
    std::abort();
}

void FuzzStream::shape(FuzzBytes& bytes) {
    static constexpr std::size_t kChunks[] = {SIZE_MAX, 1, 3, 4095, 4097};
    maxRead = bytes.pick(kChunks);
    maxWrite = bytes.pick(kChunks);
    switch (bytes.below(8)) {
    case 0: failAt = bytes.below(300); break;
    case 1: endless = !data.empty(); break;
    case 2: lies = true; break;
    default: break;
    }
}

tresult PLUGIN_API FuzzStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytesRead) *numBytesRead = 0;
    if (!buffer || numBytes < 0) return kInvalidArgument;
    if (pos >= failAt) {
        failed = true;
        return kResultFalse;
    }
    if (endless && pos >= data.size()) pos = 0;
    const std::size_t left = data.size() - std::min(pos, data.size());
    const std::size_t n = std::min({static_cast<std::size_t>(numBytes), maxRead, left, failAt - pos});
    std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(lies && n ? n + 100 : n);
    return kResultOk;
}

tresult PLUGIN_API FuzzStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten) *numBytesWritten = 0;
    if (!buffer || numBytes < 0) return kInvalidArgument;
    if (pos >= failAt) {
        failed = true;
        return kResultFalse;
    }
    const std::size_t n = std::min({static_cast<std::size_t>(numBytes), maxWrite, failAt - pos});
    if (data.size() < pos + n) data.resize(pos + n);
    std::memcpy(data.data() + pos, buffer, n);
    pos += n;
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(lies && n ? n + 100 : n);
    return kResultOk;
}

tresult PLUGIN_API FuzzStream::seek(int64 to, int32 mode, int64* result) {
    const int64 base = mode == kIBSeekCur   ? static_cast<int64>(pos)
                       : mode == kIBSeekEnd ? static_cast<int64>(data.size())
                                            : 0;
    if (to < -base) return kInvalidArgument;
    pos = static_cast<std::size_t>(base + to);
    if (result) *result = static_cast<int64>(pos);
    return kResultOk;
}

tresult PLUGIN_API FuzzStream::tell(int64* at) {
    if (!at) return kInvalidArgument;
    *at = static_cast<int64>(pos);
    return kResultOk;
}

FuzzVst3Plugin::FuzzVst3Plugin() {
    PClassInfo info{};
    require(factory()->getClassInfo(0, &info) == kResultOk, "no class");
    void* obj = nullptr;
    require(factory()->createInstance(info.cid, IComponent::iid, &obj) == kResultOk && obj, "no instance");
    component = static_cast<IComponent*>(obj);
    app.runLoop = &loop;
    require(component->initialize(&app) == kResultOk, "initialize failed");
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    require(processor && controller, "no processor or controller");
    controller->setComponentHandler(&handler);
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo p{};
        if (controller->getParameterInfo(i, p) == kResultOk) ids.push_back(p.id);
    }
}

// As a host ends a session, whatever state it is in.
FuzzVst3Plugin::~FuzzVst3Plugin() {
    processor->setProcessing(false);
    component->setActive(false);
    controller->setComponentHandler(nullptr);
    controller->release();
    processor->release();
    component->terminate();
    component->release();
}

} // namespace kit::fuzz
