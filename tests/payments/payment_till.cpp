// A till for the two-process payment test: logs in with a descriptor, opens the payment on an
// order, pays the amount with the given method once told to go (a line on standard input), and
// prints "paid" or what the cashier was told. It says "ready" where it waits: before the Add for
// cash, and where the cashier picks the guest's stay for an account payment (after the till's
// own look at the amount due, right before the save).
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "payments/MediaType.h"
#include "payments/PaymentSession.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace velmora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) return 2;
    const QString descriptor = QString::fromLocal8Bit(argv[1]);
    const int orderId = QByteArray(argv[2]).toInt();
    const int clientId = QByteArray(argv[3]).toInt();
    const int payoptionid = QByteArray(argv[4]).toInt();
    const QString amount = QString::fromLocal8Bit(argv[5]);

    SilentPrompter prompter;
    SetAppPrompter(&prompter);
    TfrmDM dm(prompter);
    if (!dm.OpenDatabase(descriptor)) return 1;
    Current().workerId = 1;
    Current().workstationId = 1;

    QTextStream out(stdout);
    auto waitForGo = [&] {
        out << "ready" << Qt::endl;
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) std::exit(3);
    };
    PaymentHooks hooks;
    hooks.chooseOpenStay = [&](int) {
        waitForGo();
        return std::optional<int>(0);
    };
    try {
        PaymentSessionSettings settings;
        settings.workerid = 1;
        settings.workstationid = 1;
        PaymentSession s(dm.co(), prompter, settings, hooks);
        s.open(orderId, clientId, false);
        s.chooseMethod(payoptionid);
        if (!s.isCash() && s.selectedMediaType() != code(MediaType::Account)) return 2;
        if (s.isCash()) waitForGo();
        const bool paid = s.add(amount);
        out << (paid ? QStringLiteral("paid")
                     : QStringLiteral("refused: ") + prompter.shown.join(QLatin1Char('|')))
            << Qt::endl;
    } catch (const DbError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    return 0;
}
