#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace byzel {

class DocumentEditing;

// "文書情報": the marker file and the dump file of the open work, with the dump file's size.
// From here the user shows either file's folder, quotes the markers of another marker file,
// lays the markers over another dump file and opens the occurrence counter.
class DocumentInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DocumentInfoDialog(DocumentEditing& document, QWidget* parent = nullptr);

private:
    void showFolderOf(const QLineEdit* pathEdit);
    // The work's marker file, dump file and size as they are now.
    void showWork();

    DocumentEditing& m_document;
    QLineEdit* m_markerPath;
    QLineEdit* m_dumpPath;
    QLabel* m_dumpSize;
    QLabel* m_coverage;
};

// Opens the document information of the open work modally.
void openDocumentInfo(DocumentEditing& document, QWidget* parent);

} // namespace byzel
