// SPDX-License-Identifier: GPL-3.0-or-later
// Reads or holds the X clipboard for the end-to-end tests.
//   e2e-clipboard get        prints the clipboard's text and "<none>" when nobody owns it
//   e2e-clipboard hold TEXT  takes the clipboard with TEXT, prints "ready", and serves it
//                            until it is ended or another client takes the clipboard
// It runs on the X display of the test (QT_QPA_PLATFORM=xcb).

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (argc == 2 && std::strcmp(argv[1], "get") == 0) {
        const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
        if (data == nullptr || data->formats().isEmpty()) {
            std::puts("<none>");
        } else {
            std::puts(clipboard->text(QClipboard::Clipboard).toUtf8().constData());
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
        clipboard->setText(QString::fromUtf8(argv[2]), QClipboard::Clipboard);
        QObject::connect(clipboard, &QClipboard::changed, &app, [](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && !QGuiApplication::clipboard()->ownsClipboard()) {
                QGuiApplication::exit(3);
            }
        });
        std::puts("ready");
        std::fflush(stdout);
        return app.exec();
    }
    std::fprintf(stderr, "usage: e2e-clipboard get | hold TEXT\n");
    return 2;
}
