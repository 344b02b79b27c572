/*
 * A dialog that edits one 16-byte row of the dump file in place. The constructor builds a grid of
 * 16 chained HexBoxes with a mark under each, the move buttons, and Write and Cancel; later code
 * finds each of them by object name through findChild. m_reference is the dialog's own copy of the
 * view's reference point. Each move changes it, reloads the row or the marks, and tells DumpView
 * to step its reference point the same way. An edit sets m_changed, which enables Write; moving up
 * or down writes a changed row first. writeRow turns the boxes into bytes and passes them to a
 * DumpRewriter.
 */
#include "search/binaryeditordialog.h"

#include "app/dumpediting.h"
#include "app/progressrunner.h"
#include "core/rewrite/dumprewriter.h"
#include "core/ui/progress.h"
#include "search/hexbox.h"
#include "view/dumpview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace byzel {
namespace {

using Control = BinaryEditorDialog::Control;

// These strings are the object names that control() looks up, so each must stay unique among the
// dialog's children.
QString controlName(Control control) {
    switch (control) {
    case Control::Write:
        return QStringLiteral("write");
    case Control::Cancel:
        return QStringLiteral("cancel");
    case Control::RowAddress:
        return QStringLiteral("rowAddress");
    case Control::Up:
        return QStringLiteral("up");
    case Control::Down:
        return QStringLiteral("down");
    case Control::Left:
        return QStringLiteral("left");
    case Control::Right:
        return QStringLiteral("right");
    case Control::ToTop:
        return QStringLiteral("toTop");
    }
    // Reached only for a value outside the enumerators; that gives an empty name.
    return {};
}

QString byteBoxName(int column) {
    return QStringLiteral("byteBox%1").arg(column);
}

QString markName(int column) {
    return QStringLiteral("mark%1").arg(column);
}

} // namespace

BinaryEditorDialog::BinaryEditorDialog(DumpEditing& editing, DumpView& view, QWidget* parent)
    : QDialog(parent), m_editing(editing), m_view(view),
      m_reference(editing.view().referencePoint) {
    setWindowTitle(QStringLiteral("編集"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("現在、基準点のある1行を表示しています。"), this));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    // Each column heading stands over its box.
    grid->addWidget(new QLabel(QStringLiteral("address"), this), 0, 0);
    // Column headings 00 to 0F.
    for (int i = 0; i < 16; ++i)
        grid->addWidget(new QLabel(QString::asprintf("%02X", i), this), 0, 1 + i, Qt::AlignCenter);
    auto* address = new QLabel(this);
    address->setObjectName(controlName(Control::RowAddress));
    grid->addWidget(address, 1, 0);
    std::vector<HexBox*> boxes;
    for (int i = 0; i < 16; ++i) {
        auto* box = new HexBox(this);
        box->setObjectName(byteBoxName(i));
        grid->addWidget(box, 1, 1 + i);
        boxes.push_back(box);
        // Qt emits textEdited for user edits and for takeByte's explicit emit, but not for
        // setText, so loading a row alone does not count as a change.
        connect(box, &QLineEdit::textEdited, this, [this, i] { boxEdited(i); });
        connect(box, &HexBox::bytesLeftOver, this,
                [this](const QByteArray& bytes) { tellBytesLeftOver(m_editing.ui(), bytes); });
        auto* mark = new QLabel(this);
        mark->setObjectName(markName(i));
        mark->setAlignment(Qt::AlignCenter);
        grid->addWidget(mark, 2, 1 + i);
    }
    // The boxes are chained only once all 16 exist, so each box knows both of its neighbours.
    HexBox::chain(boxes);
    layout->addLayout(grid);

    auto addButton = [this](Control control, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(controlName(control));
        // With auto-default off, pressing Enter in a byte box does not press one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    auto* moves = new QHBoxLayout;
    moves->addWidget(new QLabel(QStringLiteral("基準点の移動："), this));
    // The mnemonics make Alt+8, Alt+2, Alt+4 and Alt+6 press the move buttons.
    QPushButton* up = addButton(Control::Up, QStringLiteral("(&8)"));
    QPushButton* down = addButton(Control::Down, QStringLiteral("(&2)"));
    QPushButton* left = addButton(Control::Left, QStringLiteral("(&4)"));
    QPushButton* right = addButton(Control::Right, QStringLiteral("(&6)"));
    QPushButton* toTop = addButton(Control::ToTop, QStringLiteral("基準点を最上段に表示(&T)"));
    for (QPushButton* b : {up, down, left, right, toTop})
        moves->addWidget(b);
    moves->addStretch();
    layout->addLayout(moves);
    layout->addWidget(new QLabel(
        QStringLiteral("※ 実際のファイルが書き換えられますので、ご注意ください。"), this));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton* write = addButton(Control::Write, QStringLiteral("書込み実行(&W)"));
    QPushButton* cancel = addButton(Control::Cancel, QStringLiteral("中止(&C)"));
    bottom->addWidget(write);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    connect(write, &QPushButton::clicked, this, [this] {
        // The dialog closes only when the row was written; otherwise it stays open.
        if (writeRow())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(up, &QPushButton::clicked, this, &BinaryEditorDialog::moveUp);
    connect(down, &QPushButton::clicked, this, &BinaryEditorDialog::moveDown);
    connect(left, &QPushButton::clicked, this, &BinaryEditorDialog::moveLeft);
    connect(right, &QPushButton::clicked, this, &BinaryEditorDialog::moveRight);
    connect(toTop, &QPushButton::clicked, this, &BinaryEditorDialog::referenceRowToTop);

    // loadRow sets m_byteCount before the marks are shown, and the initial load leaves Write
    // disabled.
    loadRow();
    showMarks();
    setChanged(false);
}

QWidget* BinaryEditorDialog::control(Control control) const {
    return findChild<QWidget*>(controlName(control));
}

HexBox* BinaryEditorDialog::byteBox(int column) const {
    return findChild<HexBox*>(byteBoxName(column));
}

QLabel* BinaryEditorDialog::mark(int column) const {
    return findChild<QLabel*>(markName(column));
}

void BinaryEditorDialog::loadRow() {
    // Row and file offset follow from the reference point: reference 0x123 gives row 0x12, read
    // from offset 0x120.
    const Offset row = m_reference / 16;
    std::array<std::uint8_t, 16> bytes{};
    // readAt's count is at most 16 and smaller on a short last row; a negative result becomes 0,
    // which disables every box.
    m_byteCount = std::max(m_editing.work().dump().readAt(row * 16, bytes), 0);
    static_cast<QLabel*>(control(Control::RowAddress))
        ->setText(QString::asprintf("%07llX0", static_cast<unsigned long long>(row)));
    // m_loading makes boxEdited ignore this fill.
    m_loading = true;
    for (int i = 0; i < 16; ++i) {
        auto* box = byteBox(i);
        const bool inFile = i < m_byteCount;
        box->setHexText(inFile ? QString::asprintf("%02X", bytes[static_cast<std::size_t>(i)])
                               : QString());
        // Boxes past the end of the file are disabled, so HexBox navigation skips them and
        // writeRow does not read them.
        box->setEnabled(inFile);
    }
    m_loading = false;
}

void BinaryEditorDialog::showMarks() {
    for (int i = 0; i < 16; ++i)
        mark(i)->setText(i == m_reference % 16 ? QStringLiteral("■") : QStringLiteral("□"));
}

void BinaryEditorDialog::setChanged(bool changed) {
    m_changed = changed;
    control(Control::Write)->setEnabled(changed);
}

void BinaryEditorDialog::boxEdited(int column) {
    if (m_loading)
        return;
    auto* box = byteBox(column);
    const std::string text = box->text().toStdString();
    // Only text of one or two characters is checked, one digit at a time. A non-digit keeps the
    // focus in the box and does not enable Write. Empty text still counts as a change, and
    // writeRow refuses it later.
    if (text.size() == 1 || text.size() == 2) {
        for (char c : text) {
            if (!isHexDigitText(std::string(1, c), m_editing.ui())) {
                box->setFocus();
                return;
            }
        }
    }
    setChanged(true);
}

bool BinaryEditorDialog::writeRow() {
    // A box without a byte value in it writes nothing at all, not a part of the row.
    ByteString bytes;
    // Only the boxes that hold file bytes are read, and one invalid box stops the whole write.
    for (int i = 0; i < m_byteCount; ++i) {
        auto* box = byteBox(i);
        const std::string text = box->text().toStdString();
        const bool valid = !text.empty() && text.size() <= 2 &&
                           std::all_of(text.begin(), text.end(),
                                       [](char c) { return isCapitalHexText(std::string(1, c)); });
        if (!valid) {
            showMessage(m_editing.ui(), msg::EnterHex, {}, BoxStyle::Error);
            box->setFocus();
            return false;
        }
        // A single digit is padded: "A" becomes "0A", which is byte 0x0A.
        bytes.push_back(hexPairToByte(text.size() == 1 ? "0" + text : text));
    }
    // The runner carries the wait for a working copy still being made and the backup.
    DumpRewriter rewriter =
        m_editing.rewriter(ProgressRunner::runnerFor(this, QStringLiteral("書き込んでいます...")));
    // When the rewriter does not write, m_changed stays set and Write stays enabled.
    if (!rewriter.writeRow(m_reference / 16, bytes))
        return false;
    m_view.repaintDumpView(RepaintRegion::WholeView);
    setChanged(false);
    return true;
}

void BinaryEditorDialog::moveUp() {
    // The reference point is already in row 0.
    if (m_reference < 16)
        return;
    // A changed row is written before the reference point leaves it.
    if (m_changed)
        writeRow();
    m_reference -= 16;
    loadRow();
    setChanged(false);
    m_view.stepReferencePoint(StepDirection::Up);
}

void BinaryEditorDialog::moveDown() {
    // A short row is the last row. Otherwise the move is refused when the same column of the next
    // row would pass the last offset: with a last offset of 0x12F, reference 0x125 would become
    // 0x135, so it stays.
    if (m_byteCount < 16 || m_reference + 16 > m_editing.work().dump().lastOffset())
        return;
    if (m_changed)
        writeRow();
    m_reference += 16;
    loadRow();
    setChanged(false);
    m_view.stepReferencePoint(StepDirection::Down);
}

void BinaryEditorDialog::moveLeft() {
    if (m_reference % 16 == 0)
        return;
    --m_reference;
    showMarks();
    m_view.stepReferencePoint(StepDirection::Left);
}

void BinaryEditorDialog::moveRight() {
    // Stops at the row's last byte: with 5 bytes the reference point cannot pass column 4. With 0
    // bytes the bound is -1, so every column stays where it is.
    if (m_reference % 16 >= m_byteCount - 1)
        return;
    ++m_reference;
    showMarks();
    m_view.stepReferencePoint(StepDirection::Right);
}

void BinaryEditorDialog::referenceRowToTop() {
    ViewState& state = m_editing.view();
    // The top row is clamped so the view is never scrolled past the end. With 100 rows and 30
    // visible the largest top is 70, so a reference in row 90 puts row 70 on top. A file shorter
    // than the view gives 0.
    const Offset lastTop = m_editing.work().dump().totalRows() - state.visibleRows;
    state.topRow = std::clamp<Offset>(m_reference / 16, 0, std::max<Offset>(lastTop, 0));
    m_view.refreshAfterScroll();
}

} // namespace byzel
