// A receipt printer with a cash drawer on its kick connector, as a program: it accepts ESC/POS on
// a TCP port and on a pseudo-terminal, writes what it prints as text lines (decoded with the code
// page it was told) and the drawer's movements as events, and answers real-time status requests.
//
// It can be switched off, run out of paper, have its cover opened or answer slowly, from its
// command line and at run time through its control port.
#pragma once

#include "devices/EscPos.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextStream>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QSocketNotifier;
class QTimer;

namespace velmora {

class ReceiptPrinterSim : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Off, PaperOut, CoverOpen, Slow };
    static std::optional<State> stateFromName(const QString& name);
    static QString stateName(State state);

    // drawerCloseMs < 0: the drawer is never shut.
    ReceiptPrinterSim(QTextStream& out, int drawerCloseMs, QObject* parent = nullptr);
    ~ReceiptPrinterSim() override;

    // port 0 takes a free one; returns the port listened on, or 0.
    quint16 listen(quint16 port);
    // The slave side's path, or empty on failure.
    QString openPty();
    // Control commands, one a line: "ready", "off", "paper-out", "cover-open", "slow [MS]",
    // "state"; each is answered with "ok STATE" or "error ...". Returns the port, or 0.
    quint16 listenControl(quint16 port);

    State state() const { return m_state; }
    // Off drops the connections and stops listening; the way back listens again and starts
    // afresh, as a printer that was switched on.
    void setState(State state, int slowMs = -1);
    // Runs one control command line and returns its answer.
    QString command(const QString& line);

private:
    std::unique_ptr<escpos::Decoder> makeDecoder();
    QByteArray statusAnswer(int n) const;
    void answer(QTcpSocket* socket, const QByteArray& bytes);
    void answerPty(const QByteArray& bytes);
    void drawerKicked();
    void acceptConnections();
    QTextStream& m_out;
    int m_drawerCloseMs;
    bool m_drawerOpen = false;
    State m_state = State::Ready;
    int m_slowMs = 1000;
    QTimer* m_drawerTimer;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_clients;
    QTcpServer* m_control = nullptr;
    int m_ptyMaster = -1, m_ptySlave = -1;
    QSocketNotifier* m_ptyNotifier = nullptr;
    std::unique_ptr<escpos::Decoder> m_ptyDecoder;
};

} // namespace velmora
