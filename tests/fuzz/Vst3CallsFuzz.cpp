// libFuzzer target: a hostile VST3 host's calls into Snapter through the adapter, chosen by
// the bytes: setup with odd rates, block sizes and sample sizes, activation and processing in
// any order, process calls with odd sample counts, buses and channel counts, missing buffers,
// parameter queues whose points are out of order, out of range or NaN, lying silence flags,
// bus arrangements the plug-in has or has not, the controller's value and text calls with any
// value, states, the run loop's ticks, and at the end what a host does: processing off,
// inactive, terminated, released. The adapter answers misuse the VST3 interfaces allow it to
// refuse; whatever comes, it drives the CLAP plug-in by CLAP's rules (a "kit: host
// misbehaving" report fails the fuzz run) and reports an output silent only when it is.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/fuzz/FuzzVst3Plugin.h"

namespace {

using kit::fuzz::FuzzBytes;
using kit::fuzz::FuzzStream;
using kit::fuzz::FuzzVst3Plugin;
using kit::fuzz::require;
using namespace Steinberg;
using namespace Steinberg::Vst;

// The longest block the fuzzer's buffers hold.
constexpr int32 kStorage = 8192;

// The parameter changes of one process call: up to 8 queues of up to 8 points, as they came.
class Queue final : public kit::test::vst3::Implements<IParamValueQueue> {
public:
    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override {
        if (index < 0 || index >= count) return kInvalidArgument;
        offset = offsets[index];
        value = values[index];
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

    ParamID id = 0;
    int32 count = 0;
    int32 offsets[8]{};
    ParamValue values[8]{};
};

class Changes final : public kit::test::vst3::Implements<IParameterChanges> {
public:
    int32 PLUGIN_API getParameterCount() override { return count; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
        return index >= 0 && index < count ? &queues[index] : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }

    int32 count = 0;
    Queue queues[8];
};

struct Bus {
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
};

class Driver {
public:
    explicit Driver(FuzzVst3Plugin& vst) : vst_(vst) {}

    void step(FuzzBytes& bytes) {
        switch (bytes.below(14)) {
        case 0: setup(bytes); break;
        case 1: vst_.component->setActive(bytes.flag()); break;
        case 2: vst_.processor->setProcessing(bytes.flag()); break;
        case 3:
        case 4:
        case 5: process(bytes); break;
        case 6: arrange(bytes); break;
        case 7: buses(bytes); break;
        case 8: values(bytes); break;
        case 9: state(bytes); break;
        case 10: vst_.loop.tick(); break;
        case 11:
            vst_.processor->getLatencySamples();
            vst_.processor->getTailSamples();
            break;
        case 12: vst_.controller->setComponentHandler(bytes.flag() ? &vst_.handler : nullptr); break;
        default: {
            // What hosts ask for at a restart: a cycle off and on.
            vst_.processor->setProcessing(false);
            vst_.component->setActive(false);
            vst_.component->setActive(true);
            vst_.processor->setProcessing(true);
        }
        }
    }

private:
    void setup(FuzzBytes& bytes) {
        static constexpr double kRates[] = {48000.0, 44100.0, 96000.0, 1.0, 0.0, -1.0, __builtin_inf(),
                                            __builtin_nan(""), 384000.0, 22050.0, 1e12};
        static constexpr int32 kBlocks[] = {512, 1, 2, 64, 1000, 4096, 8192, 0, -1, INT32_MAX};
        ProcessSetup s{};
        s.processMode = static_cast<int32>(bytes.below(4));
        s.symbolicSampleSize = bytes.below(8) == 0 ? kSample64 : kSample32;
        s.maxSamplesPerBlock = bytes.pick(kBlocks);
        s.sampleRate = bytes.pick(kRates);
        if (vst_.processor->setupProcessing(s) == kResultOk) maxBlock_ = s.maxSamplesPerBlock;
    }

    void fillBus(FuzzBytes& bytes, Bus& bus, AudioBusBuffers& host, bool input) {
        static constexpr int32 kChannels[] = {2, 2, 2, 1, 0, 3};
        const int32 channels = bytes.pick(kChannels);
        bus.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(kStorage, 0.0f));
        bus.pointers.assign(static_cast<std::size_t>(channels), nullptr);
        for (int32 c = 0; c < channels; ++c) {
            std::vector<float>& ch = bus.channels[static_cast<std::size_t>(c)];
            if (input && bytes.flag()) {
                static constexpr float kSamples[] = {0.25f, -1.0f, 1e-40f, 1e30f, __builtin_inff(), __builtin_nanf("")};
                const float v = bytes.pick(kSamples);
                for (std::size_t i = 0; i < ch.size(); i += 1 + bytes.below(512)) ch[i] = v;
            }
            // An inactive bus's buffers may be null.
            bus.pointers[static_cast<std::size_t>(c)] = bytes.below(12) == 0 ? nullptr : ch.data();
        }
        host.numChannels = channels;
        host.channelBuffers32 = bytes.below(16) == 0 ? nullptr : bus.pointers.data();
        host.silenceFlags = bytes.flag() ? 0 : (static_cast<uint64>(bytes.u32()) << 32 | bytes.u32());
    }

    void process(FuzzBytes& bytes) {
        const int32 limit = std::min(maxBlock_, kStorage);
        int32 samples;
        switch (bytes.below(6)) {
        case 0: samples = limit; break;
        case 1: samples = 0; break;
        // Refused by the adapter: longer than the setup said, or negative.
        case 2: samples = bytes.flag() ? -1 : (maxBlock_ < kStorage ? maxBlock_ + 1 : kStorage); break;
        default: samples = static_cast<int32>(bytes.below(static_cast<std::uint32_t>(limit) + 1));
        }
        const int32 numIns = static_cast<int32>(bytes.below(3));
        const int32 numOuts = static_cast<int32>(bytes.below(3));
        std::vector<Bus> ins(2), outs(2);
        AudioBusBuffers inBuses[2]{}, outBuses[2]{};
        for (int32 i = 0; i < numIns; ++i) fillBus(bytes, ins[i], inBuses[i], true);
        for (int32 i = 0; i < numOuts; ++i) fillBus(bytes, outs[i], outBuses[i], false);

        // Queues of the same parameter twice, too, as a careless host may send.
        Changes changes;
        changes.count = static_cast<int32>(bytes.below(9));
        for (int32 q = 0; q < changes.count; ++q) {
            Queue& queue = changes.queues[q];
            queue.id = bytes.id(vst_.ids);
            queue.count = static_cast<int32>(bytes.below(9));
            for (int32 p = 0; p < queue.count; ++p) {
                int32 offset;
                switch (bytes.below(6)) {
                case 0: offset = -static_cast<int32>(bytes.below(100)) - 1; break;
                case 1: offset = samples + static_cast<int32>(bytes.below(100)); break;
                default: offset = static_cast<int32>(bytes.below(static_cast<std::uint32_t>(std::max(samples, 1))));
                }
                queue.offsets[p] = offset;
                queue.values[p] = bytes.flag() ? bytes.below(1001) / 1000.0 : bytes.number();
            }
        }

        ProcessContext context{};
        context.state = bytes.u32();
        context.sampleRate = bytes.number();
        context.projectTimeMusic = bytes.number();
        context.barPositionMusic = bytes.number();
        context.tempo = bytes.number();
        context.timeSigNumerator = static_cast<int32>(bytes.u32());
        context.timeSigDenominator = static_cast<int32>(bytes.u32());
        context.projectTimeSamples = static_cast<int64>(bytes.u32());

        ProcessData data;
        data.processMode = static_cast<int32>(bytes.below(3));
        data.symbolicSampleSize = bytes.below(16) == 0 ? kSample64 : kSample32;
        data.numSamples = samples;
        data.numInputs = numIns;
        data.numOutputs = numOuts;
        data.inputs = numIns ? inBuses : nullptr;
        data.outputs = numOuts ? outBuses : nullptr;
        data.inputParameterChanges = bytes.below(4) ? &changes : nullptr;
        data.processContext = bytes.flag() ? &context : nullptr;
        for (int32 i = 0; i < numOuts; ++i) outBuses[i].silenceFlags = bytes.flag() ? ~uint64{0} : 0;
        if (vst_.processor->process(data) != kResultOk || samples <= 0) return;
        // What the adapter reports silent must be silence.
        for (int32 i = 0; i < numOuts; ++i) {
            const AudioBusBuffers& b = outBuses[i];
            for (int32 c = 0; b.channelBuffers32 && c < b.numChannels && c < 64; ++c) {
                const float* out = b.channelBuffers32[c];
                if (!out || !(b.silenceFlags >> c & 1)) continue;
                require(std::all_of(out, out + samples, [](float v) { return v == 0.0f; }),
                        "an output flagged silent holds sound");
            }
        }
    }

    void arrange(FuzzBytes& bytes) {
        static constexpr SpeakerArrangement kArrangements[] = {SpeakerArr::kStereo, SpeakerArr::kMono, 0,
                                                               SpeakerArr::k51, SpeakerArr::k71Cine, ~SpeakerArrangement{0}};
        SpeakerArrangement ins[3], outs[3];
        for (auto& a : ins) a = bytes.pick(kArrangements);
        for (auto& a : outs) a = bytes.pick(kArrangements);
        const int32 numIns = static_cast<int32>(bytes.below(4));
        const int32 numOuts = static_cast<int32>(bytes.below(4));
        vst_.processor->setBusArrangements(bytes.below(8) == 0 ? nullptr : ins, numIns,
                                           bytes.below(8) == 0 ? nullptr : outs, numOuts);
    }

    void buses(FuzzBytes& bytes) {
        const MediaType type = bytes.below(4) == 0 ? kEvent : kAudio;
        const BusDirection dir = bytes.flag() ? kInput : kOutput;
        const int32 index = static_cast<int32>(bytes.below(4)) - 1;
        BusInfo info{};
        SpeakerArrangement arr = 0;
        switch (bytes.below(4)) {
        case 0: vst_.component->getBusCount(type, dir); break;
        case 1: vst_.component->getBusInfo(type, dir, index, info); break;
        case 2: vst_.processor->getBusArrangement(dir, index, arr); break;
        default: vst_.component->activateBus(type, dir, index, bytes.flag());
        }
    }

    void values(FuzzBytes& bytes) {
        const ParamID id = bytes.id(vst_.ids);
        String128 text{};
        switch (bytes.below(6)) {
        case 0: vst_.controller->setParamNormalized(id, bytes.number()); break;
        case 1: vst_.controller->getParamNormalized(id); break;
        case 2: vst_.controller->normalizedParamToPlain(id, bytes.number()); break;
        case 3: vst_.controller->plainParamToNormalized(id, bytes.number()); break;
        case 4: vst_.controller->getParamStringByValue(id, bytes.number(), text); break;
        default: {
            const std::string s = bytes.text(127);
            for (std::size_t i = 0; i < s.size(); ++i)
                text[i] = static_cast<TChar>(static_cast<unsigned char>(s[i]) | (i % 7 == 6 ? 0xd800 : 0));
            ParamValue v = 0.0;
            vst_.controller->getParamValueByString(id, text, v);
        }
        }
    }

    void state(FuzzBytes& bytes) {
        FuzzStream stream;
        stream.shape(bytes);
        switch (bytes.below(3)) {
        case 0:
            if (vst_.component->getState(&stream) == kResultOk && !stream.failed && stream.maxWrite == SIZE_MAX)
                saved_ = stream.data;
            break;
        case 1:
            stream.data = bytes.flag() ? saved_ : bytes.text();
            vst_.component->setState(&stream);
            break;
        default:
            stream.data = bytes.flag() ? saved_ : bytes.text();
            vst_.controller->setComponentState(&stream);
        }
    }

    FuzzVst3Plugin& vst_;
    int32 maxBlock_ = 4096; // the adapter's block size until a setup says otherwise
    std::string saved_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    FuzzVst3Plugin vst;
    Driver driver(vst);
    for (int calls = 0; calls < 64 && !bytes.empty(); ++calls) driver.step(bytes);
    return 0;
}
