/*
 * Builds the text lines for the document information. One line gives the dump size with thousands
 * grouped. The other gives the marker coverage as a label, a percentage, covered and total bytes,
 * and the gap count, all taken from one MarkerCoverage.
 */
#include "core/workflow/documentinfo.h"

#include "core/markers/coverage.h"
#include "core/text/messages.h"
#include "core/text/thousands.h"

namespace byzel {
namespace {

std::string grouped(std::int64_t n) {
    return groupThousands(std::to_string(n));
}

} // namespace

std::string dumpSizeText(std::int64_t size) {
    return grouped(size) + " bytes";
}

std::string coverageText(std::span<const MarkerRecord> markers, std::int64_t size) {
    const MarkerCoverage coverage(markers, size);
    // The total shown is coverage.size() and not the size argument, so the percentage and both
    // byte counts come from the same MarkerCoverage.
    return std::string(stringText(msg::CoverageLabel)) + " " +
           coveragePercentText(coverage.coveredBytes(), coverage.size()) + " (" +
           grouped(coverage.coveredBytes()) + " / " + grouped(coverage.size()) + " bytes、隙間 " +
           grouped(static_cast<std::int64_t>(coverage.gaps().size())) + " 箇所)";
}

} // namespace byzel
