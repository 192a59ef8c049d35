// "Shifts": the workers on the left, the selected worker's shifts on the right with their notes;
// Clock In and Clock Out for that worker.
#pragma once

#include "cash/Shifts.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QSplitter;
class QTableWidget;

namespace velmora {

class Clock;
class Prompter;

struct ShiftsWindowSetup
{
    int workerId = 0;        // the logged-in worker, selected first
    bool allWorkers = false; // the worker list is shown (else only the logged-in worker's shifts)
};

class TfrmShifts : public QWidget
{
    Q_OBJECT
public:
    // setup is read each time the window is shown (another worker may have logged on).
    TfrmShifts(Db& db, const Clock& clock, Prompter& prompter, std::function<ShiftsWindowSetup()> setup,
               QWidget* parent = nullptr);

    void ClockInClicked();
    void ClockOutClicked();
    int selectedWorker() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillWorkers();
    void fillShifts(int selectShift = 0);
    void noteEdited(int row);

    Db& m_db;
    const Clock& m_clock;
    Prompter& m_prompter;
    std::function<ShiftsWindowSetup()> m_setupOf;
    ShiftsWindowSetup m_setup;
    QTableWidget* m_workers;
    QTableWidget* m_shifts;
    QPushButton* m_clockOut;
    QList<ShiftRow> m_rows;
    bool m_filling = false;
};

} // namespace velmora
