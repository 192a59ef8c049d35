// The data module: the one connection "co" of the process, opening it from a connection
// descriptor, keeping it open, and registering this workstation.
#pragma once

#include "core/AppValues.h"
#include "core/Db.h"

#include <QString>

namespace velmora {

class Prompter;

// "database;host;port;user;password". An empty host means the embedded engine.
struct ConnectionDescriptor
{
    QString database;
    QString host;
    int port = 0;
    QString user;
    QString password;

    static ConnectionDescriptor parse(const QString& text);
    QString text() const;
};

class TfrmDM
{
public:
    // Connection failures are shown through prompter, which must outlive the module.
    explicit TfrmDM(Prompter& prompter, const QString& connectionName = QStringLiteral("co"));
    ~TfrmDM();
    TfrmDM(const TfrmDM&) = delete;
    TfrmDM& operator=(const TfrmDM&) = delete;

    Db& co() { return m_db; }

    // Closes any open connection, then connects with the descriptor. Shows
    // "Error when trying to connect to DB: <message>" and returns false on failure.
    bool OpenDatabase(const QString& descriptor);
    // A disconnect the system asks for (log-off, shutdown): no reconnect follows.
    void Disconnect();
    bool reconnectWanted() const { return m_reconnectWanted; }
    const ConnectionDescriptor& descriptor() const { return m_descriptor; }

    // Finds or creates this computer's WorkStation row and sets the workstation, sales and stock
    // location ids of ids. altDb is the database field of the login (the demonstration database
    // renames "DEV2").
    void RegisterWorkstation(const QString& computerName, const QString& altDb, CurrentIds& ids);

    // Called when a statement found the connection gone: reconnects once when wanted. True
    // when the reconnect failed and its message was shown.
    bool connectionLost();

    static QString ComputerName();
    static constexpr int WorkstationNameSize = 50;

private:
    bool connect(QString& error);
    // A file opened through the embedded engine carries a mark beside it while this connection
    // has it open; a mark left by another process means that process ended without closing it.
    void markOpen();
    Db m_db;
    Prompter& m_prompter;
    ConnectionDescriptor m_descriptor;
    bool m_reconnectWanted = false;
    bool m_reconnecting = false;
    QString m_openMark;
};

} // namespace velmora
