// A second workstation for the server test: logs in with a descriptor, registers a computer
// name and writes one row, then prints its workstation id.
#include "core/DataModule.h"
#include "core/Prompter.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace velmora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    SilentPrompter prompter;
    TfrmDM dm(prompter);
    CurrentIds ids;
    if (!dm.OpenDatabase(QString::fromLocal8Bit(argv[1]))) return 1;
    try {
        dm.RegisterWorkstation(QString::fromLocal8Bit(argv[2]), QString(), ids);
        RunInTransaction(dm.co(), [&] {
            dm.co().exec(QStringLiteral("insert into ordertag (name) values (:n)"),
                         {{QStringLiteral("n"), QString::fromLocal8Bit(argv[2])}});
        });
    } catch (const DbError& e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    QTextStream(stdout) << ids.workstationId << '\n';
    return 0;
}
