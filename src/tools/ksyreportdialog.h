#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace byzel {

// What laying markers from a description gave, when the description used things that could
// not be evaluated: the summary, and those things one a line, to read or copy.
class KsyReportDialog : public QDialog {
    Q_OBJECT
public:
    KsyReportDialog(const QString& summary, const std::vector<std::string>& notes,
                    QWidget* parent = nullptr);

    [[nodiscard]] QPlainTextEdit* notesBox() const { return m_notes; }

private:
    QPlainTextEdit* m_notes;
};

} // namespace byzel
