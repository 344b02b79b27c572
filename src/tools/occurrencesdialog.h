#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace byzel {

class ByteHistogram;
class ByteSource;
class DumpEditing;
class OccurrenceCounter;
class SettingsStore;
class UiPort;

// "出現回数": how often each Shift-JIS character and each byte value of the dump file occurs.
// The character list follows the kind filter and the capacity chosen in the dialog (both
// remembered at once); the byte value table and its histogram are made once per opening. The
// counting runs off the interface thread and can be stopped; a stopped count leaves the dialog as
// it was.
class OccurrencesDialog : public QDialog {
    Q_OBJECT
public:
    OccurrencesDialog(const ByteSource& source, SettingsStore& settings, UiPort& ui,
                      QWidget* parent = nullptr);
    ~OccurrencesDialog() override;

    // Counts everything: the character list, the byte value table and the total. False when
    // the count was stopped or the file could not be read.
    bool countAll();
    // "更新(&R)": counts the characters again with the current filter and capacity.
    bool countCharacters();

private:
    // One pass over the dump file; nothing when stopped or unreadable.
    std::unique_ptr<OccurrenceCounter> runPass();
    void fillCharacterList(const OccurrenceCounter& counts);
    void fillCodeTable(const OccurrenceCounter& counts);
    // Makes the count column wide enough for counts of that many digits.
    void widenCountColumn(int digits);
    // Room for the list's columns and the code table's lines, the latter as far as the
    // screen allows. The dialog grows to match and never becomes smaller than it was.
    void fitToContents();
    void selectStoredCapacity();
    [[nodiscard]] int capacity() const;

    const ByteSource& m_source;
    SettingsStore& m_settings;
    UiPort& m_ui;
    QComboBox* m_maxCombo;
    QButtonGroup* m_kinds;
    QTableWidget* m_list;
    QPlainTextEdit* m_codeTable;
    QLabel* m_total;
    ByteHistogram* m_histogram;
    QCheckBox* m_logarithmic;
    // Characters in a line of the code table.
    int m_codeLineLength;
};

// Opens the occurrence counter on the open dump file and counts, then runs it modally.
void openOccurrencesDialog(DumpEditing& editing, QWidget* parent);

} // namespace byzel
