// One running copy per user and executable: a second start asks the first to come forward
// and ends. A local socket named after the executable path plays the shared block; a copy
// that crashed leaves a dead socket, which the next start removes and takes over.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace velmora {

class SingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstanceGuard(QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another instance runs (it has been asked to come forward): stop at once.
    bool CheckPreviousInstance(const QString& executablePath);
    // The two halves: ask a running copy to come forward (works before the application
    // object exists), and become the copy that answers.
    static bool ActivateRunningInstance(const QString& executablePath);
    bool listen(const QString& executablePath);
    // Called in the first instance each time a later start asks it to come forward.
    void setActivateHandler(std::function<void()> h) { m_activate = std::move(h); }

    static QString SocketName(const QString& executablePath);

private:
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activate;
};

} // namespace velmora
