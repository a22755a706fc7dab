// The adapter over a CLAP plug-in of the test's own: what it tells the host about the
// plug-in, and how the plug-in's requests reach the host on the right thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kit/vst3/ClassId.h"
#include "kit/vst3/PluginFactory.h"
#include "tests/host/Vst3Host.h"
#include "tests/kit/vst3/FakePlugin.h"

namespace kit::test::vst3 {
namespace {

using Edit = ComponentHandler::Edit;

// What a CLAP builder is handed, as text.
struct MenuRecord {
    std::string seen;
    static bool add(const clap_context_menu_builder* b, clap_context_menu_item_kind_t kind, const void* data) {
        std::string& s = static_cast<MenuRecord*>(b->ctx)->seen;
        if (kind == CLAP_CONTEXT_MENU_ITEM_ENTRY) {
            const auto* e = static_cast<const clap_context_menu_entry*>(data);
            s += std::string("entry ") + e->label + " #" + std::to_string(e->action_id) + (e->is_enabled ? "" : " off");
        } else if (kind == CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY) {
            const auto* e = static_cast<const clap_context_menu_check_entry*>(data);
            s += std::string("check ") + e->label + " #" + std::to_string(e->action_id) +
                 (e->is_checked ? " on" : "") + (e->is_enabled ? "" : " off");
        } else if (kind == CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU) {
            const auto* m = static_cast<const clap_context_menu_submenu*>(data);
            s += std::string("begin ") + m->label + (m->is_enabled ? "" : " off");
        } else {
            s += kind == CLAP_CONTEXT_MENU_ITEM_SEPARATOR ? "-" : kind == CLAP_CONTEXT_MENU_ITEM_END_SUBMENU ? "end" : "?";
        }
        s += "; ";
        return true;
    }
    static bool supports(const clap_context_menu_builder*, clap_context_menu_item_kind_t) { return true; }
};

class Adapter : public ::testing::Test {
protected:
    void SetUp() override {
        TUID cid;
        PClassInfo info;
        ASSERT_EQ(factory.getClassInfo(0, &info), kResultOk);
        std::memcpy(cid, info.cid, sizeof cid);
        void* obj = nullptr;
        ASSERT_EQ(factory.createInstance(cid, IComponent::iid, &obj), kResultOk);
        component = static_cast<IComponent*>(obj);
#if SMTG_OS_LINUX
        app.runLoop = &loop;
#endif
        ASSERT_EQ(component->initialize(&app), kResultOk);
        fake = lastFake();
        ASSERT_NE(fake, nullptr);
        component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
        component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
        ASSERT_TRUE(processor && controller);
        controller->setComponentHandler(&handler);
    }
    void TearDown() override {
        if (controller) controller->release();
        if (processor) processor->release();
        if (component) {
            component->terminate();
            component->release();
        }
    }
    void start(int32 block = 256) {
        ProcessSetup setup{kRealtime, kSample32, block, 48000};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
        ASSERT_EQ(processor->setProcessing(true), kResultOk);
    }
    // One process call on a thread of its own, as a host's audio thread makes it.
    void processOnAudioThread(ProcessData& d) {
        tresult r = kInternalError;
        std::thread audio([&] { r = processor->process(d); });
        audio.join();
        ASSERT_EQ(r, kResultOk);
    }
    // One turn of the host's main loop: the adapter's tick runs.
    void idle() { loop.tick(); }

    kit::vst3::PluginFactory factory{fakeFactory()};
    PlugFrame loop; // the host context's run loop
    HostApplication app;
    ComponentHandler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    FakePlugin* fake = nullptr;
};

TEST_F(Adapter, ClassInfoComesFromTheDescriptor) {
    PFactoryInfo fi;
    ASSERT_EQ(factory.getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, "Example Audio");
    EXPECT_STREQ(fi.url, "https://example.org");
    EXPECT_STREQ(fi.email, "");
    EXPECT_TRUE(fi.flags & PFactoryInfo::kUnicode);
    PClassInfo2 info;
    ASSERT_EQ(factory.getClassInfo2(0, &info), kResultOk);
    EXPECT_STREQ(info.name, "Fake");
    EXPECT_STREQ(info.vendor, "Example Audio");
    EXPECT_STREQ(info.version, "2.1.0");
    EXPECT_STREQ(info.subCategories, "Fx|Dynamics");
    EXPECT_STREQ(info.sdkVersion, kVstVersionString);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    TUID expected;
    kit::vst3::classIdFor("org.example.fake").toTUID(expected);
    EXPECT_EQ(std::memcmp(info.cid, expected, sizeof expected), 0);
}

TEST_F(Adapter, LatencyTailAndContextNeeds) {
    fake->latency = 64;
    EXPECT_EQ(processor->getLatencySamples(), 64u);
    EXPECT_EQ(processor->getTailSamples(), 4800u);
    IProcessContextRequirements* needs = nullptr;
    ASSERT_EQ(component->queryInterface(IProcessContextRequirements::iid, reinterpret_cast<void**>(&needs)), kResultOk);
    EXPECT_TRUE(needs->getProcessContextRequirements() & IProcessContextRequirements::kNeedTempo);
    needs->release();
}

// A plug-in may report a larger latency later without a restart: once the host has read it,
// the bypass's dry path follows it, within the room made at activation (20 ms beyond the
// latency then); a larger one is held at that room, never read beyond it.
TEST_F(Adapter, BypassFollowsALatencyReadLaterWithinItsRoom) {
    start(256);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(controller->getParameterCount() - 1, info), kResultOk);
    ASSERT_TRUE(info.flags & ParameterInfo::kIsBypass);
    auto input = [](int64_t n) { return static_cast<float>(n % 10007) / 10007.0f + 0.25f; };
    AudioBlock block(256);
    ParamChanges changes;
    changes.add(info.id, 0, 1.0);
    int64_t frame = 0;
    struct Case {
        uint32_t later;
        int64_t heard;
    };
    for (const Case c : {Case{240, 240}, Case{4800, 960}, Case{0, 0}}) {
        fake->latency = c.later;
        ASSERT_EQ(processor->getLatencySamples(), c.later); // the host reads it
        int wrong = 0;
        for (int call = 0; call < 40; ++call, frame += 256) {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i) block.in(ch)[static_cast<std::size_t>(i)] = input(frame + i);
            processOnAudioThread(block.data(256, frame == 0 ? &changes : nullptr));
            for (int i = 0; i < 256; ++i) {
                const int64_t n = frame + i;
                if (n >= 240 && block.out(1)[static_cast<std::size_t>(i)] != input(n - c.heard)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.later;
    }
}

// The output's silence flags say exactly which channels came out all zero, whether or not
// the plug-in marked them constant: a constant that is not zero is not silence.
TEST_F(Adapter, OutputSilenceFlagsAreTheChannelsWrittenAllZero) {
    struct Case {
        float left, right; // the constant inputs; the fake halves them
        uint64_t mask;     // what the plug-in marks constant
        uint64 flags;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, 3}, {0.0f, 0.0f, 3, 3}, {0.4f, 0.4f, 3, 0}, {0.4f, 0.4f, 0, 0}, {0.0f, 0.4f, 3, 1},
    };
    start(64);
    for (const Case& c : cases) {
        fake->outputMask = c.mask;
        AudioBlock block(64);
        std::fill(block.in(0).begin(), block.in(0).end(), c.left);
        std::fill(block.in(1).begin(), block.in(1).end(), c.right);
        ProcessData& d = block.data(64);
        d.outputs[0].silenceFlags = 3 - c.flags;
        processOnAudioThread(d);
        EXPECT_EQ(d.outputs[0].silenceFlags, c.flags) << c.left << " " << c.right << " mask " << c.mask;
    }
    // A sound that starts late in the call is not silence either.
    fake->outputMask = 0;
    AudioBlock block(64);
    block.in(0)[63] = 0.5f;
    ProcessData& d = block.data(64);
    processOnAudioThread(d);
    EXPECT_EQ(d.outputs[0].silenceFlags, 2u);
}

TEST_F(Adapter, ActivationAndProcessingFollowTheHost) {
    start(333);
    EXPECT_TRUE(fake->active);
    EXPECT_EQ(fake->sampleRate, 48000.0);
    EXPECT_EQ(fake->maxFrames, 333u);
    EXPECT_FALSE(fake->processing) << "starts on the audio thread";
    AudioBlock block(64);
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kPlaying;
    context.tempo = 97.5;
    processOnAudioThread(block.data(64, nullptr, &context));
    EXPECT_TRUE(fake->processing);
    EXPECT_TRUE(fake->audioThreadInProcess);
    EXPECT_FALSE(fake->mainThreadInProcess);
    EXPECT_TRUE(fake->sawTransport);
    EXPECT_EQ(fake->transportTempo, 97.5);
    EXPECT_EQ(processor->setProcessing(false), kResultOk);
    EXPECT_FALSE(fake->processing);
    EXPECT_EQ(component->setActive(false), kResultOk);
    EXPECT_FALSE(fake->active);
}

TEST_F(Adapter, TheProcessModeReachesThePluginAsItsRenderMode) {
    struct Case {
        int32 processMode;
        int32_t renderMode;
    };
    const Case cases[] = {{kOffline, CLAP_RENDER_OFFLINE}, {kRealtime, CLAP_RENDER_REALTIME},
                          {kPrefetch, CLAP_RENDER_REALTIME}, {kOffline, CLAP_RENDER_OFFLINE}};
    for (const Case& c : cases) {
        ProcessSetup setup{c.processMode, kSample32, 256, 48000};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(fake->renderMode, c.renderMode) << "process mode " << c.processMode;
    }
}

TEST_F(Adapter, PluginEditsReachTheHandlerOnTheMainThreadInOrder) {
    start();
    fake->queueEdit(kFakeLevel, 0.25);
    fake->queueEdit(kFakeMode, 2.0);
    AudioBlock block(64);
    processOnAudioThread(block.data(64));
    EXPECT_TRUE(handler.edits.empty()) << "the audio thread never calls the handler";
    idle();
    const std::vector<Edit> expected{{'b', kFakeLevel, 0}, {'b', kFakeMode, 0},          {'v', kFakeLevel, 0.25},
                                     {'v', kFakeMode, 2.0 / 3}, {'e', kFakeLevel, 0}, {'e', kFakeMode, 0}};
    EXPECT_EQ(handler.edits, expected);
}

TEST_F(Adapter, HostEchoesAreIgnoredWhileThePluginHoldsAGesture) {
    start();
    clap_event_param_gesture begin{{sizeof begin, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0},
                                   kFakeLevel};
    fake->pendingGestures.push_back(begin);
    AudioBlock block(64);
    processOnAudioThread(block.data(64));
    ParamChanges changes;
    changes.add(kFakeLevel, 5, 0.9);
    changes.add(kFakeMode, 6, 1.0);
    fake->received.clear();
    processOnAudioThread(block.data(64, &changes));
    ASSERT_EQ(fake->received.size(), 1u);
    EXPECT_EQ(fake->received[0].id, static_cast<clap_id>(kFakeMode));
    EXPECT_EQ(fake->received[0].time, 6u);
    EXPECT_EQ(fake->received[0].value, 3.0);
    clap_event_param_gesture end = begin;
    end.header.type = CLAP_EVENT_PARAM_GESTURE_END;
    fake->pendingGestures.push_back(end);
    processOnAudioThread(block.data(64));
    fake->received.clear();
    processOnAudioThread(block.data(64, &changes));
    EXPECT_EQ(fake->received.size(), 2u);
}

TEST_F(Adapter, ValuesThePluginChangesItselfBecomeEdits) {
    fake->level = 0.8;
    auto* params = fake->hostExtension<clap_host_params>(CLAP_EXT_PARAMS);
    params->rescan(fake->host, CLAP_PARAM_RESCAN_VALUES);
    EXPECT_TRUE(handler.edits.empty()) << "the host hears of it from the adapter's tick";
    idle();
    const std::vector<Edit> expected{{'b', kFakeLevel, 0}, {'v', kFakeLevel, 0.8}, {'e', kFakeLevel, 0}};
    EXPECT_EQ(handler.edits, expected);
    // Nothing changed since: no more edits.
    params->rescan(fake->host, CLAP_PARAM_RESCAN_VALUES);
    idle();
    EXPECT_EQ(handler.edits.size(), 3u);
    // A state the host restores is no edit; the host re-reads the values instead, told so
    // once its own call has returned.
    MemoryStream state("fake 0.1 3");
    ASSERT_EQ(component->setState(&state), kResultOk);
    EXPECT_TRUE(handler.restarts.empty());
    idle();
    EXPECT_EQ(handler.edits.size(), 3u);
    ASSERT_FALSE(handler.restarts.empty());
    EXPECT_EQ(handler.restarts.back(), kParamValuesChanged);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(kFakeMode), 1.0);
}

// What the host set is what it knows: when the plug-in later announces its values for a
// reason of its own (an undo, a preset from its editor), only the value it changed itself is
// an edit, also where the plug-in holds the host's value in its own steps (Mode 0.4 is step 1,
// which reads back as 1/3). Inactive the value reaches the plug-in at once, active through
// the next process call, as hosts send it.
TEST_F(Adapter, ValuesTheHostSetAreNoEditsWhenThePluginAnnouncesOthers) {
    auto* params = fake->hostExtension<clap_host_params>(CLAP_EXT_PARAMS);
    for (const bool active : {false, true}) {
        if (active) start();
        for (const ParamValue mode : {0.4, 0.9, 0.1, 0.6}) {
            handler.edits.clear();
            const double level = active ? 0.2 : 0.3;
            ASSERT_EQ(controller->setParamNormalized(kFakeMode, mode), kResultOk);
            ASSERT_EQ(controller->setParamNormalized(kFakeLevel, level), kResultOk);
            if (active) {
                ParamChanges changes;
                changes.add(kFakeMode, 0, mode);
                changes.add(kFakeLevel, 0, level);
                AudioBlock block(64);
                processOnAudioThread(block.data(64, &changes));
            }
            ASSERT_EQ(fake->mode, std::floor(mode * 4)) << mode;
            fake->level = 0.75;
            params->rescan(fake->host, CLAP_PARAM_RESCAN_VALUES);
            idle();
            const std::vector<Edit> expected{{'b', kFakeLevel, 0}, {'v', kFakeLevel, 0.75}, {'e', kFakeLevel, 0}};
            EXPECT_EQ(handler.edits, expected) << (active ? "active, " : "inactive, ") << "Mode " << mode;
        }
    }
}

TEST_F(Adapter, FlushAndCallbackRequestsAreServedOnTheNextMainThreadCall) {
    fake->queueEdit(kFakeMode, 1.0);
    fake->hostExtension<clap_host_params>(CLAP_EXT_PARAMS)->request_flush(fake->host);
    fake->host->request_callback(fake->host);
    EXPECT_TRUE(handler.edits.empty());
    EXPECT_EQ(fake->mainThreadCallbacks, 0);
    idle();
    EXPECT_EQ(handler.edits.size(), 3u);
    EXPECT_EQ(fake->mainThreadCallbacks, 1);
    idle();
    EXPECT_EQ(fake->mainThreadCallbacks, 1);
}

TEST_F(Adapter, ThreadCheckAnswers) {
    auto* check = fake->hostExtension<clap_host_thread_check>(CLAP_EXT_THREAD_CHECK);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->is_main_thread(fake->host));
    EXPECT_FALSE(check->is_audio_thread(fake->host));
    bool main = true;
    std::thread other([&] { main = check->is_main_thread(fake->host); });
    other.join();
    EXPECT_FALSE(main);
    EXPECT_EQ(fake->host->get_extension(fake->host, "clap.unknown"), nullptr);
}

TEST_F(Adapter, StateIsExactlyThePluginsText) {
    MemoryStream out;
    out.maxWrite = 3;
    ASSERT_EQ(component->getState(&out), kResultOk);
    EXPECT_EQ(out.data, "fake 0.5 0");
    MemoryStream bad("nonsense");
    EXPECT_EQ(component->setState(&bad), kResultFalse);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(kFakeLevel), 0.5);
}

TEST_F(Adapter, TextGoesThroughThePluginsParamTexts) {
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(kFakeLevel, 0.25, text), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"0.25 dB");
    ParamValue n = 0;
    char16_t typed[] = u"0.75";
    ASSERT_EQ(controller->getParamValueByString(kFakeLevel, reinterpret_cast<TChar*>(typed), n), kResultOk);
    EXPECT_DOUBLE_EQ(n, 0.75);
    ASSERT_EQ(controller->getParamStringByValue(kFakeMode, 0.7, text), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"mode 2");
}

TEST_F(Adapter, EditorSizesScaleAndEmbedding) {
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(fake->guiCreated);
    EXPECT_EQ(controller->createView(ViewType::kEditor), nullptr) << "one view at a time";
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    ViewRect r;
    ASSERT_EQ(view->getSize(&r), kResultOk);
    EXPECT_EQ(r.getWidth(), 300);
    EXPECT_EQ(r.getHeight(), 200);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->canResize(), kResultTrue);
    ViewRect small(0, 0, 50, 50);
    ASSERT_EQ(view->checkSizeConstraint(&small), kResultTrue);
    EXPECT_EQ(small.getWidth(), 100);
    EXPECT_EQ(small.getHeight(), 100);
    ViewRect larger(0, 0, 400, 300);
    EXPECT_EQ(view->onSize(&larger), kResultTrue);
    EXPECT_EQ(fake->width, 400u);
    ViewRect tiny(0, 0, 40, 300);
    EXPECT_EQ(view->onSize(&tiny), kResultFalse);
    IPlugViewContentScaleSupport* scale = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultTrue);
    EXPECT_EQ(fake->scale, 2.0);
    scale->release();
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeHWND), kInvalidArgument);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(fake->parent, 0x1234u);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(fake->guiCreated);
    view->release();
    // The view is gone: another one may be made.
    view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    view->release();
}

// The host's menu is made for the open view, and reaches any CLAP builder as plain CLAP items:
// what the builder is told, kind by kind, with the action ids of the entries.
TEST_F(Adapter, HostMenusAreMadeForTheOpenViewAndArriveAsClapItems) {
    ContextMenu menu;
    menu.add("Automate", 11);
    menu.add("Group", 0, IContextMenuItem::kIsGroupStart);
    menu.add("Snap", 12, IContextMenuItem::kIsChecked | IContextMenuItem::kIsDisabled);
    menu.add("", 0, IContextMenuItem::kIsSeparator);
    menu.add("Open", 13); // the host never ends its group
    controller->setComponentHandler(nullptr);
    handler.menu = &menu;
    controller->setComponentHandler(&handler);
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);

    MenuRecord record;
    const clap_context_menu_builder builder{&record, MenuRecord::add, MenuRecord::supports};
    const auto* ext = fake->hostExtension<clap_host_context_menu>(CLAP_EXT_CONTEXT_MENU);
    ASSERT_NE(ext, nullptr);
    const clap_context_menu_target level{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, kFakeLevel};
    ASSERT_TRUE(ext->populate(fake->host, &level, &builder));
    EXPECT_EQ(record.seen, "entry Automate #0; begin Group; check Snap #2 on off; -; entry Open #4; end; ");
    ASSERT_EQ(handler.menuRequests.size(), 1u);
    EXPECT_EQ(handler.menuRequests[0].view, view);
    EXPECT_EQ(handler.menuRequests[0].param, kFakeLevel);
    EXPECT_TRUE(ext->perform(fake->host, &level, 4));
    EXPECT_EQ(menu.executed, (std::vector<int32>{13}));
    view->release();
    controller->setComponentHandler(nullptr);
    EXPECT_EQ(menu.refs, 1);
}

// Group ends with no group open are the host's mistake: the builder never sees them, so
// every submenu it is handed ends once and after it began.
TEST_F(Adapter, HostMenusWithStrayGroupEndsArriveBalanced) {
    using I = IContextMenuItem;
    struct Item {
        const char* name;
        int32 flags;
    };
    const struct {
        std::vector<Item> items;
        const char* seen;
    } cases[] = {
        {{{"", I::kIsGroupEnd}, {"Automate", 0}, {"Group", I::kIsGroupStart}, {"Snap", 0}, {"", I::kIsGroupEnd}},
         "entry Automate #1; begin Group; entry Snap #3; end; "},
        {{{"", I::kIsGroupEnd}, {"", I::kIsGroupEnd}, {"Open", 0}}, "entry Open #2; "},
        {{{"Group", I::kIsGroupStart}, {"", I::kIsGroupEnd}, {"", I::kIsGroupEnd}, {"Open", 0}},
         "begin Group; end; entry Open #3; "},
    };
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        ContextMenu menu;
        for (const Item& item : c.items) menu.add(item.name, 0, item.flags);
        controller->setComponentHandler(nullptr);
        handler.menu = &menu;
        controller->setComponentHandler(&handler);
        const auto* ext = fake->hostExtension<clap_host_context_menu>(CLAP_EXT_CONTEXT_MENU);
        ASSERT_NE(ext, nullptr);
        MenuRecord record;
        const clap_context_menu_builder builder{&record, MenuRecord::add, MenuRecord::supports};
        const clap_context_menu_target level{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, kFakeLevel};
        ASSERT_TRUE(ext->populate(fake->host, &level, &builder));
        EXPECT_EQ(record.seen, c.seen);
        controller->setComponentHandler(nullptr);
        handler.menu = nullptr;
    }
    view->release();
}

TEST_F(Adapter, TimersAndDescriptorsRunOnTheFramesRunLoop) {
    fake->wantFd = true;
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(fake->timer, CLAP_INVALID_ID) << "registered before any run loop is known";
    PlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    // The plug-in's timer and the adapter's own tick.
    ASSERT_EQ(frame.timers.size(), 2u);
    ASSERT_EQ(frame.fdHandlers.size(), 1u);
    EXPECT_EQ(frame.fdHandlers[0].second, 42);
    frame.tick();
    EXPECT_EQ(fake->timerTicks, 1);
    frame.fdHandlers[0].first->onFDIsSet(42);
    EXPECT_EQ(fake->fdCalls, 1);
    // The tick also hands edits to the host.
    fake->queueEdit(kFakeLevel, 0.3);
    fake->hostExtension<clap_host_params>(CLAP_EXT_PARAMS)->request_flush(fake->host);
    frame.tick();
    EXPECT_EQ(handler.edits.size(), 3u);
    // The plug-in asks for a size: the frame decides and passes it back to the view.
    auto* gui = fake->hostExtension<clap_host_gui>(CLAP_EXT_GUI);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x99), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(gui->request_resize(fake->host, 500, 410));
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0], std::make_pair(500, 410));
    EXPECT_EQ(fake->width, 500u);
    frame.acceptResize = false;
    EXPECT_FALSE(gui->request_resize(fake->host, 600, 410));
    EXPECT_EQ(fake->width, 500u);
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(frame.timers.size(), 1u) << "the plug-in unregistered its timer";
    EXPECT_TRUE(frame.fdHandlers.empty());
    view->setFrame(nullptr);
    EXPECT_TRUE(frame.timers.empty());
    view->release();
}

TEST_F(Adapter, LatencyRestartWaitsForTheMainThread) {
    start();
    fake->latency = 100;
    std::thread audio([&] { fake->host->request_restart(fake->host); });
    audio.join();
    EXPECT_TRUE(handler.restarts.empty());
    const int before = fake->activations;
    idle();
    ASSERT_EQ(handler.restarts.size(), 1u);
    EXPECT_EQ(handler.restarts[0], kLatencyChanged);
    EXPECT_EQ(fake->activations, before) << "while processing, the host's own cycle re-activates";
    processor->setProcessing(false);
    fake->host->request_restart(fake->host);
    idle();
    EXPECT_EQ(fake->activations, before + 1) << "stopped: the adapter re-activates at once";
}

} // namespace
} // namespace kit::test::vst3
