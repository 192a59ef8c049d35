// The "Stay" window: the guest folio of one stay with its rooms, balance due, deposits, the
// printed folio, check-out and cancellation. A stay that is no longer checked in is read-only;
// its folio can still be printed.
#pragma once

#include "hotel/ui/FrontDeskContext.h"

#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velmora {

class RoomLinesPanel;

class TfrmStay : public QWidget
{
    Q_OBJECT
public:
    TfrmStay(FrontDeskContext& ctx, QWidget* parent = nullptr);
    // Shows the stay; 0 checks a new walk-in guest in first. False when it could not be read.
    bool open(int stayid);
    int stayid() const { return m_header.id; }
    bool isLocked() const;

    // The window's actions, as its buttons run them.
    bool saveStay();
    bool saveLines();
    void addRoom();
    void deleteRoom();
    void chooseGuest();
    void makeDeposit();
    // Posts outstanding charges and returns the folio as HTML (empty when it could not be read).
    QString folioHtml();
    void printFolio();
    void folioPdf();
    void checkOut();
    void cancelStay();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool reload();
    void applyLock();
    bool hasChanges() const;

    FrontDeskContext& m_ctx;
    HeaderListRow m_header;

    QLabel* m_code;
    QLabel* m_resCaption;
    QLabel* m_resCode;
    QToolButton* m_viewRes;
    QLineEdit* m_guest;
    QToolButton* m_chooseGuest;
    QDateTimeEdit* m_checkInDate;
    QDateTimeEdit* m_checkOutDate;
    QLabel* m_status;
    QLabel* m_balance;
    QPlainTextEdit* m_notes;
    RoomLinesPanel* m_lines;
    QPushButton* m_print;
    QPushButton* m_pdf;
    QPushButton* m_deposit;
    QPushButton* m_checkOut;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QPushButton* m_back;
};

} // namespace velmora
