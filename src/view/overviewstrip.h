#pragma once

#include "core/tools/overview.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <memory>
#include <sys/types.h>

class QTimer;

namespace byzel {

class ByzelApp;
class DumpView;
class OverviewJob;

// The whole dump file top to bottom beside the dump list: each pixel row shows the entropy of
// its bytes as a colour whose hue tells zero-filled, text, high-entropy and other blocks
// apart, and at the outer edge a band in the colours of the markers lying there, with a red
// tick wherever bytes lie that no marker covers. The page the list shows is outlined; a click
// or a drag shows that part of the file, and the tooltip names the block under the pointer.
//
// The blocks are summarised off the interface thread, the first time the strip is shown with a
// dump file open and whenever another file (or new content) is opened; until then, and for
// the parts not yet done, the strip stays grey. Hiding the strip stops a summary that runs.
class OverviewStrip : public QWidget {
    Q_OBJECT
public:
    // Blocks the file is cut into: rows of the tallest strip see a few blocks each.
    static constexpr std::int64_t kBlocks = 4096;
    static constexpr int kWidth = 24;

    OverviewStrip(ByzelApp& app, DumpView& view, QWidget* parent = nullptr);
    ~OverviewStrip() override;

    // Starts summarising when the dump file is another than the one summarised, or its content
    // changed; stops when none is open. Cheap when nothing changed.
    void followWork();
    // Whether blocks are still being summarised, and how far it came in percent.
    [[nodiscard]] bool computing() const;
    [[nodiscard]] int percentDone() const;
    // Every block's summary once all are done; empty until then.
    [[nodiscard]] std::span<const BlockSummary> summaries() const;
    // Whether the blocks first .. end - 1 are summarised.
    [[nodiscard]] bool blocksDone(std::int64_t first, std::int64_t end) const;
    [[nodiscard]] OverviewGrid grid() const;

    // The byte offset a pixel row stands for, and the pixel row of an offset.
    [[nodiscard]] std::int64_t offsetAtRow(int y) const;
    [[nodiscard]] int rowOfOffset(std::int64_t offset) const;
    // What the tooltip says about the bytes at pixel row y, legend included.
    [[nodiscard]] QString toolTipAt(int y) const;

    [[nodiscard]] QSize sizeHint() const override { return {kWidth, 0}; }

    // Summarising that ends sooner than this shows no progress.
    static constexpr int kProgressDelayMs = 500;

signals:
    // Summarising went on for a while (percent below 100), or ended (100).
    void progressChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What identifies the content summarised: the file and its state on disk.
    struct ContentKey {
        std::string path;
        std::int64_t size = -1;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        [[nodiscard]] bool sameAs(const ContentKey& other) const;
    };

    // What the cached picture shows: it is drawn again only when any of it changes.
    struct PictureKey {
        QSize size;
        // Counts the summaries started: another file of the same size is another picture.
        std::int64_t run = 0;
        std::int64_t fileSize = 0;
        std::int64_t blocksDone = 0;
        std::uint64_t markers = 0;
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };

    [[nodiscard]] std::int64_t fileSize() const;
    [[nodiscard]] PictureKey pictureKey() const;
    // The entropy column and the markers' band, one pixel row at a time.
    void drawPicture();
    void restart(const ContentKey& key);
    void poll();
    void jumpTo(int y);

    ByzelApp& m_app;
    DumpView& m_view;
    std::unique_ptr<OverviewJob> m_job;
    ContentKey m_key;
    QTimer* m_poll;
    std::int64_t m_shownBlocks = 0;
    QElapsedTimer m_running;
    std::int64_t m_run = 0;
    QImage m_picture;
    PictureKey m_pictureKey;
};

} // namespace byzel
