/*
 * Gives the optional UiPort hooks their do-nothing defaults, builds message texts from the string
 * table for showMessage, and splits a Windows-style filter string into named pattern lists.
 */
#include "core/ui/uiport.h"

namespace byzel {

bool UiPort::reviewRefound(std::span<const MarkerRecord>, std::span<const RefoundMarker>,
                           std::span<bool>) {
    return false;
}

void UiPort::tellInPassing(int, const std::string&, const std::string&) {}

int showMessage(UiPort& ui, int id, std::string_view lead, BoxStyle style) {
    std::string_view text = stringText(id);
    // The port never receives an empty message.
    if (text.empty())
        return NoButton;
    std::string full;
    full.reserve(lead.size() + text.size());
    full.append(lead).append(text);
    return ui.showMessageBox(id, full, style);
}

std::vector<FileFilter> parseFileFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    while (!filter.empty()) {
        auto bar = filter.find('|');
        parts.push_back(filter.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<FileFilter> filters;
    // "Text|*.txt;*.log|All|*.*||" splits into five parts, the last one empty. That part has no
    // partner and is dropped, which leaves two filters: {*.txt, *.log} and {*.*}. An empty name
    // ends the list, so a pair after a "||" in the middle is never read. Empty patterns between
    // semicolons are skipped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        FileFilter f{std::string(parts[i]), {}};
        std::string_view patterns = parts[i + 1];
        while (!patterns.empty()) {
            auto semi = patterns.find(';');
            if (auto p = patterns.substr(0, semi); !p.empty())
                f.patterns.emplace_back(p);
            if (semi == std::string_view::npos)
                break;
            patterns.remove_prefix(semi + 1);
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

} // namespace byzel
