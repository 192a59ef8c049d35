// One running copy per user and executable: a second start asks the first to come forward
// and ends. The claim is a lock file, taken atomically before anything else (a copy that
// crashed leaves a lock whose process is gone, which the next start takes over); the copy
// holding it then answers on a local socket named after the executable path.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace velmora {

class SingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstanceGuard(QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another instance runs (it has been asked to come forward): stop at once.
    bool CheckPreviousInstance(const QString& executablePath);
    // The two halves. claim works before the application object exists: false when another
    // copy holds the claim (that copy has been asked to come forward). listen, once the
    // application object exists, makes this copy the one that answers.
    bool claim(const QString& executablePath);
    bool listen(const QString& executablePath);
    // Stops answering (before the application object goes).
    void close();
    // Asks a running copy to come forward; it may still be on its way to listening, so this
    // tries for up to waitMs. False when no copy answered.
    static bool ActivateRunningInstance(const QString& executablePath, int waitMs = 3000);
    // Called in the first instance each time a later start asks it to come forward.
    void setActivateHandler(std::function<void()> h) { m_activate = std::move(h); }

    static QString SocketName(const QString& executablePath);
    static QString LockFilePath(const QString& executablePath);

private:
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activate;
};

} // namespace velmora
