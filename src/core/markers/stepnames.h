#pragma once

#include "core/base/types.h"

#include <string>
#include <string_view>

// Names of the undoable steps, as the undo and redo buttons show them. Marker numbers count
// from 1, as the view shows them.
namespace byzel::stepname {

[[nodiscard]] std::string layMarker(int number);
[[nodiscard]] std::string markerRange(int number);
[[nodiscard]] std::string markerRemark(int number);
[[nodiscard]] std::string markerColor(int number);
[[nodiscard]] std::string clearMarker(int number);
[[nodiscard]] std::string clearMarkers(int count);
[[nodiscard]] std::string moveMarkers(int firstNumber, int lastNumber);
[[nodiscard]] std::string layFromDescription(int count);
// Bytes written into the dump file: a value of the data inspector's row type, a row of the
// binary editor; the address as the list shows it.
[[nodiscard]] std::string writeValue(std::string_view type, Offset at);
[[nodiscard]] std::string editRow(Offset rowStart);

inline constexpr std::string_view kClearAll = "全マーカクリア";
inline constexpr std::string_view kRecolorAll = "同じ色のマーカの色を変更";
inline constexpr std::string_view kBulkRemarks = "説明文の一括編集";
inline constexpr std::string_view kQuoteMarkers = "マーカの引用";
inline constexpr std::string_view kRefindMarkers = "マーカの再検出";
inline constexpr std::string_view kLinkLines = "リンク線表示の切替え";
inline constexpr std::string_view kLinkedScrolling = "左右連動の切替え";

} // namespace byzel::stepname
