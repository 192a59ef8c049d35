// The "Stay" window: the guest folio of one stay with its rooms, balance due, deposits, the
// printed folio, check-out and cancellation. A stay that is no longer checked in is read-only;
// its folio can still be printed.
#pragma once

#include "hotel/ui/THeaderWindow.h"

class QPushButton;

namespace velmora {

class TfrmStay : public THeaderWindow
{
    Q_OBJECT
public:
    TfrmStay(FrontDeskContext& ctx, QWidget* parent = nullptr);
    // Shows the stay; 0 checks a new walk-in guest in first. False when it could not be read.
    bool open(int stayid);
    int stayid() const { return m_header.id; }
    bool isLocked() const override;

    // The window's actions, as its buttons run them.
    bool saveStay() { return saveHeader(); }
    void deleteRoom();
    void makeDeposit();
    // Posts outstanding charges and returns the folio as HTML (empty when it could not be read).
    QString folioHtml();
    void printFolio();
    void folioPdf();
    void checkOut();
    void cancelStay();

private:
    bool reload() override;
    QString datesOutOfOrderText() const override;
    QString changedElsewhereText() const override;
    void applyLock();

    QLabel* m_resCaption;
    QLabel* m_resCode;
    QToolButton* m_viewRes;
    QLabel* m_balance;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_deposit;
    QPushButton* m_checkOut;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QPushButton* m_back;
};

} // namespace velmora
