// velmora-printer-sim: a receipt printer with a cash drawer for demonstrations and tests.
//
//   velmora-printer-sim [--port N] [--pty] [--out FILE] [--ready FILE] [--drawer-close-ms N]
//                       [--state STATE] [--slow-ms N] [--control-port N]
//   velmora-printer-sim --set STATE [--slow-ms N] [--control-port N]
//
// Listens on 127.0.0.1:N (9100 by default, 0 for a free port) and, with --pty, on a pseudo-
// terminal. Prints what it receives to standard output (or FILE). When ready it writes
// "tcp PORT", "pty PATH" and "control PORT" lines to the --ready file, so scripts can find it.
// STATE is ready, off, paper-out, cover-open or slow; --set sends it to a running simulator's
// control port (9101 unless given) and prints the answer.
#include "ReceiptPrinterSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTcpSocket>
#include <cstdio>

using namespace velmora;

namespace {

// The port that --set sends to when --control-port is not given. The simulator itself takes
// commands only when started with --control-port, so both sides agree only if it was started with
// this port.
constexpr quint16 kDefaultControlPort = 9101;

// Sends one command line to a running simulator and prints the one-line answer. It returns 0 only
// when the answer begins with "ok", so scripts can test the exit code. Connecting and each wait
// for data give up after 3000 ms.
int sendCommand(quint16 port, const QString& command)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(3000)) {
        std::fprintf(stderr, "No simulator on control port %u: %s\n", unsigned(port),
                     qPrintable(s.errorString()));
        return 1;
    }
    s.write((command + u'\n').toUtf8());
    // The answer may arrive in pieces, so this waits until a whole line is buffered. Each wait
    // restarts the 3000 ms limit, so an answer that trickles in can take longer than that in
    // total.
    while (!s.canReadLine())
        if (!s.waitForReadyRead(3000)) {
            std::fprintf(stderr, "The simulator did not answer\n");
            return 1;
        }
    const QString reply = QString::fromUtf8(s.readLine()).trimmed();
    std::printf("%s\n", qPrintable(reply));
    return reply.startsWith(QLatin1String("ok")) ? 0 : 1;
}

} // namespace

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
    const QCommandLineOption closeOpt(
        QStringLiteral("drawer-close-ms"),
        QStringLiteral("The drawer shuts this long after it opened (-1: never)."), QStringLiteral("ms"),
        QStringLiteral("3000"));
    const QCommandLineOption stateOpt(
        QStringLiteral("state"),
        QStringLiteral("Start in this state: ready, off, paper-out, cover-open or slow."),
        QStringLiteral("state"), QStringLiteral("ready"));
    const QCommandLineOption slowOpt(QStringLiteral("slow-ms"),
                                     QStringLiteral("How late a slow printer answers."), QStringLiteral("ms"),
                                     QStringLiteral("1000"));
    const QCommandLineOption controlOpt(
        QStringLiteral("control-port"),
        QStringLiteral("Take state commands on this TCP port of 127.0.0.1 (0: a free one)."),
        QStringLiteral("port"));
    const QCommandLineOption setOpt(QStringLiteral("set"),
                                    QStringLiteral("Put a running simulator into this state, and exit."),
                                    QStringLiteral("state"));
    parser.addOptions({portOpt, ptyOpt, outOpt, readyOpt, closeOpt, stateOpt, slowOpt, controlOpt, setOpt});
    parser.process(app);

    // --slow-ms is checked before --set, so a bad value is refused in both modes. Its default of
    // "1000" means it parses even when not given.
    bool slowOk = false;
    const int slowMs = parser.value(slowOpt).toInt(&slowOk);
    if (!slowOk || slowMs < 0) {
        std::fprintf(stderr, "Bad --slow-ms %s\n", qPrintable(parser.value(slowOpt)));
        return 1;
    }
    if (parser.isSet(setOpt)) {
        // toUInt gives 0 for text that is not a number. The cast keeps only the low 16 bits, so
        // 70000 becomes 4464.
        const quint16 control =
            parser.isSet(controlOpt) ? quint16(parser.value(controlOpt).toUInt()) : kDefaultControlPort;
        QString command = parser.value(setOpt);
        // The delay is appended only when --slow-ms was given. For example, "--set slow --slow-ms
        // 250" sends "slow 250", while "--set slow" sends just "slow".
        if (parser.isSet(slowOpt)) command += QStringLiteral(" %1").arg(slowMs);
        return sendCommand(control, command);
    }
    const auto initial = ReceiptPrinterSim::stateFromName(parser.value(stateOpt));
    if (!initial) {
        std::fprintf(stderr, "Unknown state %s\n", qPrintable(parser.value(stateOpt)));
        return 1;
    }

    QFile outFile;
    if (parser.isSet(outOpt)) {
        outFile.setFileName(parser.value(outOpt));
        // Append keeps earlier printouts across runs. Text mode writes line ends in the platform's
        // form.
        if (!outFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(parser.value(outOpt)));
            return 1;
        }
    } else {
        // Without --out the printout goes to standard output through the same QFile, so one
        // QTextStream serves both cases.
        outFile.open(stdout, QIODevice::WriteOnly | QIODevice::Text);
    }
    QTextStream out(&outFile);

    // toInt gives 0 for a value that is not a number. The constructor then gets a close delay of
    // 0, not "never", which needs a negative value.
    ReceiptPrinterSim sim(out, parser.value(closeOpt).toInt());
    const quint16 port = sim.listen(quint16(parser.value(portOpt).toUInt()));
    // listen returns 0 only on failure: asking for port 0 still yields the real, nonzero port that
    // was taken.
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
    if (parser.isSet(controlOpt)) {
        const quint16 control = sim.listenControl(quint16(parser.value(controlOpt).toUInt()));
        if (control == 0) {
            std::fprintf(stderr, "Cannot listen on control port %s\n", qPrintable(parser.value(controlOpt)));
            return 1;
        }
        ready += QStringLiteral("control %1\n").arg(control);
    }
    // The state is applied only after every listener is open, because Off drops the connections
    // and stops listening. A Ready start without --slow-ms needs no call. --slow-ms alone still
    // calls setState(Ready, ms) to hand over the delay.
    if (*initial != ReceiptPrinterSim::State::Ready || parser.isSet(slowOpt)) sim.setState(*initial, slowMs);
    if (parser.isSet(readyOpt)) {
        // QSaveFile writes to a temporary file and renames it on commit, so a script waiting for
        // the ready file never reads it half written.
        QSaveFile f(parser.value(readyOpt));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(ready.toUtf8());
            f.commit();
        }
    }
    // The same address lines go to standard error, leaving standard output to the printout.
    std::fprintf(stderr, "%s", qPrintable(ready));
    return app.exec();
}
