/*
 * Builds the search and replace console and runs its buttons against the open dump. Every control
 * and hex box is created with an object name, and control() and rowBox() find widgets again by
 * that name, so the names set at creation and the names looked up must match. Text typed into a
 * pattern box is converted and spread over its row of hex boxes. The action buttons read rows
 * through readRow, then hand the bytes to the pattern search, the rewriter or the offset jump, and
 * repaint the view. The byte order is stored when the dialog finishes, and the decimal offset is
 * stored when it is jumped to.
 */
#include "search/searchreplacedialog.h"

#include "app/dumpediting.h"
#include "app/progressrunner.h"
#include "core/rewrite/dumprewriter.h"
#include "core/search/consolenavigation.h"
#include "core/search/hexboxrow.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"
#include "core/text/textloss.h"
#include "search/hexbox.h"
#include "view/dumpview.h"

#include <QButtonGroup>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace byzel {
namespace {

// Menu data of the first recent pattern; the others follow it.
constexpr int kRecentFirstItem = 316;

using Control = SearchReplaceDialog::Control;

// Gives the object name that button() and the builders set and control() looks up, so each case
// must stay identical on both sides.
QString controlName(Control control) {
    switch (control) {
    case Control::SearchText:
        return QStringLiteral("searchText");
    case Control::ReplaceText:
        return QStringLiteral("replaceText");
    case Control::SearchRecent:
        return QStringLiteral("searchRecent");
    case Control::ReplaceRecent:
        return QStringLiteral("replaceRecent");
    case Control::ClearSearch:
        return QStringLiteral("clearSearch");
    case Control::ClearReplace:
        return QStringLiteral("clearReplace");
    case Control::CopyToReplace:
        return QStringLiteral("copyToReplace");
    case Control::SearchUp:
        return QStringLiteral("searchUp");
    case Control::SearchDown:
        return QStringLiteral("searchDown");
    case Control::HitToReference:
        return QStringLiteral("hitToReference");
    case Control::ReplaceCurrent:
        return QStringLiteral("replaceCurrent");
    case Control::ReplaceAll:
        return QStringLiteral("replaceAll");
    case Control::OffsetValue:
        return QStringLiteral("offsetValue");
    case Control::OffsetBytes:
        return QStringLiteral("offsetBytes");
    case Control::DecimalOffset:
        return QStringLiteral("decimalOffset");
    case Control::GotoHex:
        return QStringLiteral("gotoHex");
    case Control::GotoDecimal:
        return QStringLiteral("gotoDecimal");
    case Control::BigEndian:
        return QStringLiteral("bigEndian");
    case Control::LittleEndian:
        return QStringLiteral("littleEndian");
    case Control::ScrollUp:
        return QStringLiteral("scrollUp");
    case Control::ScrollDown:
        return QStringLiteral("scrollDown");
    case Control::Close:
        return QStringLiteral("close");
    }
    return {};
}

// For example, rowBox(kReplaceRowId, 3) looks for "replaceBox3"; any id other than the search or
// replace row falls to the offset names.
QString rowBoxName(int rowId, int index) {
    const QString row = rowId == kSearchRowId    ? QStringLiteral("searchBox")
                        : rowId == kReplaceRowId ? QStringLiteral("replaceBox")
                                                 : QStringLiteral("offsetBox");
    return row + QString::number(index);
}

// The distance typed into the decimal box: empty counts as 0, and a number past the largest
// offset as that offset, which lies beyond the end of every file.
qint64 decimalDistance(const QString& digits) {
    // The validator on the decimal box lets only digits through, so parsing fails only on empty
    // text or a number too large for qint64, such as nineteen nines.
    bool ok = false;
    const qint64 distance = digits.toLongLong(&ok);
    if (ok)
        return distance;
    return digits.isEmpty() ? 0 : std::numeric_limits<qint64>::max();
}

// Shared by the clear and recent buttons of both pattern rows.
const QString kClearTip = QStringLiteral("【クリア】\nセットされている16進文字をクリアします");
const QString kRecentTip = QStringLiteral(
    "【最近使った文字列】\nクリックして表示されるメニューから選択してセットできます");

} // namespace

// The rows must be built before setRow and rowBox can find boxes by name, and before the radio
// buttons are used. Setting the decimal text and the byte order fires their change signals, and
// the final updateOffsetLabels refreshes both labels after every value is in place.
SearchReplaceDialog::SearchReplaceDialog(DumpEditing& editing, DumpView& view, QWidget* parent)
    : QDialog(parent), m_editing(editing), m_view(view) {
    setWindowTitle(QStringLiteral("検索置換コンソール"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildPatternRows());
    layout->addWidget(buildOffsetRows());
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(button(Control::Close, QStringLiteral("閉じる(&X)"),
                             QStringLiteral("このウィンドウを閉じて戻ります")));
    layout->addLayout(bottom);
    // Reject goes through done(), so closing with this button also stores the byte order.
    connect(static_cast<QPushButton*>(control(Control::Close)), &QPushButton::clicked, this,
            &QDialog::reject);

    const SettingsStore& settings = m_editing.settings();
    setRow(kSearchRowId, storedHexRow(settings, kSearchRowId, kSearchRowBoxes));
    setRow(kReplaceRowId, storedHexRow(settings, kReplaceRowId, kReplaceRowBoxes));
    setRow(kOffsetRowId, storedHexRow(settings, kOffsetRowId, kOffsetRowBoxes));
    static_cast<QLineEdit*>(control(Control::DecimalOffset))
        ->setText(QString::fromStdString(settings.readText(section::Last, key::DecimalOffset)));
    (settings.readInt(section::Last, key::ByteOrder) == 1 ? m_bigEndian : m_littleEndian)
        ->setChecked(true);
    updateOffsetLabels();
    updateReplaceButton();
}

// Searches the dialog's descendants by object name and returns null when no widget carries that
// name.
QWidget* SearchReplaceDialog::control(Control control) const {
    return findChild<QWidget*>(controlName(control));
}

HexBox* SearchReplaceDialog::rowBox(int rowId, int index) const {
    return findChild<HexBox*>(rowBoxName(rowId, index));
}

// Buttons are parented to the dialog. Without setAutoDefault(false), pressing Enter in a hex or
// text box could press one of these buttons.
QPushButton* SearchReplaceDialog::button(Control control, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(controlName(control));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// The name lets rowBox find the box again. Bytes pasted past the row's end are reported to the
// user rather than dropped without a word.
HexBox* SearchReplaceDialog::hexBox(int rowId, int index) {
    auto* box = new HexBox(this);
    box->setObjectName(rowBoxName(rowId, index));
    connect(box, &HexBox::bytesLeftOver, this,
            [this](const QByteArray& bytes) { tellBytesLeftOver(m_editing.ui(), bytes); });
    return box;
}

// Each pattern row pairs a text box, whose every change rewrites the hex boxes, with its chained
// hex boxes and a clear button and a recent button. The lambdas capture the row by value because
// the rows array dies with this function.
QWidget* SearchReplaceDialog::buildPatternRows() {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    struct PatternRow {
        Control text;
        int firstId, count;
        Control clear, recent;
        QString textLabel;
    };
    const PatternRow rows[] = {
        {Control::SearchText, kSearchRowId, kSearchRowBoxes, Control::ClearSearch,
         Control::SearchRecent, QStringLiteral("検索文字列(Ascii)：")},
        {Control::ReplaceText, kReplaceRowId, kReplaceRowBoxes, Control::ClearReplace,
         Control::ReplaceRecent, QStringLiteral("置換文字列(Ascii)：")},
    };
    int line = 0;
    for (const PatternRow& row : rows) {
        auto* text = new QLineEdit(this);
        text->setObjectName(controlName(row.text));
        grid->addWidget(new QLabel(row.textLabel, this), line, 0);
        grid->addWidget(text, line, 1, 1, 3);
        connect(text, &QLineEdit::textChanged, this,
                [this, text, row] { textToBoxes(text, row.firstId, row.count); });
        ++line;
        grid->addWidget(new QLabel(QStringLiteral("(16進)："), this), line, 0, Qt::AlignTop);
        auto* boxes = new QGridLayout;
        boxes->setHorizontalSpacing(2);
        std::vector<HexBox*> chained;
        for (int i = 0; i < row.count; ++i) {
            chained.push_back(hexBox(row.firstId, i));
            boxes->addWidget(chained.back(), i / 12, i % 12);
        }
        // Chained only after the whole row exists, so each box can reach its neighbours.
        HexBox::chain(chained);
        grid->addLayout(boxes, line, 1);
        auto* side = new QHBoxLayout;
        QPushButton* clear = button(row.clear, QStringLiteral("C"), kClearTip);
        QPushButton* recent = button(row.recent, QStringLiteral("▼"), kRecentTip);
        for (QPushButton* small : {clear, recent})
            small->setFixedWidth(small->sizeHint().height() + 4);
        side->addWidget(clear);
        side->addWidget(recent);
        side->addStretch();
        grid->addLayout(side, line, 2, Qt::AlignTop);
        connect(clear, &QPushButton::clicked, this,
                [this, row] { setRow(row.firstId, std::vector<std::string>(row.count)); });
        connect(recent, &QPushButton::clicked, this,
                [this, row, recent] { showRecentMenu(row.firstId, recent); });
        ++line;
        // Only the search row gets the extra label line, and line advances past it so the button
        // grid sits below.
        if (row.firstId == kSearchRowId) {
            grid->addWidget(new QLabel(QStringLiteral("|← 左詰め"), this), line, 1);
            ++line;
        }
    }

    auto* buttons = new QGridLayout;
    QPushButton* copy = button(Control::CopyToReplace, QStringLiteral("コピー(&W)"),
                               QStringLiteral("置換文字列(16進)へコピーします"));
    QPushButton* up = button(Control::SearchUp, QStringLiteral("上へ検索(&U)"),
                             QStringLiteral("左に入力された検索文字列(16進)を上方向へ検索します"));
    QPushButton* down =
        button(Control::SearchDown, QStringLiteral("下へ検索(&D)"),
               QStringLiteral("左に入力された検索文字列(16進)を下方向へ検索します"));
    QPushButton* toReference =
        button(Control::HitToReference, QStringLiteral("検索結果の先頭を基準点にする(&P)"),
               QStringLiteral("文字列検索またはオフセット検索で表示した位置を基準点にします"));
    QPushButton* replaceHit =
        button(Control::ReplaceCurrent, QStringLiteral("現在の検索結果を置換(&R)"), {});
    QPushButton* replaceAllButton =
        button(Control::ReplaceAll, QStringLiteral("すべて一括置換(&B)"), {});
    buttons->addWidget(up, 0, 0);
    buttons->addWidget(down, 0, 1);
    buttons->addWidget(toReference, 0, 2);
    buttons->addWidget(copy, 1, 0);
    buttons->addWidget(replaceHit, 1, 1);
    buttons->addWidget(replaceAllButton, 1, 2);
    grid->addLayout(buttons, line, 0, 1, 3);

    // Replace boxes beyond the search row's count get empty text, so copying also clears any
    // longer tail of the replace row.
    connect(copy, &QPushButton::clicked, this, [this] {
        std::vector<std::string> texts(kReplaceRowBoxes);
        for (int i = 0; i < kSearchRowBoxes; ++i)
            texts[static_cast<std::size_t>(i)] = rowBox(kSearchRowId, i)->text().toStdString();
        setRow(kReplaceRowId, texts);
    });
    connect(up, &QPushButton::clicked, this, [this] { search(SearchDirection::Up); });
    connect(down, &QPushButton::clicked, this, [this] { search(SearchDirection::Down); });
    connect(toReference, &QPushButton::clicked, this, &SearchReplaceDialog::hitToReferencePoint);
    connect(replaceHit, &QPushButton::clicked, this, &SearchReplaceDialog::replaceCurrent);
    connect(replaceAllButton, &QPushButton::clicked, this, &SearchReplaceDialog::replaceAll);
    return group;
}

// Offset boxes react to textEdited, which fires for user edits only, so setRow's own writes do not
// trigger offsetBoxChanged.
QWidget* SearchReplaceDialog::buildOffsetRows() {
    auto* group = new QGroupBox(QStringLiteral("オフセット検索"), this);
    auto* grid = new QGridLayout(group);

    grid->addWidget(new QLabel(QStringLiteral("(16進)："), this), 0, 0);
    auto* boxes = new QHBoxLayout;
    std::vector<HexBox*> chained;
    for (int i = 0; i < kOffsetRowBoxes; ++i) {
        HexBox* box = hexBox(kOffsetRowId, i);
        boxes->addWidget(box);
        chained.push_back(box);
        connect(box, &QLineEdit::textEdited, this, [this, box] { offsetBoxChanged(box); });
    }
    HexBox::chain(chained);
    boxes->addStretch();
    grid->addLayout(boxes, 0, 1);
    auto* value = new QLabel(this);
    value->setObjectName(controlName(Control::OffsetValue));
    value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("16777215")) + 8);
    grid->addWidget(value, 0, 2);
    QPushButton* gotoHex =
        button(Control::GotoHex, QStringLiteral("検索(&O)"),
               QStringLiteral("左に入力された16進値で基準点からのオフセット位置を表示します"));
    grid->addWidget(gotoHex, 0, 3);

    auto* order = new QGroupBox(QStringLiteral("バイトオーダ："), this);
    auto* orderLayout = new QVBoxLayout(order);
    m_bigEndian = new QRadioButton(QStringLiteral("MM (Big Endian) (&E)"), order);
    m_bigEndian->setObjectName(controlName(Control::BigEndian));
    m_littleEndian = new QRadioButton(QStringLiteral("II (Little Endian) (&L)"), order);
    m_littleEndian->setObjectName(controlName(Control::LittleEndian));
    orderLayout->addWidget(m_bigEndian);
    orderLayout->addWidget(m_littleEndian);
    grid->addWidget(order, 0, 4, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("(10進)："), this), 1, 0);
    auto* decimal = new QLineEdit(this);
    decimal->setObjectName(controlName(Control::DecimalOffset));
    // Caps the decimal box at nineteen digits, which always fits the unsigned 64-bit parse in
    // updateOffsetLabels.
    decimal->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,19}")), decimal));
    grid->addWidget(decimal, 1, 1);
    auto* bytes = new QLabel(this);
    bytes->setObjectName(controlName(Control::OffsetBytes));
    grid->addWidget(bytes, 1, 2);
    QPushButton* gotoDecimal =
        button(Control::GotoDecimal, QStringLiteral("検索(&Q)"),
               QStringLiteral("左に入力された10進値で基準点からのオフセット位置を表示します"));
    grid->addWidget(gotoDecimal, 1, 3);

    auto* scroll = new QHBoxLayout;
    scroll->addWidget(new QLabel(QStringLiteral("ダンプリストスクロール："), this));
    QPushButton* scrollUp = button(Control::ScrollUp, QStringLiteral("(&8)"),
                                   QStringLiteral("ダンプリストを１行上へスクロールします"));
    QPushButton* scrollDown = button(Control::ScrollDown, QStringLiteral("(&2)"),
                                     QStringLiteral("ダンプリストを１行下へスクロールします"));
    scroll->addWidget(scrollUp);
    scroll->addWidget(scrollDown);
    scroll->addStretch();
    grid->addLayout(scroll, 2, 0, 1, 5);

    connect(gotoHex, &QPushButton::clicked, this, &SearchReplaceDialog::gotoHexOffset);
    connect(gotoDecimal, &QPushButton::clicked, this, &SearchReplaceDialog::gotoDecimalOffset);
    connect(decimal, &QLineEdit::textChanged, this, &SearchReplaceDialog::updateOffsetLabels);
    // The two radio buttons share a parent and are exclusive, so choosing either one toggles
    // m_bigEndian and this single connection covers both.
    connect(m_bigEndian, &QRadioButton::toggled, this, &SearchReplaceDialog::updateOffsetLabels);
    connect(scrollUp, &QPushButton::clicked, this, [this] { scrollOneRow(true); });
    connect(scrollDown, &QPushButton::clicked, this, [this] { scrollOneRow(false); });
    return group;
}

// Runs for accept, reject and window close alike, storing 1 for big endian and 2 for little
// endian.
void SearchReplaceDialog::done(int result) {
    m_editing.settings().writeInt(section::Last, key::ByteOrder, bigEndian() ? 1 : 2);
    QDialog::done(result);
}

bool SearchReplaceDialog::bigEndian() const {
    return m_bigEndian->isChecked();
}

// readHexBoxRow may rewrite the texts and may ask the user questions. Only boxes whose text
// changed are rewritten. On refusal the box it names gets the focus and nothing is returned. The
// search and offset rows pass emptyAllowed false; the replace row passes true.
std::optional<ByteString> SearchReplaceDialog::readRow(int firstId, int count, bool emptyAllowed) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(rowBox(firstId, i)->text().toStdString());
    const HexRowReading reading =
        readHexBoxRow(texts, firstId, emptyAllowed, m_editing.ui(), m_editing.settings());
    // A single digit the user agreed to read as 0X shows so, also when a later box fails.
    for (int i = 0; i < count; ++i) {
        auto* box = rowBox(firstId, i);
        const QString text = QString::fromStdString(texts[static_cast<std::size_t>(i)]);
        if (box->text() != text)
            box->setHexText(text);
    }
    if (!reading.ok) {
        if (reading.focusBox >= 0)
            rowBox(firstId, reading.focusBox)->setFocus();
        return std::nullopt;
    }
    return reading.bytes;
}

// Sets as many boxes as there are texts, and callers pass one text per box. The offset row needs
// its labels refreshed here because setHexText does not emit textEdited.
void SearchReplaceDialog::setRow(int firstId, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        rowBox(firstId, static_cast<int>(i))->setHexText(QString::fromStdString(texts[i]));
    if (firstId == kOffsetRowId)
        updateOffsetLabels();
}

// Characters with no CP932 form are left out and listed in typed.unheld. The qualified byzel::
// call is needed because this member hides the free function of the same name.
void SearchReplaceDialog::textToBoxes(QLineEdit* text, int firstId, int count) {
    const Cp932Conversion typed = utf8ToCp932Replacing(text->text().toStdString(), {});
    setRow(firstId, byzel::textToBoxes(typed.bytes, count));
    // Said once for each character that cannot be searched for, not on every keystroke after.
    std::vector<std::string>& told = m_toldUnheld[text];
    const bool tellNow = std::ranges::any_of(typed.unheld, [&told](const std::string& c) {
        return std::ranges::find(told, c) == told.end();
    });
    told = typed.unheld;
    if (tellNow)
        showMessage(m_editing.ui(), msg::UnheldLeftOut, characterNames(typed.unheld) + "\n",
                    BoxStyle::Information);
}

// Returns without searching when the pattern is refused, no file is open, or finishDumpCopy fails.
// The view is repainted only on a hit, but the replace button is updated after any search.
void SearchReplaceDialog::search(SearchDirection direction) {
    const auto pattern = readRow(kSearchRowId, kSearchRowBoxes, false);
    if (!pattern || !m_editing.work().isOpen() || !m_editing.finishDumpCopy(this))
        return;
    const PassRunner runner = ProgressRunner::runnerFor(this, QStringLiteral("検索しています..."));
    if (searchPattern(m_editing.work(), m_editing.view(), *pattern, direction, runner,
                      m_editing.ui()) == SearchOutcome::Found)
        m_view.repaintDumpView(RepaintRegion::WholeView);
    updateReplaceButton();
}

// Without a search hit, only a repaint happens.
void SearchReplaceDialog::hitToReferencePoint() {
    if (m_editing.work().searchHit().exists())
        m_view.setReferencePoint(m_editing.work().searchHit().start, RepaintRegion::WholeView);
    else
        m_view.repaintDumpView(RepaintRegion::WholeView);
}

// Unlike search(), this does not check isOpen. The replacement row is handed over as a function
// rather than read here, so its reading and any prompts run only if the rewriter calls it.
void SearchReplaceDialog::replaceCurrent() {
    const auto pattern = readRow(kSearchRowId, kSearchRowBoxes, false);
    // The working copy a large file may still be getting is waited for as such, not as part of
    // a replacement the user has yet to agree to.
    if (!pattern || !m_editing.finishDumpCopy(this))
        return;
    const PassRunner runner = ProgressRunner::runnerFor(this, QStringLiteral("置換しています..."));
    DumpRewriter rewriter = m_editing.rewriter(runner);
    rewriter.replaceCurrentHit(*pattern,
                               [this] { return readRow(kReplaceRowId, kReplaceRowBoxes, true); });
    m_view.repaintDumpView(RepaintRegion::WholeView);
}

// Both rows are read, and may be refused, before any waiting for the working copy. The rewriter
// gets a second runner, so counting the matches has its own progress text.
void SearchReplaceDialog::replaceAll() {
    const auto pattern = readRow(kSearchRowId, kSearchRowBoxes, false);
    if (!pattern)
        return;
    const auto replacement = readRow(kReplaceRowId, kReplaceRowBoxes, true);
    if (!replacement || !m_editing.finishDumpCopy(this))
        return;
    const PassRunner runner = ProgressRunner::runnerFor(this, QStringLiteral("置換しています..."));
    DumpRewriter rewriter = m_editing.rewriter(runner);
    rewriter.setCountingRunner(
        ProgressRunner::runnerFor(this, QStringLiteral("該当箇所を数えています...")));
    rewriter.replaceAllMatches(*pattern, *replacement);
    m_view.repaintDumpView(RepaintRegion::WholeView);
}

// The boxes' bytes become a number in the chosen byte order, which becomes the distance from the
// reference point.
void SearchReplaceDialog::gotoHexOffset() {
    const auto bytes = readRow(kOffsetRowId, kOffsetRowBoxes, false);
    if (!bytes || !m_editing.work().isOpen())
        return;
    gotoOffset(m_editing.work(), m_editing.view(),
               static_cast<std::int64_t>(bytesToNumber(*bytes, bigEndian())), m_editing.ui());
    afterJump();
}

// The text is stored before the open check, so it is remembered even when no file is open.
void SearchReplaceDialog::gotoDecimalOffset() {
    const QString text = static_cast<QLineEdit*>(control(Control::DecimalOffset))->text();
    m_editing.settings().writeText(section::Last, key::DecimalOffset, text.toStdString());
    if (!m_editing.work().isOpen())
        return;
    gotoOffset(m_editing.work(), m_editing.view(), decimalDistance(text), m_editing.ui());
    afterJump();
}

// Both jumps end here, so the replace button follows whether a search hit exists after the jump.
void SearchReplaceDialog::afterJump() {
    m_view.repaintDumpView(RepaintRegion::WholeView);
    updateReplaceButton();
}

// Nothing happens when no file is open or all rows already fit. topRow is clamped to between 0 and
// totalRows - visibleRows: with 100 rows and 30 visible, scrolling down stops at row 70.
void SearchReplaceDialog::scrollOneRow(bool up) {
    ViewState& state = m_editing.view();
    const Offset totalRows = m_editing.work().dump().totalRows();
    if (!m_editing.work().isOpen() || state.visibleRows >= totalRows)
        return;
    state.topRow = up ? std::max<Offset>(state.topRow - 1, 0)
                      : std::min<Offset>(state.topRow + 1, totalRows - state.visibleRows);
    m_view.refreshAfterScroll();
}

// Every character must be a capital hex digit, and empty text passes. A bad entry shows an error
// and keeps the focus in the box. A lone first digit does not refresh the labels; they change once
// the second digit or an emptied box arrives.
void SearchReplaceDialog::offsetBoxChanged(HexBox* box) {
    const QString text = box->text();
    const bool valid = text.isEmpty() || std::all_of(text.begin(), text.end(), [](QChar c) {
                           return isCapitalHexText(QString(c).toStdString());
                       });
    if (!valid) {
        showMessage(m_editing.ui(), msg::EnterHex, {}, BoxStyle::Error);
        box->setFocus();
        return;
    }
    if (text.size() != 1)
        updateOffsetLabels();
}

// Bytes are taken from the box hexRowStart picks up to the first empty box. For example, boxes
// "01", "2" and then an empty box give bytes 01 00, which shows 256 in big endian and 1 in little
// endian. The decimal text parses to 0 when empty.
void SearchReplaceDialog::updateOffsetLabels() {
    std::vector<std::string> texts;
    for (int i = 0; i < kOffsetRowBoxes; ++i)
        texts.push_back(rowBox(kOffsetRowId, i)->text().toStdString());
    // The boxes the offset search reads.
    ByteString bytes;
    for (std::size_t i = hexRowStart(texts); i < texts.size(); ++i) {
        const std::string& text = texts[i];
        if (text.empty())
            break;
        // A single digit is not read until the row is: it counts as 00 meanwhile.
        bytes.push_back(text.size() == 2 ? hexPairToByte(text) : 0);
    }
    static_cast<QLabel*>(control(Control::OffsetValue))
        ->setText(QString::number(bytesToNumber(bytes, bigEndian())));
    const QString decimal = static_cast<QLineEdit*>(control(Control::DecimalOffset))->text();
    static_cast<QLabel*>(control(Control::OffsetBytes))
        ->setText(QString::fromStdString(offsetBytesText(decimal.toULongLong(), bigEndian())));
}

// Nothing is shown when every stored entry is empty. Item data is kRecentFirstItem plus the
// entry's index in the full list, so skipped empty entries leave gaps in the numbering. The entry
// is copied into the lambda because entries is local, and exec blocks until an item is chosen or
// the menu is dismissed.
void SearchReplaceDialog::showRecentMenu(int rowId, QPushButton* from) {
    const std::vector<std::string> entries = recentPatterns(m_editing.settings(), rowId);
    if (std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.empty(); }))
        return;
    QMenu menu(from);
    menu.setObjectName(QStringLiteral("recentMenu"));
    const int count = rowId == kSearchRowId ? kSearchRowBoxes : kReplaceRowBoxes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty())
            continue;
        // An "&" among the bytes is text, not the item's shortcut.
        QAction* item = menu.addAction(
            QString::fromStdString(recentMenuText(entries[i])).replace(u'&', QStringLiteral("&&")));
        item->setData(kRecentFirstItem + static_cast<int>(i));
        connect(item, &QAction::triggered, this, [this, rowId, count, entry = entries[i]] {
            setRow(rowId, entryToBoxes(entry, count));
        });
    }
    menu.exec(QCursor::pos());
}

// The button is enabled exactly while the work holds a search hit.
void SearchReplaceDialog::updateReplaceButton() {
    control(Control::ReplaceCurrent)->setEnabled(m_editing.work().searchHit().exists());
}

} // namespace byzel
