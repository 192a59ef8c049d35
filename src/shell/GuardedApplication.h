// The application object of the program: an exception that escapes an event handler becomes a
// message and a trace instead of ending the process.
#pragma once

#include <QApplication>
#include <exception>

namespace velmora {

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Traces and shows what escaped; also used around start-up steps run outside the loop.
    static void ReportUnexpected(std::exception_ptr error);
};

} // namespace velmora
