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
    // Nothing when path is no regular file that can be opened for reading. A file that nobody
    // else writes or shortens (a complete working copy) may be mapped whole, so that scans look
    // at its bytes where they lie; any other file is only read, as a mapped page past a new end
    // would end the program.
    [[nodiscard]] static std::optional<HeldFile> open(const std::string& path, bool mapWhole);

    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&&) = delete;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() override;

    std::int32_t readAt(Offset offset, std::span<std::uint8_t> buffer) const override;
    // The size when opened.
    [[nodiscard]] std::int64_t size() const override { return m_size; }
    [[nodiscard]] std::span<const std::uint8_t> bytesInMemory(std::int64_t offset,
                                                              std::int64_t length) const override;

private:
    HeldFile(UniqueFd fd, std::int64_t size, const std::uint8_t* map)
        : m_fd(std::move(fd)), m_size(size), m_map(map) {}

    UniqueFd m_fd;
    std::int64_t m_size;
    const std::uint8_t* m_map;
};

} // namespace byzel
