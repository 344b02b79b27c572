#pragma once

#include "core/dumpfile/bytesource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

namespace byzel::testing {

// Dump data of any size without the memory for it: zeros everywhere except the bytes put in,
// so that listings past 4 GiB can be checked without writing a byte to disk.
class HugeSource : public ByteSource {
public:
    explicit HugeSource(std::int64_t size) : m_size(size) {}

    // Sets the bytes at offset on; they must lie within the size.
    void put(Offset offset, std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            m_bytes[offset + static_cast<Offset>(i)] = static_cast<std::uint8_t>(bytes[i]);
    }

    std::int32_t readAt(Offset offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset >= m_size)
            return 0;
        const auto n = static_cast<size_t>(std::min<std::int64_t>(
            {static_cast<std::int64_t>(buffer.size()), m_size - offset, std::int64_t{1} << 20}));
        std::memset(buffer.data(), 0, n);
        for (auto it = m_bytes.lower_bound(offset);
             it != m_bytes.end() && it->first < offset + static_cast<Offset>(n); ++it)
            buffer[static_cast<size_t>(it->first - offset)] = it->second;
        return static_cast<std::int32_t>(n);
    }
    [[nodiscard]] std::int64_t size() const override { return m_size; }

private:
    std::int64_t m_size;
    std::map<Offset, std::uint8_t> m_bytes;
};

} // namespace byzel::testing
