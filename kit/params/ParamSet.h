#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/params/ParamSpec.h"

namespace kit {

// The current plain value of every parameter of a product. Each value is one atomic
// 64-bit word: the audio thread stores host events, the main thread stores editor edits
// and loaded states, both read, and the last writer wins.
class ParamSet {
public:
    ParamSet(const ParamSpec* table, std::size_t count);

    std::size_t count() const { return count_; }
    const ParamSpec& specAt(std::size_t index) const { return table_[index]; }
    const ParamSpec* findSpec(std::uint32_t id) const;

    // 0 for an id that is not in the table.
    double getValue(std::uint32_t id) const;
    // Stores the clamped value. False, storing nothing, for an unknown id or a NaN.
    bool setValue(std::uint32_t id, double v);

private:
    std::ptrdiff_t indexOf(std::uint32_t id) const;

    const ParamSpec* table_;
    std::size_t count_;
    std::unique_ptr<std::atomic<double>[]> values_;
};

} // namespace kit
