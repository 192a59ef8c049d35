// "End of Day Process": what runs after the day is closed (the site close report, a backup, the
// upload of the sales data).
#pragma once

#include "cash/EndOfDay.h"

#include <QDialog>

class QCheckBox;

namespace velmora {

class TfrmEndOfDay : public QDialog
{
    Q_OBJECT
public:
    TfrmEndOfDay(const EndOfDaySettings& settings, const EndOfDayChoices& defaults,
                 QWidget* parent = nullptr);
    // A box that is not shown runs nothing.
    EndOfDayChoices choices() const;

private:
    QCheckBox* m_zout;
    QCheckBox* m_backup;
    QCheckBox* m_upload;
};

// The dialog as End of Day asks it: the choices, or none when cancelled.
std::optional<EndOfDayChoices> ChooseEndOfDaySteps(const EndOfDaySettings& settings,
                                                   const EndOfDayChoices& defaults, QWidget* parent);

} // namespace velmora
