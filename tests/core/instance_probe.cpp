// Starts the way the program does: the claim first, then the application object and the
// socket. The copy that runs prints "first" (and "activated" each time a later start asks it
// to come forward) and ends when its standard input closes; a later copy prints "second".
#include "core/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

using namespace velmora;

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const QString exe = QString::fromLocal8Bit(argv[1]);
    SingleInstanceGuard guard;
    if (!guard.claim(exe)) {
        std::puts("second");
        return 0;
    }
    QCoreApplication app(argc, argv);
    guard.setActivateHandler([] {
        std::puts("activated");
        std::fflush(stdout);
    });
    guard.listen(exe);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    std::puts("first");
    std::fflush(stdout);
    const int rc = app.exec();
    guard.close();
    return rc;
}
