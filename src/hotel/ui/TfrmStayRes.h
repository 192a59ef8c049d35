// The "Reservation" window: the guest, dates, status, notes and rooms of one reservation, and its
// check-in. A reservation that is no longer active is shown read-only.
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

class TfrmStayRes : public QWidget
{
    Q_OBJECT
public:
    TfrmStayRes(FrontDeskContext& ctx, QWidget* parent = nullptr);
    // Shows the reservation; 0 makes a new one first. False when it could not be read.
    bool open(int stayresid);
    int stayresid() const { return m_header.id; }
    bool isLocked() const;

    // The window's actions, as its buttons run them.
    bool saveReservation();
    bool saveLines();
    void addRoom();
    void deleteRoom();
    void chooseGuest();
    void checkIn();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool reload();
    void applyLock();
    void refreshTotal();
    bool hasChanges() const;

    FrontDeskContext& m_ctx;
    HeaderListRow m_header;

    QLabel* m_code;
    QLineEdit* m_guest;
    QToolButton* m_chooseGuest;
    QDateTimeEdit* m_from;
    QDateTimeEdit* m_to;
    QLabel* m_status;
    QLabel* m_totalNights;
    QPlainTextEdit* m_notes;
    RoomLinesPanel* m_lines;
    QPushButton* m_save;
    QPushButton* m_checkIn;
    QPushButton* m_back;
};

} // namespace velmora
