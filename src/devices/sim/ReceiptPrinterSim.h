// A receipt printer with a cash drawer on its kick connector, as a program: it accepts ESC/POS on
// a TCP port and on a pseudo-terminal, writes what it prints as text lines and the drawer's
// movements as events, and answers drawer status requests.
#pragma once

#include "devices/EscPos.h"

#include <QObject>
#include <QTextStream>
#include <memory>

class QTcpServer;
class QSocketNotifier;
class QTimer;

namespace velmora {

class ReceiptPrinterSim : public QObject
{
    Q_OBJECT
public:
    ReceiptPrinterSim(QTextStream& out, int drawerCloseMs, QObject* parent = nullptr);
    ~ReceiptPrinterSim() override;

    // port 0 takes a free one; returns the port listened on, or 0.
    quint16 listen(quint16 port);
    // The slave side's path, or empty on failure.
    QString openPty();

private:
    std::unique_ptr<escpos::Decoder> makeDecoder();
    void drawerKicked();
    QTextStream& m_out;
    int m_drawerCloseMs;
    bool m_drawerOpen = false;
    QTimer* m_drawerTimer;
    QTcpServer* m_server = nullptr;
    int m_ptyMaster = -1, m_ptySlave = -1;
    QSocketNotifier* m_ptyNotifier = nullptr;
    std::unique_ptr<escpos::Decoder> m_ptyDecoder;
};

} // namespace velmora
