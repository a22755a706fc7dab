#pragma once
// The fuzzer's bytes as a host's choices: each read takes what it needs from the front and
// reads zeros once they run out, so that every input is a whole, finite sequence of calls.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kit::fuzz {

class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool flag() { return (byte() & 1) != 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    // 0 to n - 1; 0 for n of 0.
    std::uint32_t below(std::uint32_t n) {
        if (n == 0) return 0;
        return n <= 256 ? byte() % n : u32() % n;
    }
    template <class T, std::size_t N>
    const T& pick(const T (&table)[N]) {
        return table[below(static_cast<std::uint32_t>(N))];
    }
    // One of the known ids, or now and then any id at all.
    std::uint32_t id(const std::vector<std::uint32_t>& known) {
        if (known.empty() || below(8) == 0) return u32();
        return known[below(static_cast<std::uint32_t>(known.size()))];
    }
    // A length byte, then that many bytes (fewer where the input ends).
    std::string text(std::size_t most = 255) {
        std::size_t n = byte();
        if (n > most) n = most;
        if (n > size_ - pos_) n = size_ - pos_;
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // The bytes left, all at once.
    std::string_view rest() {
        const std::string_view s(reinterpret_cast<const char*>(data_ + pos_), pos_ < size_ ? size_ - pos_ : 0);
        pos_ = size_;
        return s;
    }
    // Any double: one of the values where code tends to break, or eight raw bytes.
    double number() {
        static constexpr double kOdd[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-310, -1e-310, 1e300, -1e300,
                                          __builtin_inf(), -__builtin_inf(), __builtin_nan(""), 2.0, 1e9, -1e9,
                                          4294967296.0, 20.0, 20000.0, 100.0, -100.0};
        const std::uint8_t how = byte();
        if (how < 200) return kOdd[how % (sizeof kOdd / sizeof kOdd[0])];
        const std::uint64_t bits = static_cast<std::uint64_t>(u32()) << 32 | u32();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace kit::fuzz
