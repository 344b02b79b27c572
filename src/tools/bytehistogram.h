#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

namespace byzel {

// How often each of the 256 byte values occurs, as bars from 00 to FF: zero dark, the bytes of
// text green, the rest blue. The height follows the count, or its logarithm so that rare values
// still show beside a flood of zeros. The tooltip names the value under the pointer.
class ByteHistogram : public QWidget {
    Q_OBJECT
public:
    explicit ByteHistogram(QWidget* parent = nullptr);

    void setCounts(const std::array<std::int64_t, 256>& counts);
    void setLogarithmic(bool logarithmic);
    [[nodiscard]] bool logarithmic() const { return m_logarithmic; }
    // The bar's height in pixels of the plot, for the value.
    [[nodiscard]] int barHeight(int value) const;
    // The byte value under x, -1 beside the bars.
    [[nodiscard]] int valueAt(int x) const;
    [[nodiscard]] QString toolTipFor(int value) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] QRect plotRect() const;

    std::array<std::int64_t, 256> m_counts{};
    std::int64_t m_total = 0;
    std::int64_t m_largest = 0;
    bool m_logarithmic = false;
};

} // namespace byzel
