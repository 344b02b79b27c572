#include "view/overviewstrip.h"

#include "app/byzelapp.h"
#include "app/colors.h"
#include "core/base/scaled.h"
#include "core/markers/coverage.h"
#include "view/dumpview.h"
#include "view/overviewjob.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace byzel {
namespace {

constexpr int kPollMs = 100;
// The markers' band at the outer edge, and the gap tick outside it.
constexpr int kBandWidth = 7;
constexpr int kGapTickWidth = 3;
const QColor kNotYet(0xD8, 0xD8, 0xD8);
const QColor kGapTick(0xE0, 0x10, 0x10);
const QColor kNoMarker(Qt::white);

// Hues by kind; the entropy darkens and saturates them, so that within a kind denser data
// shows darker.
QColor colorOf(BlockKind kind, double entropy) {
    const double e = std::clamp(entropy / 8.0, 0.0, 1.0);
    switch (kind) {
    case BlockKind::Zero:
        return QColor(0x20, 0x20, 0x20);
    case BlockKind::Text:
        return QColor::fromHslF(120.0f / 360, 0.55f, static_cast<float>(0.85 - 0.45 * e));
    case BlockKind::HighEntropy:
        return QColor::fromHslF(350.0f / 360, 0.75f, static_cast<float>(0.80 - 0.45 * e));
    case BlockKind::Binary:
        break;
    }
    return QColor::fromHslF(215.0f / 360, 0.60f, static_cast<float>(0.90 - 0.50 * e));
}

QString kindText(BlockKind kind) {
    switch (kind) {
    case BlockKind::Zero:
        return QStringLiteral("ゼロ埋め");
    case BlockKind::Text:
        return QStringLiteral("テキスト");
    case BlockKind::HighEntropy:
        return QStringLiteral("高エントロピー (圧縮・暗号化)");
    case BlockKind::Binary:
        break;
    }
    return QStringLiteral("バイナリ");
}

QString hex8(std::int64_t offset) {
    return QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
}

// The blocks of a run: mean entropy, and the kind most of them have.
struct Mixed {
    double entropy = 0;
    BlockKind kind = BlockKind::Binary;
};
Mixed mix(std::span<const BlockSummary> blocks) {
    std::array<int, 4> kinds{};
    double sum = 0;
    for (const BlockSummary& b : blocks) {
        sum += b.entropy;
        ++kinds[static_cast<std::size_t>(b.kind)];
    }
    const auto most = std::max_element(kinds.begin(), kinds.end()) - kinds.begin();
    return {blocks.empty() ? 0 : sum / static_cast<double>(blocks.size()),
            static_cast<BlockKind>(most)};
}

} // namespace

bool OverviewStrip::ContentKey::sameAs(const ContentKey& other) const {
    return path == other.path && size == other.size && device == other.device &&
           inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

OverviewStrip::OverviewStrip(ByzelApp& app, DumpView& view, QWidget* parent)
    : QWidget(parent), m_app(app), m_view(view), m_poll(new QTimer(this)) {
    setObjectName(QStringLiteral("overviewStrip"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &OverviewStrip::poll);
}

OverviewStrip::~OverviewStrip() = default;

std::int64_t OverviewStrip::fileSize() const {
    return m_app.work().isOpen() ? m_app.work().dump().size() : 0;
}

void OverviewStrip::followWork() {
    if (isHidden())
        return;
    ContentKey key;
    const auto& dump = m_app.work().dump();
    if (m_app.work().isOpen()) {
        key.path = dump.path();
        key.size = dump.size();
        // The dump file as it is on disk now: an edit in place changes its time, a
        // replacement its inode.
        struct stat st;
        if (::stat(dump.path().c_str(), &st) == 0) {
            key.device = st.st_dev;
            key.inode = st.st_ino;
            key.modified = st.st_mtim;
        }
    }
    if (!key.sameAs(m_key))
        restart(key);
    update();
}

void OverviewStrip::restart(const ContentKey& key) {
    m_job.reset();
    m_key = key;
    m_shownBlocks = 0;
    ++m_run;
    if (key.size > 0) {
        // The working copy once it is complete, else the dump file itself; read through a
        // descriptor of our own, so that closing the work never pulls the bytes from under us.
        // Only the complete working copy is ours alone, and may be mapped.
        const auto& dump = m_app.work().dump();
        const bool ownCopy = !dump.copyPending() && dump.readingPath() != dump.path();
        if (auto file = HeldFile::open(dump.readingPath(), ownCopy); file) {
            const OverviewGrid grid = overviewGrid(std::min(file->size(), key.size), kBlocks);
            m_job = std::make_unique<OverviewJob>(std::move(*file), grid);
        }
    }
    if (m_job) {
        m_running.start();
        m_poll->start();
    } else {
        m_poll->stop();
        emit progressChanged(100);
    }
}

void OverviewStrip::poll() {
    if (!m_job)
        return;
    const bool ended = m_job->ended();
    const std::int64_t done = m_job->blocksDone();
    if (done != m_shownBlocks) {
        m_shownBlocks = done;
        update();
    }
    if (ended) {
        m_poll->stop();
        emit progressChanged(100);
    } else if (m_running.elapsed() >= kProgressDelayMs) {
        emit progressChanged(percentDone());
    }
}

bool OverviewStrip::computing() const {
    return m_job && !m_job->ended();
}

int OverviewStrip::percentDone() const {
    if (!m_job || m_job->grid().blockCount == 0)
        return 100;
    return static_cast<int>(m_job->blocksDone() * 100 / m_job->grid().blockCount);
}

std::span<const BlockSummary> OverviewStrip::summaries() const {
    return m_job && m_job->ended() ? m_job->blocks() : std::span<const BlockSummary>{};
}

bool OverviewStrip::blocksDone(std::int64_t first, std::int64_t end) const {
    return m_job && m_job->done(first, end);
}

OverviewGrid OverviewStrip::grid() const {
    return m_job ? m_job->grid() : OverviewGrid{};
}

std::int64_t OverviewStrip::offsetAtRow(int y) const {
    const std::int64_t size = fileSize();
    if (size <= 0 || height() <= 0)
        return 0;
    return scaledBy(size, std::clamp(y, 0, height() - 1), height());
}

int OverviewStrip::rowOfOffset(std::int64_t offset) const {
    const std::int64_t size = fileSize();
    if (size <= 0)
        return 0;
    return static_cast<int>(scaledBy(std::clamp<std::int64_t>(offset, 0, size), height(), size));
}

OverviewStrip::PictureKey OverviewStrip::pictureKey() const {
    // The markers change in place: a fingerprint of their ranges and colours tells.
    std::uint64_t markers = 14695981039346656037ull;
    const auto mixIn = [&markers](std::uint64_t value) {
        markers = (markers ^ value) * 1099511628211ull;
    };
    for (const MarkerRecord& m : m_app.work().markers().records()) {
        mixIn(static_cast<std::uint64_t>(m.start));
        mixIn(static_cast<std::uint64_t>(m.end));
        mixIn(m.color);
    }
    return {size(), m_run, fileSize(), m_job ? m_job->blocksDone() : 0, markers};
}

void OverviewStrip::drawPicture() {
    const int h = height();
    const int entropyWidth = width() - kBandWidth - kGapTickWidth;
    m_picture = QImage(size(), QImage::Format_RGB32);
    m_picture.fill(palette().window().color());
    const std::int64_t size = fileSize();
    if (size <= 0 || h <= 0 || entropyWidth <= 0)
        return;

    const auto blocks = m_job ? m_job->blocks() : std::span<const BlockSummary>{};
    const OverviewGrid g = grid();
    const auto fillRow = [this](int y, int left, int count, QRgb color) {
        auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        std::fill(line + left, line + left + count, color);
    };
    for (int y = 0; y < h; ++y) {
        const std::int64_t first = size * y / h;
        const std::int64_t end = std::max(size * (y + 1) / h, first + 1);
        QColor color = kNotYet;
        if (g.blockCount > 0) {
            const std::int64_t b0 = g.blockAt(first);
            const std::int64_t b1 = g.blockAt(end - 1) + 1;
            if (blocksDone(b0, b1)) {
                const Mixed m = mix(blocks.subspan(static_cast<std::size_t>(b0),
                                                   static_cast<std::size_t>(b1 - b0)));
                color = colorOf(m.kind, m.entropy);
            }
        }
        fillRow(y, 0, entropyWidth, color.rgb());
    }

    const MarkerCoverage coverage(m_app.work().markers().records(), size);
    const auto band = markerBand(m_app.work().markers().records(), coverage, h);
    for (int y = 0; y < static_cast<int>(band.size()); ++y) {
        const BandRow& row = band[static_cast<std::size_t>(y)];
        fillRow(y, entropyWidth, kBandWidth,
                (row.hasMarker ? toQColor(row.color) : kNoMarker).rgb());
        if (row.hasGap)
            fillRow(y, entropyWidth + kBandWidth, kGapTickWidth, kGapTick.rgb());
    }
}

void OverviewStrip::paintEvent(QPaintEvent*) {
    // The picture follows the blocks done and the markers at every repaint, so the band is
    // never behind the markers; it is drawn again only when either changed.
    if (const PictureKey key = pictureKey(); key != m_pictureKey || m_picture.isNull()) {
        m_pictureKey = key;
        drawPicture();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    const int h = height();
    if (fileSize() <= 0 || h <= 0)
        return;

    // The page the list shows, at least a few pixels high so that it can be found.
    const ViewState& vs = m_app.view();
    const std::int64_t pageFirst = static_cast<std::int64_t>(vs.topRow) * 16;
    const std::int64_t pageEnd = pageFirst + static_cast<std::int64_t>(vs.visibleRows) * 16;
    int top = rowOfOffset(pageFirst);
    int bottom = std::max(rowOfOffset(pageEnd), top + 4);
    bottom = std::min(bottom, h);
    top = std::min(top, bottom - 4);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, top, width() - 1, bottom - top - 1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRect(1, top + 1, width() - 3, bottom - top - 3));
}

void OverviewStrip::jumpTo(int y) {
    const std::int64_t size = fileSize();
    if (size <= 0)
        return;
    // The page centred on the spot; the strip's last pixel row is the file's end, so that a
    // drag to the bottom reaches it.
    const std::int64_t spot =
        height() > 1 ? size * std::clamp(y, 0, height() - 1) / (height() - 1) : 0;
    const auto row = static_cast<Offset>(std::min(spot, size - 1) / 16);
    m_view.scrollToRow(row - m_app.view().visibleRows / 2);
    update();
}

void OverviewStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        jumpTo(event->position().toPoint().y());
}

void OverviewStrip::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        jumpTo(event->position().toPoint().y());
}

QString OverviewStrip::toolTipAt(int y) const {
    QString text;
    const std::int64_t size = fileSize();
    const OverviewGrid g = grid();
    const auto blocks = m_job ? m_job->blocks() : std::span<const BlockSummary>{};
    if (size > 0 && g.blockCount > 0) {
        const std::int64_t first = offsetAtRow(y);
        const std::int64_t end = std::max(size * (y + 1) / std::max(height(), 1), first + 1);
        const std::int64_t b0 = g.blockAt(first);
        const std::int64_t b1 = g.blockAt(std::min(end, size) - 1) + 1;
        text = QStringLiteral("%1 - %2").arg(hex8(g.firstOf(b0)), hex8(g.endOf(b1 - 1) - 1));
        if (blocksDone(b0, b1)) {
            const Mixed m = mix(
                blocks.subspan(static_cast<std::size_t>(b0), static_cast<std::size_t>(b1 - b0)));
            text += QStringLiteral("\nエントロピー %1 ビット/バイト\n%2")
                        .arg(m.entropy, 0, 'f', 2)
                        .arg(kindText(m.kind));
        } else {
            text += QStringLiteral("\n計算中...");
        }
        text += QStringLiteral("\n\n");
    }
    text += QStringLiteral("色の見方:\n"
                           "  黒 = ゼロ埋め\n"
                           "  緑 = テキスト\n"
                           "  赤 = 高エントロピー (圧縮・暗号化)\n"
                           "  青 = その他のバイナリ\n"
                           "  濃いほどエントロピーが高い\n"
                           "右端の帯 = マーカの色、赤い印 = マーカのない部分\n"
                           "クリック・ドラッグでその位置を表示");
    return text;
}

bool OverviewStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos().y()), this);
        return true;
    }
    return QWidget::event(event);
}

void OverviewStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followWork();
}

void OverviewStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden from the ribbon, the strip costs nothing: a summary still running stops, and starts
    // afresh when the strip is shown again. What is done stays while it is still the file's.
    // A window that is only minimised goes on.
    if (!event->spontaneous() && computing())
        restart({});
}

} // namespace byzel
