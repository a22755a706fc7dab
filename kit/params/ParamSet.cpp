/*
 * Keeps one atomic value beside each row of a parameter table, found by id through indexOf. The
 * table is not copied, so it must outlive the set. Accesses are relaxed: each value stands alone
 * and orders nothing else between threads.
 */
#include "kit/params/ParamSet.h"

#include <cmath>

namespace kit {

static_assert(std::atomic<double>::is_always_lock_free, "parameter values must be lock-free words");

// A null table counts as empty, so no lookup touches it.
ParamSet::ParamSet(const ParamSpec* table, std::size_t count)
    : table_(table), count_(table ? count : 0), values_(new std::atomic<double>[count_]) {
    for (std::size_t i = 0; i < count_; ++i) values_[i].store(table_[i].defaultValue, std::memory_order_relaxed);
}

std::ptrdiff_t ParamSet::indexOf(std::uint32_t id) const {
    // Tables whose ids equal their row numbers are answered without a search.
    if (id < count_ && table_[id].id == id) return static_cast<std::ptrdiff_t>(id);
    for (std::size_t i = 0; i < count_; ++i)
        if (table_[i].id == id) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

const ParamSpec* ParamSet::findSpec(std::uint32_t id) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (table_[i].id == id) return &table_[i];
    return nullptr;
}

double ParamSet::getValue(std::uint32_t id) const {
    const auto i = indexOf(id);
    return i < 0 ? 0.0 : values_[i].load(std::memory_order_relaxed);
}

bool ParamSet::setValue(std::uint32_t id, double v) {
    const auto i = indexOf(id);
    if (i < 0 || std::isnan(v)) return false;
    values_[i].store(clampValue(table_[i], v), std::memory_order_relaxed);
    return true;
}

} // namespace kit
