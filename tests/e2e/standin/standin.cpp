// A small stand-in for the Pelk window, used to bring up the end-to-end harness (virtual X
// server, accessibility bus, real input events) on its own. It shows the same title, menu,
// field names and messages as the program, computes the same result line and keeps the same
// settings file, with none of the framework underneath. The harness runs against it with
// `--program <standin>`; the real program is what the test command checks.

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds one window and wires its events. Compute reads the frequency, then has CheckLength read
// the length, and ImaxLine turns the stored floats and the radio choice into the result text. Each
// edit of the length also runs CheckLength, so its message can come before any computing. Save
// creates or empties the chosen file and keeps its path, which the destructor writes to the
// settings file.
const QString kAppTitle = QStringLiteral("Pelk Windows Application");

// The calculation with its stores to float; long double is the 80-bit format on x86.
QString ImaxLine(float f, float l, bool ladder) {
    const float k = ladder ? 886.0f : 787.0f;
    // Equals l * f / 936: 135 at 7.15 gives 1.03125.
    const long double q = static_cast<long double>(l) / (936.0L / f);
    float w = static_cast<float>(q);
    // Lifts once only, so a negative q can stay below 0.5: -1.03125 becomes -0.03125.
    if (q < 0.5L)
        w = static_cast<float>(static_cast<long double>(w) + 1.0L);
    // Folds by whole steps to below 1.5: 135 at 28.4 gives about 4.096, and three passes leave
    // 1.096.
    while (w >= 1.5f)
        w = static_cast<float>(static_cast<long double>(w) - 1.0L);
    // With w from 0.5 to 1.5 the angle stays within 1.25 either way, short of pi/2 where the
    // tangent has its pole. At w = 1 it is 0 and p is exactly 0.25.
    const double a = static_cast<double>((static_cast<long double>(w) - 1.0L) * 2.5L);
    const double t = std::tan(a);
    const float p = static_cast<float>(static_cast<long double>(t) * -0.0831946755407654L + 0.25L);
    const float first = static_cast<float>((static_cast<long double>(k) / f) * p);
    QString line;
    for (int i = 0; i < 8; ++i) {
        // Works from the index instead of adding to the previous value, so rounding to float does
        // not build up. For k = 886 and f = 4 the spacing is 110.75: 55.4, 166.1, 276.9.
        const float x = static_cast<float>((static_cast<long double>(k) * 0.5L / f) * i +
                                           static_cast<long double>(first));
        // The longest float in this format has a sign, 39 digits, the point and one decimal, 42
        // characters, so it fits.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%3.1f", static_cast<double>(x));
        if (i)
            line += QStringLiteral("  ");
        line += QString::fromLatin1(buf);
    }
    return line;
}

// Leaves out untouched when it returns false, which lets callers keep their last accepted value.
bool ParseNumber(const QString& text, float& out) {
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The number must reach the end of the trimmed text: "135x" stops at the x and is refused.
    if (*end != '\0')
        return false;
    out = static_cast<float>(v);
    return true;
}

// Keys of the program's key table that must not reach a field: cut, copy, paste and undo.
class KeyTableFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Masking drops the keypad flag, so a keypad Insert matches too. The comparisons below
            // are exact: Ctrl+Shift+C passes through.
            const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                  Qt::AltModifier | Qt::MetaModifier);
            const int k = key->key();
            const bool ctrl = mods == Qt::ControlModifier;
            const bool shift = mods == Qt::ShiftModifier;
            const bool alt = mods == Qt::AltModifier;
            if ((ctrl && (k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_Z ||
                          k == Qt::Key_Insert)) ||
                (shift && (k == Qt::Key_Delete || k == Qt::Key_Insert)) ||
                (alt && k == Qt::Key_Backspace)) {
                // Accepting a ShortcutOverride keeps Qt from treating the key as a shortcut; the
                // KeyPress that follows is then swallowed here as well.
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class StandIn : public QMainWindow {
public:
    StandIn() {
        setWindowTitle(kAppTitle + QStringLiteral(" - Pelk"));
        auto* file = menuBar()->addMenu(QStringLiteral("&File"));
        connect(file->addAction(QStringLiteral("&Compute")), &QAction::triggered, this,
                [this] { Compute(); });
        file->addSeparator();
        connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this,
                [this] { close(); });
        auto* help = menuBar()->addMenu(QStringLiteral("&Help"));
        connect(help->addAction(QStringLiteral("&About Pelk...")), &QAction::triggered, this,
                [this] { About(); });
        auto* save = new QAction(this);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        // The action is in no menu; adding it to the window is what makes Ctrl+S work.
        addAction(save);
        connect(save, &QAction::triggered, this, [this] { Save(); });

        auto* form = new QWidget(this);
        auto* box = new QVBoxLayout(form);
        m_compute = new QPushButton(QStringLiteral("Compute"), form);
        m_frequency = AddField(form, box, QStringLiteral("Frequency ( MHz )"));
        m_length = AddField(form, box, QStringLiteral("Dipole Length ( feet )"));
        auto* group = new QGroupBox(QStringLiteral("Xmission Line"), form);
        auto* groupBox = new QVBoxLayout(group);
        m_ladder = new QRadioButton(QStringLiteral("450 ohm Ladder Line"), group);
        auto* twinlead = new QRadioButton(QStringLiteral("300 ohm Twinlead"), group);
        groupBox->addWidget(m_ladder);
        groupBox->addWidget(twinlead);
        m_ladder->setChecked(true);
        box->addWidget(group);
        box->addWidget(m_compute);
        m_result = AddField(form, box, QStringLiteral("Imax points (Current Loops) at (Ft.):"));
        setCentralWidget(form);
        m_length->setText(QStringLiteral("0."));
        // The button comes first in the tab order although the layout puts it below the fields.
        setTabOrder(m_compute, m_frequency);
        setTabOrder(m_frequency, m_length);
        setTabOrder(m_length, m_result);
        m_compute->setFocus();

        connect(m_compute, &QPushButton::clicked, this, [this] { Compute(); });
        for (auto* edit : {m_frequency, m_length, m_result})
            connect(edit, &QLineEdit::returnPressed, this, [this] { Compute(); });
        // textEdited fires for the user's edits only, so the setText in Compute does not run the
        // check again.
        connect(m_length, &QLineEdit::textEdited, this, [this] { CheckLength(); });
        // Installed on the application, the filter sees the keys of every widget, those of dialogs
        // included.
        qApp->installEventFilter(&m_keys);
    }

    ~StandIn() override {
        // Without a save in this run, an existing settings file stays as it is.
        if (m_savedPath.isEmpty())
            return;
        const QString dir = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        // QSaveFile replaces the old file only at commit, so a failed write leaves the former one
        // whole.
        QSaveFile ini(dir + QStringLiteral("/pelk.ini"));
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write("[Recent File List]\nFile1=" + m_savedPath.toUtf8() + "\n");
            ini.commit();
        }
    }

private:
    QLineEdit* AddField(QWidget* form, QVBoxLayout* box, const QString& name) {
        auto* label = new QLabel(name, form);
        auto* edit = new QLineEdit(form);
        // The accessible name repeats the label's text, so accessibility clients can find the
        // field by it.
        edit->setAccessibleName(name);
        box->addWidget(label);
        box->addWidget(edit);
        return edit;
    }

    // On refusal m_fLengthFeet keeps the last accepted length. An empty text is refused too, so
    // deleting the last character brings the message.
    bool CheckLength() {
        float v = 0;
        if (ParseNumber(m_length->text(), v)) {
            m_fLengthFeet = v;
            return true;
        }
        QMessageBox::warning(this, kAppTitle, QStringLiteral("Please enter a number."));
        // Runs after the message box has closed; with all the text selected, the next key typed
        // replaces it.
        m_length->setFocus();
        m_length->selectAll();
        return false;
    }

    void Compute() {
        float f = 0;
        // A refused frequency shows no message and the previous one stays in use. An accepted one
        // is kept even if the length is then refused.
        if (ParseNumber(m_frequency->text(), f))
            m_fFrequency = f;
        if (!CheckLength())
            return;
        m_result->setText(ImaxLine(m_fFrequency, m_fLengthFeet, m_ladder->isChecked()));
        // Shows six significant digits and a point: 135 becomes "135." and 123.456789 becomes
        // "123.457". The member keeps the finer value until the field is next read.
        QString length = QString::number(m_fLengthFeet, 'g', 6);
        if (!length.contains(QLatin1Char('.')) && !length.contains(QLatin1Char('e')))
            length += QLatin1Char('.');
        m_length->setText(length);
    }

    void About() {
        QDialog box(this);
        box.setWindowTitle(QStringLiteral("About Pelk"));
        auto* layout = new QVBoxLayout(&box);
        layout->addWidget(new QLabel(QStringLiteral("Pelk - Ver 1.0"), &box));
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        // Blocks until the dialog closes, so box can live on the stack; its child widgets go with
        // it.
        box.exec();
    }

    void Save() {
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("File Save As"), QStringLiteral("Pelk"),
            QStringLiteral("All Files (*.*)"), nullptr, QFileDialog::DontUseNativeDialog);
        // An empty path means the dialog was cancelled.
        if (path.isEmpty())
            return;
        QFile out(path);
        // Opening already empties an existing file. If it fails, the title and the remembered path
        // stay unchanged.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        out.close();
        m_savedPath = path;
        // Shows the file name alone, in capitals: "/tmp/a.txt" gives "Pelk Windows Application -
        // A.TXT".
        setWindowTitle(kAppTitle + QStringLiteral(" - ") + QFileInfo(path).fileName().toUpper());
    }

    KeyTableFilter m_keys;
    QPushButton* m_compute = nullptr;
    QLineEdit* m_frequency = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_result = nullptr;
    QRadioButton* m_ladder = nullptr;
    float m_fFrequency = 0;
    float m_fLengthFeet = 0;
    // Empty until a save succeeds; a later save replaces it, so only the last path is recorded.
    QString m_savedPath;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first: widgets must not outlive the QApplication. Its
    // destructor writes the settings once the event loop has ended.
    StandIn window;
    window.show();
    return app.exec();
}
