#pragma once

#include "core/base/types.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace byzel {

class ByteSource;

// What one row of the data inspector reads the bytes at the reference point as.
enum class InspectType : std::uint8_t {
    Unsigned,
    Signed,
    Float,
    Binary,
    UnixTime,
    FileTime,
    DosTime,
    ShiftJis,
    Utf8,
    Utf16,
    Leb128,
};

enum class InspectOrder : std::uint8_t { Little, Big };

struct InspectField {
    InspectType type;
    // Bytes a number or time takes; 0 for text and LEB128, whose length the bytes tell.
    int width = 0;
    InspectOrder order = InspectOrder::Little;
    // Times: in UTC rather than in local time.
    bool utc = false;

    // "u32 LE", "f64 BE", "unix32 LE (UTC)", "UTF-16 BE" ...
    [[nodiscard]] std::string name() const;
    // The same for scripts, which never changes: "u32le", "f64be", "unix32le_utc", "utf16be".
    [[nodiscard]] std::string key() const;
    // Integer and float rows take a typed value to write.
    [[nodiscard]] bool writable() const {
        return type == InspectType::Unsigned || type == InspectType::Signed ||
               type == InspectType::Float;
    }
};

struct InspectRow {
    InspectField field;
    std::string name;
    // UTF-8, one line; "-" when the bytes that are left do not fill the field.
    std::string value;
    // Whether the bytes filled the field, and how many of them the value was read from (text up
    // to its NUL, so 0 for an empty text).
    bool filled = false;
    int size = 0;
    // The number an integer, LEB128 or float row read, exactly (a float as the double it is);
    // nothing for the other rows, a row not filled and LEB128 too large for 64 bits.
    std::variant<std::monostate, std::uint64_t, std::int64_t, double> number;
};

// Text is read up to its first NUL or this many bytes; no other field needs more.
inline constexpr int kInspectWindow = 64;

// The inspector's rows, in the order it shows them.
[[nodiscard]] std::span<const InspectField> inspectFields();

// The rows for bytes that start at the place inspected. fileEnds says that the file ends after
// them, so that a character they cut off is shown as broken rather than left out.
[[nodiscard]] std::vector<InspectRow> inspectBytes(std::span<const std::uint8_t> bytes,
                                                   bool fileEnds);
// The rows for the bytes of source from offset on.
[[nodiscard]] std::vector<InspectRow> inspectAt(const ByteSource& source, Offset offset);

// "u32 LE = 1,234": how a row is copied and how a marker laid from it starts its remark.
[[nodiscard]] std::string inspectRowText(const InspectRow& row);

} // namespace byzel
