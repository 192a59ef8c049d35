// velmora-printer-sim: a receipt printer with a cash drawer for demonstrations and tests.
//
//   velmora-printer-sim [--port N] [--pty] [--out FILE] [--ready FILE] [--drawer-close-ms N]
//
// Listens on 127.0.0.1:N (9100 by default, 0 for a free port) and, with --pty, on a pseudo-
// terminal. Prints what it receives to standard output (or FILE). When ready it writes
// "tcp PORT" and "pty PATH" lines to the --ready file, so scripts can find it.
#include "ReceiptPrinterSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

using namespace velmora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-printer-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Receipt printer and cash drawer simulator (ESC/POS)."));
    parser.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("TCP port on 127.0.0.1 (0: a free one)."),
                                     QStringLiteral("port"), QStringLiteral("9100"));
    const QCommandLineOption ptyOpt(QStringLiteral("pty"),
                                    QStringLiteral("Also listen on a pseudo-terminal."));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Write the printout to this file."),
                                    QStringLiteral("file"));
    const QCommandLineOption readyOpt(QStringLiteral("ready"),
                                      QStringLiteral("Write the addresses here when ready."),
                                      QStringLiteral("file"));
    const QCommandLineOption closeOpt(QStringLiteral("drawer-close-ms"),
                                      QStringLiteral("The drawer shuts this long after it opened."),
                                      QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({portOpt, ptyOpt, outOpt, readyOpt, closeOpt});
    parser.process(app);

    QFile outFile;
    if (parser.isSet(outOpt)) {
        outFile.setFileName(parser.value(outOpt));
        if (!outFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(parser.value(outOpt)));
            return 1;
        }
    } else {
        outFile.open(stdout, QIODevice::WriteOnly | QIODevice::Text);
    }
    QTextStream out(&outFile);

    ReceiptPrinterSim sim(out, parser.value(closeOpt).toInt());
    const quint16 port = sim.listen(quint16(parser.value(portOpt).toUInt()));
    if (port == 0) {
        std::fprintf(stderr, "Cannot listen on port %s\n", qPrintable(parser.value(portOpt)));
        return 1;
    }
    QString ready = QStringLiteral("tcp %1\n").arg(port);
    if (parser.isSet(ptyOpt)) {
        const QString pty = sim.openPty();
        if (pty.isEmpty()) {
            std::fprintf(stderr, "Cannot open a pseudo-terminal\n");
            return 1;
        }
        ready += QStringLiteral("pty %1\n").arg(pty);
    }
    if (parser.isSet(readyOpt)) {
        QSaveFile f(parser.value(readyOpt));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(ready.toUtf8());
            f.commit();
        }
    }
    std::fprintf(stderr, "%s", qPrintable(ready));
    return app.exec();
}
