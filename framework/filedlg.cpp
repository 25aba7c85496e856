#include "framework/filedlg.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/qtext.h"
#include "framework/restypes.h"
#include "framework/winapp.h"

namespace {
using afx::ToQString;

QString LoadQString(unsigned nID) {
    std::string_view text;
    return afx::AfxLoadString(nID, text) ? ToQString(text) : QString();
}

// A path as long as the prompt's buffer allows is accepted; a longer one keeps the dialog
// open with the dialog's own complaint, as a buffer too small for the name would.
class AfxFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() &&
            files.front().toUtf8().size() > static_cast<qsizetype>(AFX_MAX_PATH_CHARS)) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("The file name is too long."));
            return;
        }
        QFileDialog::accept();
    }
};
} // namespace

namespace afx {

std::unique_ptr<QFileDialog> AfxMakeFileDialog(QWidget* pOwner, unsigned nIDSTitle,
                                               bool bOpenFileDialog,
                                               const std::string& initialName) {
    auto pDialog = std::make_unique<AfxFileDialog>(pOwner, LoadQString(nIDSTitle));
    pDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    pDialog->setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    pDialog->setFileMode(bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The one file type reads "All Files (*.*)" as the string table has it. Its pattern is
    // "*": "*.*" here matches only names with a dot, and would hide the files this program
    // saves under names without one. The trailing "(*)" is the pattern Qt takes; the rest is
    // the text it shows.
    QString filterText = LoadQString(AFX_IDS_ALLFILTER);
    if (filterText.isEmpty()) {
        filterText = QStringLiteral("All Files (*.*)");
    }
    pDialog->setOption(QFileDialog::HideNameFilterDetails, true);
    pDialog->setNameFilter(filterText + QStringLiteral(" (*)"));
    if (!initialName.empty()) {
        pDialog->selectFile(ToQString(initialName));
    }
    return pDialog;
}

std::string AfxSelectedPath(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

} // namespace afx

bool CWinApp::DoPromptFileName(std::string& fileName, unsigned nIDSTitle, bool bOpenFileDialog) {
    QWidget* pOwner = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeWidget() : nullptr;
    std::unique_ptr<QFileDialog> pDialog =
        afx::AfxMakeFileDialog(pOwner, nIDSTitle, bOpenFileDialog, fileName);
    if (pDialog->exec() != QDialog::Accepted) {
        return false;
    }
    const std::string path = afx::AfxSelectedPath(*pDialog);
    if (path.empty()) {
        return false;
    }
    fileName = path;
    return true;
}
