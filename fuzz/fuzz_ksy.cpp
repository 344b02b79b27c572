// Feeds arbitrary text to the Kaitai Struct description reader and lays it over bytes of the
// input: the text up to a line "#bytes" is the description, what follows it the file (without
// that line, the description is laid over itself). Whatever comes back must be a laying the
// program can take: markers inside the file and the table, notes that say something in both
// languages, and a stop at a difference only where laying was asked to stop at one.
#include "core/markers/markertable.h"
#include "core/structure/ksyimport.h"
#include "fuzzinput.h"
#include "memorysource.h"

#include <string_view>

using namespace byzel;
using fuzz::require;

namespace {

bool says(const KsyText& text) {
    return !text.english.empty() && !text.japanese.empty();
}

void checkLaying(const std::variant<KsyLaying, KsyRefusal, KsyCancelled>& laid,
                 const ByteSource& file, bool pastMismatch) {
    require(!std::holds_alternative<KsyCancelled>(laid));
    if (const auto* refusal = std::get_if<KsyRefusal>(&laid)) {
        require(says(refusal->reason));
        return;
    }
    const KsyLaying& laying = std::get<KsyLaying>(laid);
    require(laying.markers.size() <= static_cast<std::size_t>(MarkerTable::kCapacity));
    for (const MarkerRecord& m : laying.markers) {
        require(m.start >= 0 && m.start <= m.end && m.end < file.size());
        require(m.remarkText().size() <= static_cast<std::size_t>(kMaxRemarkBytes));
    }
    for (const KsyText& note : laying.notes)
        require(says(note));
    if (laying.mismatch) {
        require(!pastMismatch);
        require(!laying.notes.empty() && laying.notes.back() == *laying.mismatch);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n#bytes\n";
    const auto cut = input.find(kSeparator);
    const std::string_view description = input.substr(0, cut);
    const testing::MemorySource file(
        cut == std::string_view::npos ? input : input.substr(cut + kSeparator.size()));

    // Tighter than the program's bounds, which are set for an optimised build: each run stays
    // well within the fuzzer's time limit under the sanitizers.
    KsyLayOptions options;
    options.limits.fields = 5'000;
    options.limits.work = 200'000'000;
    for (const Offset at : {Offset{0}, file.size() / 2}) {
        checkLaying(layKsyDescription(description, file, at, options), file, false);
        options.pastMismatch = true;
        checkLaying(layKsyDescription(description, file, at, options), file, true);
        options.pastMismatch = false;
    }
    return 0;
}
