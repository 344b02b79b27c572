#pragma once

#include <cstddef>
#include <cstdint>

namespace byzel {

// How far a Kaitai Struct description is followed. A description is text anyone may hand over,
// and YAML lets a few bytes stand for gigabytes: every bound is checked before what it bounds
// is built, and each lies far above what real formats need. Whatever reads descriptions keeps
// to the same bounds, so that a description laid here is also read there.
struct KsyLimits {
    // The description file.
    std::size_t descriptionBytes = std::size_t{4} << 20;
    // Its YAML: nodes as written; nodes and scalar text once every alias is expanded; how deep
    // lists and maps nest, and how many entries one holds.
    std::size_t nodes = 200'000;
    std::size_t expandedNodes = 1'000'000;
    std::size_t expandedTextBytes = std::size_t{16} << 20;
    int nesting = 64;
    std::size_t entries = 20'000;
    // An id, or one part of a type path a::b::c, and the parts of a type path.
    std::size_t nameBytes = 256;
    int typePathParts = 64;
    // User types inside user types while laying.
    int typeDepth = 64;
    // The text of one expression, and how deep its parentheses and operators nest.
    std::size_t expressionBytes = 4096;
    int expressionNesting = 200;
    // The bytes one contents key stands for.
    std::size_t contentsBytes = std::size_t{64} << 10;
    // Fields visited in all, each element of a repeated field counted, laid or skipped by if.
    std::int64_t fields = 50'000;
    // Work in all while laying, in units of about a nanosecond (names copied, expressions
    // evaluated, contents built): bounds the time a laying takes to a few seconds, whatever
    // the description spends it on.
    std::int64_t work = 4'000'000'000;
};

} // namespace byzel
