/*
 * Runs a web server on a thread of its own, over a clone of the source connection. A QObject moved
 * to that thread is the target of blocking queued calls, so Start, OpenConnections and teardown
 * run there while the caller waits. The connection, the Db and the server are all created and
 * destroyed on that thread, because a Qt SQL connection may be used only by the thread that opened
 * it.
 */
#include "reports/ReportServerThread.h"

#include "core/Db.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>

namespace velmora {

namespace {
// Numbers each instance, so two threads that clone the same source get distinct connection names.
std::atomic<int> g_serial{0};
}

ReportServerThread::ReportServerThread(QString sourceConnection, ServerMaker make)
    : m_source(std::move(sourceConnection)),
      m_name(m_source + QStringLiteral("-reports-") + QString::number(++g_serial)), m_make(std::move(make))
{
    m_thread.setObjectName(QStringLiteral("report server"));
}

ReportServerThread::~ReportServerThread()
{
    if (m_thread.isRunning()) {
        onThread([this] {
            m_server.reset();
            m_db.reset();
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        });
        m_thread.quit();
        m_thread.wait();
    }
    m_context.reset();
}

void ReportServerThread::onThread(const std::function<void()>& work) const
{
    // Blocks the caller until work has run; a call from the server thread itself would deadlock.
    QMetaObject::invokeMethod(m_context.get(), work, Qt::BlockingQueuedConnection);
}

bool ReportServerThread::Start(const QHostAddress& address, quint16 port)
{
    // A second Start does not start again; it only reports whether the existing server listens.
    if (m_thread.isRunning()) return m_server && m_server->IsListening();
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(&m_thread);
    m_thread.start();
    bool ok = false;
    onThread([&] {
        QSqlDatabase connection = QSqlDatabase::cloneDatabase(m_source, m_name);
        if (!connection.open()) {
            m_error = connection.lastError().text();
            return;
        }
        m_db = std::make_unique<Db>(m_name);
        m_server = m_make(*m_db);
        ok = m_server->Start(address, port);
        m_port = m_server->Port();
        m_error = m_server->ErrorString();
    });
    return ok;
}

int ReportServerThread::OpenConnections() const
{
    int open = 0;
    if (m_thread.isRunning()) onThread([&] { open = m_server ? m_server->OpenConnections() : 0; });
    return open;
}

} // namespace velmora
