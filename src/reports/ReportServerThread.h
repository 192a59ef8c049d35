// The report server on a thread of its own with a database connection of its own: a slow or
// hostile browser keeps neither the windows' thread nor the till's connection waiting.
#pragma once

#include "reports/TWebServer.h"

#include <QHostAddress>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

namespace velmora {

class Db;

class ReportServerThread
{
public:
    // Makes the server on the thread, over the connection it is given there.
    using ServerMaker = std::function<std::unique_ptr<TWebServer>(const Db& db)>;

    // sourceConnection: the connection whose database, user and options the server's own
    // connection copies.
    ReportServerThread(QString sourceConnection, ServerMaker make);
    // Stops the server, closes its connection and ends the thread.
    ~ReportServerThread();
    ReportServerThread(const ReportServerThread&) = delete;
    ReportServerThread& operator=(const ReportServerThread&) = delete;

    // Starts the thread, opens the connection and listens; waits for the outcome.
    bool Start(const QHostAddress& address, quint16 port);
    quint16 Port() const { return m_port; }
    QString ErrorString() const { return m_error; }
    // Connections the server holds now (asked on its thread).
    int OpenConnections() const;

private:
    void onThread(const std::function<void()>& work) const;

    QString m_source;
    QString m_name; // the server's own connection
    ServerMaker m_make;
    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on the thread: work is queued to it
    std::unique_ptr<Db> m_db;
    std::unique_ptr<TWebServer> m_server;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace velmora
