#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "kit/plugin/TraceRing.h"

namespace {

using kit::ProcessBlock;
using kit::TraceEntry;
using kit::TraceRing;

ProcessBlock transport(bool playing, double tempo = 120.0, double beat = 0.0) {
    ProcessBlock b;
    b.playing = playing;
    b.tempo = tempo;
    b.beatPosition = beat;
    return b;
}

std::vector<float> ramp(float first, std::size_t count) {
    std::vector<float> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST(TraceRing, StartsEmptyWithMillisecondEntriesAt48k) {
    auto ring = std::make_unique<TraceRing>();
    EXPECT_EQ(ring->written.load(), 0u);
    EXPECT_EQ(ring->framesPerEntry, 48u);
    EXPECT_EQ(ring->sampleRate, 48000.0);
    EXPECT_EQ(ring->entries[8191].beat, -1.0);
    kit::prepareTrace(*ring, 44100.0);
    EXPECT_EQ(ring->framesPerEntry, 44u);
    kit::prepareTrace(*ring, 400.0);
    EXPECT_EQ(ring->framesPerEntry, 1u);
}

TEST(TraceRing, AnEntryBegunInOneBlockIsCompletedInTheNext) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 48000.0);
    const ProcessBlock first = transport(true, 120.0, 8.0);
    kit::feedTrace(*ring, ramp(0.0f, 20), first, 0, 48000.0);
    EXPECT_EQ(ring->written.load(), 0u);
    EXPECT_EQ(ring->partialCount, 20u);

    // The second block's 28th frame is the entry's 48th.
    const ProcessBlock second = transport(true, 120.0, 8.0 + 20.0 * 2.0 / 48000.0);
    const std::vector<float> values = ramp(20.0f, 100);
    kit::feedTrace(*ring, std::span(values).first(27), second, 0, 48000.0);
    EXPECT_EQ(ring->written.load(), 0u);
    kit::feedTrace(*ring, std::span(values).subspan(27, 1), second, 27, 48000.0);
    ASSERT_EQ(ring->written.load(), 1u);
    EXPECT_EQ(ring->entries[0].min, 0.0f);
    EXPECT_EQ(ring->entries[0].max, 47.0f);
    // Its beat is counted back to its first frame, in the previous block.
    EXPECT_NEAR(ring->entries[0].beat, 8.0, 1e-12);
    kit::feedTrace(*ring, std::span(values).subspan(28), second, 28, 48000.0);
    EXPECT_EQ(ring->written.load(), 2u);
    EXPECT_EQ(ring->entries[1].min, 48.0f);
    EXPECT_EQ(ring->entries[1].max, 95.0f);
    EXPECT_EQ(ring->partialCount, 24u);
}

TEST(TraceRing, BeatsAreMinusOneWhenStoppedAndFollowTheTempoWhenPlaying) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 48000.0);
    const std::vector<float> block(480, 0.25f);
    kit::feedTrace(*ring, block, transport(false), 0, 48000.0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ring->entries[i].beat, -1.0);
    kit::feedTrace(*ring, block, transport(true, 120.0, 3.0), 0, 48000.0);
    for (int i = 10; i < 20; ++i) {
        EXPECT_NEAR(ring->entries[i].beat, 3.0 + 0.002 * (i - 10), 1e-12);
        EXPECT_EQ(ring->entries[i].min, 0.25f);
        EXPECT_EQ(ring->entries[i].max, 0.25f);
    }
}

TEST(TraceRing, StereoFeedsTheMonoAverage) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 1000.0);
    const std::vector<float> left{1.0f, -1.0f, 0.5f};
    const std::vector<float> right{0.0f, -0.5f, 0.5f};
    kit::feedTrace(*ring, left, right, transport(false), 0, 1000.0);
    ASSERT_EQ(ring->written.load(), 3u);
    EXPECT_EQ(ring->entries[0].max, 0.5f);
    EXPECT_EQ(ring->entries[1].min, -0.75f);
    EXPECT_EQ(ring->entries[2].min, 0.5f);
}

TEST(TraceRing, PrepareKeepsCountingAndDropsThePartialEntry) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 48000.0);
    kit::feedTrace(*ring, std::vector<float>(48 * 3 + 10, 0.1f), transport(false), 0, 48000.0);
    kit::prepareTrace(*ring, 96000.0);
    EXPECT_EQ(ring->written.load(), 3u);
    EXPECT_EQ(ring->partialCount, 0u);
    kit::feedTrace(*ring, std::vector<float>(96, 0.2f), transport(false), 0, 96000.0);
    EXPECT_EQ(ring->written.load(), 4u);
    EXPECT_EQ(ring->entries[3].min, 0.2f);
}

TEST(TraceRing, AReaderTakesTheNewestWindowAndThenOnlyWhatIsNew) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 1000.0);
    kit::feedTrace(*ring, ramp(0.0f, 10000), transport(false), 0, 1000.0);
    std::uint64_t position = 0;
    std::vector<std::uint64_t> seen;
    const auto collect = [&](std::uint64_t i, const TraceEntry& e) {
        EXPECT_EQ(e.min, static_cast<float>(i));
        seen.push_back(i);
    };
    EXPECT_EQ(kit::readTrace(*ring, position, collect), 8191u);
    EXPECT_EQ(seen.front(), 10000u - 8191u);
    EXPECT_EQ(seen.back(), 9999u);
    EXPECT_EQ(position, 10000u);

    seen.clear();
    kit::feedTrace(*ring, ramp(10000.0f, 5), transport(false), 0, 1000.0);
    EXPECT_EQ(kit::readTrace(*ring, position, collect), 5u);
    EXPECT_EQ(seen.front(), 10000u);
    EXPECT_EQ(kit::readTrace(*ring, position, collect), 0u);
}

// A read asked for at one moment and run later takes what had been written by that moment,
// and the next read the rest; a bound behind the reader takes nothing and loses nothing.
TEST(TraceRing, AReadBoundToAnEarlierCountTakesNothingNewer) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 1000.0);
    kit::feedTrace(*ring, ramp(0.0f, 10), transport(false), 0, 1000.0);
    const std::uint64_t arrived = ring->written.load();
    kit::feedTrace(*ring, ramp(10.0f, 4), transport(false), 0, 1000.0);
    std::uint64_t position = 0;
    std::vector<std::uint64_t> seen;
    const auto collect = [&](std::uint64_t i, const TraceEntry&) { seen.push_back(i); };
    EXPECT_EQ(kit::readTrace(*ring, position, collect, arrived), 10u);
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(kit::readTrace(*ring, position, collect, 3), 0u);
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(kit::readTrace(*ring, position, collect), 4u);
    EXPECT_EQ(seen.back(), 13u);
    EXPECT_EQ(position, 14u);
}

// A run of one entry longer than the ring leaves the slots alone; whatever came before it, a
// reader finds every entry as it was fed. At 1 kHz one frame is one entry.
TEST(TraceRing, LongRunsOfOneEntryReadBackAsFed) {
    constexpr auto kRing = static_cast<std::uint32_t>(TraceRing::kCapacity);
    struct Feed {
        float value;
        std::uint32_t entries;
    };
    const std::vector<std::vector<Feed>> cases = {
        {{0.5f, 1}, {0.25f, kRing}},                     // the run's last entry overwrites the 0.5
        {{0.5f, 1}, {0.25f, kRing - 1}, {0.25f, 1}},     // and so it does when fed on its own
        {{0.25f, kRing + 5}, {0.5f, 1}, {0.25f, kRing}}, // a run broken once starts over
        {{0.0f, 3 * kRing}, {0.75f, 2}, {0.0f, 10}},     // silence from the start, then sound
        {{-0.0f, kRing}, {0.0f, 10}},                    // -0 is not +0
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        auto ring = std::make_unique<TraceRing>();
        kit::prepareTrace(*ring, 1000.0);
        std::vector<float> fed;
        for (const Feed& f : cases[c]) {
            kit::feedConstant(*ring, f.value, f.entries, transport(false), 0, 1000.0);
            fed.insert(fed.end(), f.entries, f.value);
        }
        ASSERT_EQ(ring->written.load(), fed.size());
        std::uint64_t position = 0;
        std::uint64_t wrong = 0;
        const std::uint64_t read = kit::readTrace(*ring, position, [&](std::uint64_t i, const TraceEntry& e) {
            wrong += std::signbit(e.min) != std::signbit(fed[i]) || e.min != fed[i] || e.max != fed[i] || e.beat != -1.0;
        });
        EXPECT_EQ(read, std::min<std::uint64_t>(fed.size(), TraceRing::kWindow)) << "case " << c;
        EXPECT_EQ(wrong, 0u) << "case " << c;
    }
}

// Silence fed into a ring that holds only silence moves the counts as frame by frame: an
// entry begun with sound and ended in silence is stored whole.
TEST(TraceRing, SilenceAfterSilenceCountsFramesAsAnyFeed) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 48000.0);
    const ProcessBlock stopped = transport(false);
    kit::feedConstant(*ring, 0.0f, 100, stopped, 0, 48000.0);
    EXPECT_EQ(ring->written.load(), 2u);
    EXPECT_EQ(ring->partialCount, 4u);
    kit::feedConstant(*ring, 0.5f, 20, stopped, 100, 48000.0);
    kit::feedConstant(*ring, 0.0f, 100, stopped, 120, 48000.0);
    EXPECT_EQ(ring->written.load(), 4u);
    EXPECT_EQ(ring->partialCount, 28u);
    const float max[] = {0.0f, 0.0f, 0.5f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ring->entries[i].min, 0.0f) << i;
        EXPECT_EQ(ring->entries[i].max, max[i]) << i;
    }
    kit::feedConstant(*ring, 0.0f, 48 * TraceRing::kCapacity + 20, stopped, 0, 48000.0);
    EXPECT_EQ(ring->written.load(), 5u + TraceRing::kCapacity);
    EXPECT_EQ(ring->partialCount, 0u);
    EXPECT_EQ(ring->entries[2].max, 0.0f) << "lapped by silence";
    // With the transport running each entry holds its own song position.
    const std::uint64_t before = ring->written.load();
    kit::feedConstant(*ring, 0.0f, 480, transport(true, 120.0, 3.0), 0, 48000.0);
    ASSERT_EQ(ring->written.load(), before + 10);
    for (std::uint64_t i = before; i < before + 10; ++i)
        EXPECT_NEAR(ring->entries[i % TraceRing::kCapacity].beat, 3.0 + 0.002 * static_cast<double>(i - before), 1e-12);
}

// The writer stamps every entry with its own index in all three fields, so a torn entry
// (fields from two writes) or a lapped one (from a later round) shows at once.
TEST(TraceRing, AReaderRacingTheWriterNeverSeesATornOrLappedEntry) {
    auto ring = std::make_unique<TraceRing>();
    kit::prepareTrace(*ring, 1000.0); // one frame per entry
    constexpr std::uint64_t kEntries = 3'000'000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<float> chunk(256);
        for (std::uint64_t first = 0; first < kEntries; first += chunk.size()) {
            std::iota(chunk.begin(), chunk.end(), static_cast<float>(first));
            // 60000 BPM at 1000 Hz is one beat per frame: the beat is the index too.
            kit::feedTrace(*ring, chunk, transport(true, 60000.0, static_cast<double>(first)), 0, 1000.0);
        }
        done = true;
    });
    std::uint64_t position = 0;
    std::uint64_t bad = 0;
    std::uint64_t folded = 0;
    std::uint64_t last = 0;
    bool ordered = true;
    while (!done.load()) {
        folded += kit::readTrace(*ring, position, [&](std::uint64_t i, const TraceEntry& e) {
            const float f = static_cast<float>(i);
            if (e.min != f || e.max != f || e.beat != static_cast<double>(i)) ++bad;
            if (i < last) ordered = false;
            last = i;
        });
    }
    writer.join();
    EXPECT_EQ(bad, 0u);
    EXPECT_TRUE(ordered);
    EXPECT_GT(folded, 0u);
}

} // namespace
