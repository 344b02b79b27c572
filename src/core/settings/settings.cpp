#include "core/settings/settings.h"

#include <cassert>
#include <vector>

namespace byzel {
namespace {

std::vector<SettingDef> buildTable() {
    using T = SettingType;
    const std::string S(section::Settings), L(section::Last), R(section::Recent);
    std::vector<SettingDef> t = {
        {S, std::string(key::FontName), T::Text, 0, "ＭＳ ゴシック"},
        {S, std::string(key::FontSize), T::Integer, 12, ""},
        {S, std::string(key::FontBold), T::Integer, 0, ""},
        {S, std::string(key::OpenLast), T::Integer, 0, ""},
        {S, std::string(key::LeftScrollBar), T::Integer, 0, ""},
        // Whether the overview strip shows beside the list.
        {S, std::string(key::Overview), T::Integer, 1, ""},
        // Whether a save keeps the fingerprint that finds the markers again in a
        // changed dump file. Off, marker files are written in the plain format alone.
        {S, std::string(key::Fingerprints), T::Integer, 1, ""},
        {L, std::string(key::Zoomed), T::Integer, 0, ""},
        {L, std::string(key::WindowX), T::Integer, 0, ""},
        {L, std::string(key::WindowY), T::Integer, 0, ""},
        {L, std::string(key::WindowWidth), T::Integer, 640, ""},
        {L, std::string(key::WindowHeight), T::Integer, 480, ""},
        {L, std::string(key::OpenFile), T::Text, 0, ""},
        {L, std::string(key::MarginTop), T::Integer, 10, ""},
        {L, std::string(key::MarginBottom), T::Integer, 5, ""},
        {L, std::string(key::MarginLeft), T::Integer, 5, ""},
        {L, std::string(key::MarginRight), T::Integer, 20, ""},
        {L, std::string(key::PaperSize), T::Integer, 9, ""},
        // Lying: the listing with its remarks is wider than high. On A4 upright the remark
        // column kept only a few characters at the default font size.
        {L, std::string(key::Orientation), T::Integer, 2, ""},
        {L, std::string(key::PrintRange), T::Integer, 2, ""},
        {L, std::string(key::PageCount), T::Integer, 5, ""},
        {L, std::string(key::SaveFile), T::Text, 0, ""},
        {L, std::string(key::OccurrenceCapacity), T::Integer, 4000, ""},
        {L, std::string(key::OccurrenceType), T::Integer, 0, ""},
        {L, std::string(key::DecimalOffset), T::Text, 0, ""},
        {L, std::string(key::ByteOrder), T::Integer, 1, ""},
        // Recovery files written when a signal ended a modified work, one path a line, shown
        // and forgotten at the next start.
        {L, std::string(key::Recovered), T::Text, 0, ""},
        // Whether the data inspector is shown beside the dump list.
        {L, std::string(key::InspectorShown), T::Integer, 0, ""},
        // The side it is docked on: 1 left, 2 right (Qt's dock area numbers).
        {L, std::string(key::InspectorSide), T::Integer, 2, ""},
    };
    // The console's hexadecimal boxes, kept under their row's number plus their place in it.
    auto boxes = [&](int first, int count) {
        for (int id = first; id < first + count; ++id)
            t.push_back({L, std::to_string(id), T::Text, 0, ""});
    };
    boxes(8000, 12);
    boxes(8100, 3);
    boxes(8200, 20);
    for (int i = 0; i < 7; ++i) {
        t.push_back({R, "Search" + std::to_string(i), T::Text, 0, ""});
        t.push_back({R, "Replace" + std::to_string(i), T::Text, 0, ""});
    }
    // The recent-file list, most recent first.
    for (int i = 1; i <= kRecentFileCount; ++i)
        t.push_back(
            {std::string(section::RecentFiles), "File" + std::to_string(i), T::Text, 0, ""});
    return t;
}

const std::vector<SettingDef>& table() {
    static const std::vector<SettingDef> t = buildTable();
    return t;
}

const SettingDef* lookup(std::string_view section, std::string_view name, SettingType type) {
    const SettingDef* def = findSetting(section, name);
    assert(def && def->type == type && "setting not in the table");
    return def && def->type == type ? def : nullptr;
}

} // namespace

std::span<const SettingDef> settingTable() {
    return table();
}

const SettingDef* findSetting(std::string_view section, std::string_view name) {
    for (const auto& def : table())
        if (def.section == section && def.name == name)
            return &def;
    return nullptr;
}

int SettingsStore::readInt(std::string_view section, std::string_view name) const {
    const SettingDef* def = lookup(section, name, SettingType::Integer);
    if (!def)
        return 0;
    return loadInt(section, name).value_or(def->intDefault);
}

std::string SettingsStore::readText(std::string_view section, std::string_view name) const {
    const SettingDef* def = lookup(section, name, SettingType::Text);
    if (!def)
        return {};
    return loadText(section, name).value_or(def->textDefault);
}

bool SettingsStore::isStored(std::string_view section, std::string_view name) const {
    const SettingDef* def = findSetting(section, name);
    if (!def)
        return false;
    return def->type == SettingType::Integer ? loadInt(section, name).has_value()
                                             : loadText(section, name).has_value();
}

void SettingsStore::writeInt(std::string_view section, std::string_view name, int value) {
    if (lookup(section, name, SettingType::Integer))
        storeInt(section, name, value);
}

void SettingsStore::writeText(std::string_view section, std::string_view name,
                              std::string_view value) {
    if (lookup(section, name, SettingType::Text))
        storeText(section, name, value);
}

void SettingsStore::remove(std::string_view section, std::string_view name) {
    if (findSetting(section, name))
        erase(section, name);
}

} // namespace byzel
