// The "Reservation" window: the guest, dates, status, notes and rooms of one reservation, and its
// check-in. A reservation that is no longer active is shown read-only.
#pragma once

#include "hotel/ui/THeaderWindow.h"

class QPushButton;

namespace velmora {

class TfrmStayRes : public THeaderWindow
{
    Q_OBJECT
public:
    TfrmStayRes(FrontDeskContext& ctx, QWidget* parent = nullptr);
    // Shows the reservation; 0 makes a new one first. False when it could not be read.
    bool open(int stayresid);
    int stayresid() const { return m_header.id; }
    bool isLocked() const override;

    // The window's actions, as its buttons run them.
    bool saveReservation() { return saveHeader(); }
    void deleteRoom();
    void checkIn();

private:
    bool reload() override;
    QString datesOutOfOrderText() const override;
    QString changedElsewhereText() const override;
    void applyLock();
    void refreshTotal();

    QLabel* m_totalNights;
    QPushButton* m_save;
    QPushButton* m_checkIn;
    QPushButton* m_back;
};

} // namespace velmora
