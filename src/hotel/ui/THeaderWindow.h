// What the Stay and Reservation windows share: one header (guest, dates, notes) with its room
// lines, saved together in one transaction, a guest chosen and a room added the same way. Each
// window builds its own form and buttons from the fields made here.
#pragma once

#include "hotel/ui/FrontDeskContext.h"
#include "hotel/ui/HotelWidgets.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace velmora {

class RoomLinesPanel;

class THeaderWindow : public QWidget
{
public:
    virtual bool isLocked() const = 0;

    // The window's actions shared by both kinds, as their buttons run them.
    bool saveLines();
    void addRoom();
    void chooseGuest();

protected:
    // Makes the shared fields; fromName and toName are the object names of the two dates.
    THeaderWindow(FrontDeskContext& ctx, HeaderKind kind, const char* fromName, const char* toName,
                  QWidget* parent);

    // Dates, notes and the lines typed on the screen (their ends follow the header's end) in one
    // transaction; false, after saying so, when the dates are out of order or another workstation
    // changed the header meanwhile.
    bool saveHeader();
    bool hasChanges() const;
    // The header and its lines as they are in the database; false when they could not be read.
    bool loadHeader();
    // Shows the header's shared fields.
    void showHeader(const QString& statusText);
    void lockFields(bool locked);

    virtual bool reload() = 0;
    virtual QString datesOutOfOrderText() const = 0;
    virtual QString changedElsewhereText() const = 0;

    void hideEvent(QHideEvent* event) override;

    FrontDeskContext& m_ctx;
    const HeaderKind m_kind;
    HeaderListRow m_header;

    QLabel* m_code;
    QLineEdit* m_guest;
    QToolButton* m_chooseGuest;
    QHBoxLayout* m_guestRow;
    WallTimeEdit* m_from;
    WallTimeEdit* m_to;
    QLabel* m_status;
    QPlainTextEdit* m_notes;
    RoomLinesPanel* m_lines;
};

} // namespace velmora
