// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/filedlg.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

#include "framework/fileops.h"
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

// Qt's dialog keeps state of its own (folder history, view mode, the last folder) through
// QSettings in "QtProject.conf" in the user's configuration folder: it reads the file when a
// dialog is made and writes it, making the folder and its parents 0755 when missing, when
// one goes. The program keeps one settings file, and whatever sits at that other name (a
// pipe would block the read for good) must not stop a dialog. So the user-scope settings
// of this process point at a place that can never be a folder: Qt finds nothing there and
// stores nothing, and each dialog starts afresh.
void KeepDialogStateOutOfTheConfiguration() {
    static const bool bDone = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        }
        return true;
    }();
    (void)bDone;
}

// Icons and type names by the name alone, never by a file's content. Qt's own provider asks
// the MIME database, which reads the first bytes of a file whose name does not settle its
// type; in a folder such as /proc such a read can wait for good (/proc/kmsg), and the
// program with it. Folders and special files (pipes, devices) are told apart by the file's
// status, which opens nothing.
class CNameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) {
            return icon(Folder);
        }
        if (info.isFile()) {
            const QString name = TypeOf(info).iconName();
            if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
                return QIcon::fromTheme(name);
            }
        }
        return icon(File);
    }

    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) {
            return QFileIconProvider::type(info); // folders, drives, links to nothing, ...
        }
        const QMimeType mimeType = TypeOf(info);
        return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
    }

private:
    QMimeType TypeOf(const QFileInfo& info) const {
        return m_mimeDatabase.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_mimeDatabase;
};

// One provider for every dialog, made with the first and kept for the life of the process:
// a dialog's file-system model uses it until the model is gone, and a provider per dialog
// would make new icons for each one, whose drawn pixmaps Qt's pixmap cache would keep under
// new keys every time (about 12 KB an Open and Save As cycle, up to the cache's limit).
CNameOnlyIconProvider& NameOnlyIconProvider() {
    static CNameOnlyIconProvider* const pProvider = new CNameOnlyIconProvider;
    return *pProvider;
}

// A path as long as the prompt's buffer allows is accepted; a longer one keeps the dialog
// open with the dialog's own complaint, as a buffer too small for the name would. In the
// Save form, the file that the dialog's replace question is about is recorded once the user
// agrees (afx::AfxAgreeToReplace): a Save empties that file and no other.
class AfxFileDialog : public QFileDialog {
public:
    AfxFileDialog(QWidget* pOwner, const QString& title) : QFileDialog(pOwner, title) {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setIconProvider(&NameOnlyIconProvider());
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() &&
            files.front().toUtf8().size() > static_cast<qsizetype>(AFX_MAX_PATH_CHARS)) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("The file name is too long."));
            return;
        }
        // What is at the name as the dialog looks whether to ask.
        std::optional<afx::FileId> asked;
        if (!files.isEmpty() && acceptMode() == QFileDialog::AcceptSave) {
            asked = afx::AfxFileId(files.front().toStdString());
        }
        QFileDialog::accept();
        if (asked && result() == QDialog::Accepted) {
            afx::AfxAgreeToReplace(files.front().toStdString(), *asked);
        }
    }
};
} // namespace

namespace afx {

std::unique_ptr<QFileDialog> AfxMakeFileDialog(QWidget* pOwner, unsigned nIDSTitle,
                                               bool bOpenFileDialog,
                                               const std::string& initialName) {
    KeepDialogStateOutOfTheConfiguration();
    auto pDialog = std::make_unique<AfxFileDialog>(pOwner, LoadQString(nIDSTitle));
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
