// The "Room Types" window: the room types with their price, charge period and taxes, and on the
// "Price Schedule" tab the rate schedule rows of the current room type.
#pragma once

#include "core/Prompter.h"
#include "hotel/TfrmDMHotel.h"
#include "hotel/ui/HotelWidgets.h"
#include "orders/Totals.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace velmora {

class HotelGrid;
class OptionalDateTime;

class TfrmRoomTypes : public QWidget
{
    Q_OBJECT
public:
    // settings: the taxes switched on, their names, and the money format of the prices, read
    // each time the window is shown (the property settings may have changed).
    TfrmRoomTypes(TfrmDMHotel& dm, std::function<TotalsSettings()> settings, Prompter& prompter,
                  QWidget* parent = nullptr);

    // Writes the room type being edited; false when it was refused (the reason was shown).
    bool saveRoomType();
    // Writes the schedule row being edited; false when it was refused.
    bool saveSchedule();
    bool isEditing() const { return m_typeEditing || m_schedEditing; }

protected:
    void showEvent(QShowEvent* event) override;
    // Leaving the window writes what is being edited.
    void hideEvent(QHideEvent* event) override;

private:
    void reload(int selectTypeId);
    void showType();
    void setTypeEditing(bool editing);
    void addType();
    void deleteType();
    void reloadSchedules(int selectId);
    void showSchedule();
    void setSchedEditing(bool editing);
    void addSchedule();
    void deleteSchedule();
    void scheduleEdited();
    void cancel();
    int currentTypeRow() const;
    int currentSchedRow() const;
    QString moneyText(double x) const;
    void applySettings();

    TfrmDMHotel& m_dm;
    std::function<TotalsSettings()> m_settingsSource;
    TotalsSettings m_settings;
    Prompter& m_prompter;
    QList<RoomTypeRow> m_types;
    QList<RoomSchedRow> m_schedules;
    RoomTypeRow m_type;   // the room type being edited
    RoomSchedRow m_sched; // the schedule row being edited
    bool m_typeEditing = false;
    bool m_schedEditing = false;
    bool m_filling = false;

    HotelGrid* m_grid;
    RecordButtons m_buttons;
    QTabWidget* m_tabs;
    QLineEdit* m_name;
    QSpinBox* m_persons;
    QLineEdit* m_price;
    QComboBox* m_period;
    std::array<QCheckBox*, TaxCount> m_taxes{};

    HotelGrid* m_schedGrid;
    QPushButton* m_schedAdd;
    QPushButton* m_schedSave;
    QPushButton* m_schedDelete;
    QLineEdit* m_schedPrice;
    OptionalDateTime* m_from;
    OptionalDateTime* m_to;
    std::array<QCheckBox*, 7> m_days{}; // Monday first
};

} // namespace velmora
