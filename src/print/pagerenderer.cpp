#include "print/pagerenderer.h"

#include "core/dumplist/dumplist.h"
#include "core/markers/markertable.h"
#include "core/text/sjis.h"
#include "view/dumppainter.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>

namespace byzel {
namespace {

// "…" in Shift-JIS and as text.
constexpr std::string_view kEllipsis = "\x81\x63";
const QString kEllipsisText(QChar(0x2026));

QString fromCp932(std::string_view bytes) {
    const std::string utf8 = cp932ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The lines of a page that list a remark, with the marker and its remark.
class RemarkEntries : public DumpListTarget {
public:
    struct Entry {
        int line = 0;
        int markerIndex = -1;
        std::string_view remark;
    };

    explicit RemarkEntries(const MarkerTable& markers) : m_markers(markers) {}

    void headerLines(std::string_view, std::string_view) override {}
    bool row(const DumpRow& row) override {
        if (row.hasRemarkEntry())
            // A page's lines are few.
            m_entries.push_back({static_cast<int>(row.lineIndex), row.markerIndex,
                                 m_markers[row.markerIndex].remarkText()});
        return true;
    }
    [[nodiscard]] const std::vector<Entry>& entries() const { return m_entries; }

private:
    const MarkerTable& m_markers;
    std::vector<Entry> m_entries;
};

// The longest start of remark, cut after a whole character, that still fits in `width` with an
// ellipsis after it; nothing when the ellipsis alone is too wide.
std::optional<std::string> shortenedRemark(std::string_view remark, const QFontMetricsF& fm,
                                           double width) {
    // Lengths of the starts that end after a whole character, within the length any remark
    // may have once the ellipsis is added.
    const std::size_t longest = std::min(remark.size(), kMaxRemarkBytes - kEllipsis.size());
    std::vector<std::size_t> lengths{0};
    for (std::size_t n = 1; n <= longest; ++n)
        if (sjisPrefixLength(remark, n) == n)
            lengths.push_back(n);
    const auto fits = [&](std::size_t bytes) {
        return fm.horizontalAdvance(fromCp932(std::string(remark.substr(0, bytes)) +
                                              std::string(kEllipsis))) <= width;
    };
    // Longer starts are never narrower.
    const auto tooWide = std::partition_point(lengths.begin(), lengths.end(), fits);
    if (tooWide == lengths.begin())
        return std::nullopt;
    return std::string(remark.substr(0, *(tooWide - 1))) + std::string(kEllipsis);
}

} // namespace

QFont pageFont(const QFont& listingFont, double points, double dotsPerInch) {
    QFont font(listingFont);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dotsPerInch / 72.0))));
    return font;
}

DumpPageRenderer::DumpPageRenderer(const QFont& font, QPoint origin, const QRect& clip)
    : m_font(font), m_origin(origin), m_clip(clip), m_metrics(listingMetrics(font)) {}

const std::optional<std::string>&
DumpPageRenderer::listedRemark(int markerIndex, std::string_view remark, ListingColumns columns) {
    const auto [it, added] = m_listed.try_emplace(markerIndex);
    if (!added)
        return it->second;
    const QFontMetricsF fm(m_font);
    // Where the renderer starts the remarks: their own column of the line.
    const int left = m_origin.x() + columns.remarkTextColumn() * m_metrics.charWidth;
    const int right = m_clip.left() + m_clip.width();
    if (left + fm.horizontalAdvance(fromCp932(remark)) > right)
        it->second = shortenedRemark(remark, fm, right - left).value_or(std::string());
    return it->second;
}

std::vector<CutRemark> DumpPageRenderer::cutRemarks(const DumpPage& page) {
    std::vector<CutRemark> cuts;
    if (page.dumpOnly)
        return cuts;
    RemarkEntries listed(page.markers);
    outputDumpList(page.source, page.markers, page.topRow, page.remarkStart, page.rows, listed,
                   false);
    const ListingColumns columns = listingColumns(page.source, page.topRow);
    for (const RemarkEntries::Entry& entry : listed.entries()) {
        const std::optional<std::string>& shown =
            listedRemark(entry.markerIndex, entry.remark, columns);
        if (!shown)
            continue;
        CutRemark cut{entry.markerIndex, *shown, {}};
        if (shown->empty()) {
            const int width =
                static_cast<int>(std::ceil(QFontMetricsF(m_font).horizontalAdvance(kEllipsisText)));
            cut.mark = QRect(m_clip.left() + m_clip.width() - width,
                             m_origin.y() + (entry.line + 2) * m_metrics.lineHeight, width,
                             m_metrics.lineHeight);
        }
        cuts.push_back(std::move(cut));
    }
    return cuts;
}

void DumpPageRenderer::draw(QPainter& painter, const DumpPage& page) {
    // The remarks the page cannot hold whole are listed shortened.
    const std::vector<CutRemark> cuts = cutRemarks(page);
    std::optional<MarkerTable> shortened;
    if (!cuts.empty()) {
        shortened = page.markers;
        // Never refused: a shortened remark is no longer than any remark may be.
        for (const CutRemark& cut : cuts)
            static_cast<void>(shortened->setRemark(cut.markerIndex, cut.remark));
    }

    // No reference point, search hit or value check on paper.
    RenderInput in{.source = page.source,
                   .markers = shortened ? *shortened : page.markers,
                   .searchHit = {},
                   .topRow = page.topRow,
                   .visibleRows = page.rows,
                   .remarkStart = page.remarkStart,
                   .referencePointShown = false,
                   .linkLines = page.linkLines,
                   .dumpOnly = page.dumpOnly,
                   .metrics = m_metrics};

    // The listing ends with the cells of the page's last row; the renderer would colour the
    // cells of one more, which belongs to the next page.
    const int listingBottom =
        m_origin.y() - kTextOrigin + (page.rows + 2) * m_metrics.lineHeight + m_metrics.descent;
    const QRect listing = m_clip.intersected(
        QRect(m_clip.left(), m_clip.top(), m_clip.width(), listingBottom - m_clip.top()));
    QRegion shown(listing);
    for (const CutRemark& cut : cuts)
        shown -= cut.mark;

    painter.save();
    painter.setClipRegion(shown);
    // The renderer starts its lines at kTextOrigin.
    painter.translate(m_origin.x() - kTextOrigin, m_origin.y() - kTextOrigin);
    renderDumpList(painter, m_font, in);
    painter.restore();

    painter.save();
    painter.setClipRect(listing);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    const int ascent = QFontMetrics(m_font).ascent();
    for (const CutRemark& cut : cuts)
        if (!cut.mark.isEmpty())
            painter.drawText(cut.mark.left(), cut.mark.top() + ascent, kEllipsisText);
    painter.restore();
}

} // namespace byzel
