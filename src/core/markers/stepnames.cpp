/*
 * Builds the names shown on the undo and redo buttons. Each name is made from either a marker
 * number with a fixed phrase or a file address in hex with a phrase. The fixed names without a
 * number are kept as constants beside these functions.
 */
#include "core/markers/stepnames.h"

#include <cstdio>

namespace byzel::stepname {
namespace {

std::string aboutMarker(int number, std::string_view what) {
    // Each phrase passed in starts with its own space, so the number stands between two spaces.
    return "マーカ " + std::to_string(number) + std::string(what);
}

std::string address(Offset at) {
    // 24 bytes holds the up to 16 hex digits of any offset cast to unsigned long long; %08 pads
    // short addresses, so 0x1F0 shows as 000001F0.
    char text[24];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(at));
    return text;
}

} // namespace

std::string layMarker(int number) {
    return aboutMarker(number, " を追加");
}

std::string markerRange(int number) {
    return aboutMarker(number, " の範囲を変更");
}

std::string markerRemark(int number) {
    return aboutMarker(number, " の説明を変更");
}

std::string markerColor(int number) {
    return aboutMarker(number, " の色を変更");
}

std::string clearMarker(int number) {
    return aboutMarker(number, " をクリア");
}

std::string clearMarkers(int count) {
    return "マーカ " + std::to_string(count) + " 個をクリア";
}

std::string moveMarkers(int firstNumber, int lastNumber) {
    // A run of one marker is named like a single-marker step rather than as a range from a number
    // to itself.
    if (firstNumber == lastNumber)
        return aboutMarker(firstNumber, " を移動");
    return "マーカ " + std::to_string(firstNumber) + "～" + std::to_string(lastNumber) + " を移動";
}

std::string layFromDescription(int count) {
    return "構造定義から マーカ " + std::to_string(count) + " 個を配置";
}

std::string writeValue(std::string_view type, Offset at) {
    return address(at) + " に " + std::string(type) + " を書込み";
}

std::string editRow(Offset rowStart) {
    return address(rowStart) + " の行を Binary編集";
}

} // namespace byzel::stepname
