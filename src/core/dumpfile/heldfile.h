#pragma once

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/uniquefd.h"

#include <optional>
#include <string>

namespace byzel {

// A file read through a descriptor of its own, for work on another thread: closing or
// replacing the dump file meanwhile (and removing its working copy) leaves this reader with
// the bytes it opened, and never with a mapping pulled from under it.
class HeldFile final : public ByteSource {
public:
    // Nothing when path is no regular file that can be opened for reading.
    [[nodiscard]] static std::optional<HeldFile> open(const std::string& path);

    std::int32_t readAt(Offset offset, std::span<std::uint8_t> buffer) const override;
    // The size when opened.
    [[nodiscard]] std::int64_t size() const override { return m_size; }

private:
    HeldFile(UniqueFd fd, std::int64_t size) : m_fd(std::move(fd)), m_size(size) {}

    UniqueFd m_fd;
    std::int64_t m_size;
};

} // namespace byzel
