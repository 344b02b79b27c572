#pragma once

#include "core/search/hextext.h"
#include "core/search/patternsearch.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace byzel {

class DumpEditing;
class DumpView;
class HexBox;

// The search and replace console: byte patterns typed as text or hexadecimal searched upward
// and downward, offsets from the reference point, and replacement in the dump file itself.
// The search hit it makes stays for the view after it closes.
class SearchReplaceDialog : public QDialog {
    Q_OBJECT
public:
    SearchReplaceDialog(DumpEditing& editing, DumpView& view, QWidget* parent = nullptr);

    // The controls, each known by an object name of the same word.
    enum class Control {
        SearchText,
        ReplaceText,
        SearchRecent,
        ReplaceRecent,
        ClearSearch,
        ClearReplace,
        CopyToReplace,
        SearchUp,
        SearchDown,
        HitToReference,
        ReplaceCurrent,
        ReplaceAll,
        OffsetValue,
        OffsetBytes,
        DecimalOffset,
        GotoHex,
        GotoDecimal,
        BigEndian,
        LittleEndian,
        ScrollUp,
        ScrollDown,
        Close,
    };

    [[nodiscard]] QWidget* control(Control control) const;
    // The box at index of the row kSearchRowId, kReplaceRowId or kOffsetRowId.
    [[nodiscard]] HexBox* rowBox(int rowId, int index) const;

    void done(int result) override;

private:
    QWidget* buildPatternRows();
    QWidget* buildOffsetRows();
    QPushButton* button(Control control, const QString& text, const QString& tip);
    HexBox* hexBox(int rowId, int index);

    // The row's box texts, read into bytes as the boxes say; nothing after a refusal (the
    // focus is then on the box at fault).
    std::optional<ByteString> readRow(int firstId, int count, bool emptyAllowed);
    void setRow(int firstId, const std::vector<std::string>& texts);
    void textToBoxes(QLineEdit* text, int firstId, int count);

    void search(SearchDirection direction);
    void hitToReferencePoint();
    void replaceCurrent();
    void replaceAll();
    void gotoHexOffset();
    void gotoDecimalOffset();
    void scrollOneRow(bool up);
    void offsetBoxChanged(HexBox* box);
    void updateOffsetLabels();
    void showRecentMenu(int rowId, QPushButton* from);
    void afterJump();
    void updateReplaceButton();
    [[nodiscard]] bool bigEndian() const;

    DumpEditing& m_editing;
    DumpView& m_view;
    QRadioButton* m_bigEndian = nullptr;
    QRadioButton* m_littleEndian = nullptr;
    // Per text box, the characters already told to be left out of the pattern.
    std::map<const QLineEdit*, std::vector<std::string>> m_toldUnheld;
};

} // namespace byzel
