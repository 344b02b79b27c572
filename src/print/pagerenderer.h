#pragma once

#include "core/base/types.h"
#include "core/viewmodel/viewgeometry.h"

#include <QFont>
#include <QRect>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;

namespace byzel {

class ByteSource;
class MarkerTable;

// Pages are laid out and drawn in units of this many per inch, the view's own pixels, and
// scaled to the device: the paper then shows what the screen shows, thin lines included.
inline constexpr int kPageUnitsPerInch = 96;

// The listing font at `points` for a target of dotsPerInch, sized in pixels so that its
// metrics are those of the target.
[[nodiscard]] QFont pageFont(const QFont& listingFont, double points, double dotsPerInch);

// What one page of the dump list shows.
struct DumpPage {
    const ByteSource& source;
    const MarkerTable& markers;
    Offset topRow = 0;
    int rows = 0;
    int remarkStart = 0;
    bool linkLines = false;
    bool dumpOnly = false;
};

// A remark entry that does not fit within the page's right edge. The page lists the remark cut
// after a whole character and ended with an ellipsis, so that the reader knows there is more.
// When the remark column lies beyond the edge, the ellipsis stands at the edge of the line.
struct CutRemark {
    int markerIndex = -1;
    // The remark as the page lists it (Shift-JIS); empty when the column lies beyond the edge.
    std::string remark;
    // Where the ellipsis stands at the edge; empty when the remark itself ends in one.
    QRect mark;
};

// Draws pages of the dump list with the view's renderer: the header and rule, then the rows
// with marker cells, link lines and remark entries, the first character at `origin`. Nothing is
// drawn outside `clip`, the part of the sheet within the margins, and a remark that runs past
// its right edge is cut short. Every page of a print job lists the same remarks: each is
// measured once.
class DumpPageRenderer {
public:
    DumpPageRenderer(const QFont& font, QPoint origin, const QRect& clip);

    void draw(QPainter& painter, const DumpPage& page);
    // The remark entries of the page that do not fit.
    [[nodiscard]] std::vector<CutRemark> cutRemarks(const DumpPage& page);

private:
    // The remark of a marker as the page lists it: nothing when it fits whole.
    const std::optional<std::string>& listedRemark(int markerIndex, std::string_view remark,
                                                   ListingColumns columns);

    QFont m_font;
    QPoint m_origin;
    QRect m_clip;
    CellMetrics m_metrics;
    std::unordered_map<int, std::optional<std::string>> m_listed;
};

} // namespace byzel
