/*
 * Lists workers and, for the selected worker, their shifts, with Clock In, Clock Out and an
 * editable note column. The setup function runs at construction and again on every show. It
 * decides whether the worker list is shown or the window is tied to the logged-in worker.
 * fillWorkers reloads the worker grid and then fillShifts. fillShifts reloads m_rows, the cached
 * shift rows that the shift grid mirrors row for row and that Clock Out and note saving read.
 * m_filling marks the window's own writes to the grid, so those writes are not taken as note
 * edits. Each database call goes through GuardDb, and a reload or save stops when GuardDb returns
 * false.
 */
#include "cash/ui/TfrmShifts.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "settings/ui/FormPlacementUi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Every cell except a shift's note is built here, so only notes can be edited.
QTableWidgetItem* readOnly(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// An invalid time, such as the finish of an open shift, shows as blank.
QString timeText(const QDateTime& t)
{
    return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString();
}

// Columns before this one are resized to their contents; the note column stretches.
constexpr int kNoteColumn = 3;
constexpr int kNotesLength = 250; // WShift.notes
} // namespace

TfrmShifts::TfrmShifts(Db& db, const Clock& clock, Prompter& prompter,
                       std::function<ShiftsWindowSetup()> setup, QWidget* parent)
    : QWidget(parent), m_db(db), m_clock(clock), m_prompter(prompter), m_setupOf(std::move(setup)),
      m_setup(m_setupOf ? m_setupOf() : ShiftsWindowSetup())
{
    setObjectName(QStringLiteral("frmShifts"));
    setWindowTitle(Translate(18570, QStringLiteral("Shifts")));
    m_workers = new QTableWidget(0, 4, this);
    m_workers->setObjectName(QStringLiteral("grdWorkers"));
    m_workers->setHorizontalHeaderLabels(
        {Translate(18571, QStringLiteral("Code")), Translate(18572, QStringLiteral("First name")),
         Translate(18573, QStringLiteral("Last name")), Translate(18574, QStringLiteral("Login"))});
    m_shifts = new QTableWidget(0, 4, this);
    m_shifts->setObjectName(QStringLiteral("grdShifts"));
    m_shifts->setHorizontalHeaderLabels(
        {Translate(18571, QStringLiteral("Code")), Translate(18575, QStringLiteral("Start time")),
         Translate(18576, QStringLiteral("Finish time")), Translate(18577, QStringLiteral("Note"))});
    for (QTableWidget* g : {m_workers, m_shifts}) {
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    m_workers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_shifts->horizontalHeader()->setSectionResizeMode(kNoteColumn, QHeaderView::Stretch);
    // Without SelectedClicked, a single click selects a row instead of starting an edit.
    m_shifts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);

    auto* clockIn = new QPushButton(Translate(18523, QStringLiteral("Clock In")), this);
    clockIn->setObjectName(QStringLiteral("btnClockIn"));
    clockIn->setShortcut(QKeySequence(Qt::Key_F2));
    m_clockOut = new QPushButton(Translate(18525, QStringLiteral("Clock Out")), this);
    m_clockOut->setObjectName(QStringLiteral("btnClockOut"));
    m_clockOut->setShortcut(QKeySequence(Qt::Key_F3));
    connect(clockIn, &QPushButton::clicked, this, &TfrmShifts::ClockInClicked);
    connect(m_clockOut, &QPushButton::clicked, this, &TfrmShifts::ClockOutClicked);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clockIn);
    buttons->addWidget(m_clockOut);
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(m_shifts, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_workers);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({360, 640});
    splitter->setObjectName(QStringLiteral("splWorkers"));
    KeepPaneSize(splitter, QStringLiteral("Shifts"), QStringLiteral("Workers_Height"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    // Without allWorkers, the list is hidden and selectedWorker returns the logged-in worker.
    m_workers->setVisible(m_setup.allWorkers);

    connect(m_workers, &QTableWidget::itemSelectionChanged, this, [this] { fillShifts(); });
    connect(m_shifts, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = m_shifts->currentRow();
        // Clock Out is enabled only for a selected shift that has no finish time. The bounds check
        // covers a current row with no matching m_rows entry.
        m_clockOut->setEnabled(row >= 0 && row < m_rows.size() && !m_rows.at(row).edate.isValid());
    });
    connect(m_shifts, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only the note column is saved. m_filling suppresses the changes made by fillShifts and
        // by the rollback in noteEdited.
        if (!m_filling && item->column() == kNoteColumn) noteEdited(item->row());
    });
    setTabOrder(m_workers, clockIn);
    setTabOrder(clockIn, m_clockOut);
    setTabOrder(m_clockOut, m_shifts);
}

void TfrmShifts::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_setupOf) {
        const int before = m_setup.workerId;
        m_setup = m_setupOf();
        m_workers->setVisible(m_setup.allWorkers);
        // When a different worker is logged in, the worker grid is emptied. selectedWorker then
        // returns 0, so fillWorkers selects the new worker instead of keeping the previous
        // worker's row.
        if (before != m_setup.workerId) m_workers->setRowCount(0);
    }
    fillWorkers();
}

int TfrmShifts::selectedWorker() const
{
    if (!m_setup.allWorkers) return m_setup.workerId;
    const int row = m_workers->currentRow();
    // The worker id is kept in the UserRole of the code cell. When no row is current, the result
    // is 0.
    return row < 0 ? 0 : m_workers->item(row, 0)->data(Qt::UserRole).toInt();
}

void TfrmShifts::fillWorkers()
{
    if (!m_setup.allWorkers) return fillShifts();
    // The current selection survives a reload and falls back to the logged-in worker. If neither
    // is in the list, the first row is selected.
    const int keep = selectedWorker() > 0 ? selectedWorker() : m_setup.workerId;
    QList<ShiftWorker> workers;
    // If loading fails, the grid keeps its old rows and the shifts are not reloaded.
    if (!GuardDb(m_prompter, [&] { workers = ShiftWorkers(m_db); })) return;
    m_filling = true;
    m_workers->setRowCount(int(workers.size()));
    int select = 0;
    for (int row = 0; row < workers.size(); ++row) {
        const ShiftWorker& w = workers.at(row);
        auto* code = readOnly(QString::number(w.workerid));
        code->setData(Qt::UserRole, w.workerid);
        m_workers->setItem(row, 0, code);
        m_workers->setItem(row, 1, readOnly(w.fname));
        m_workers->setItem(row, 2, readOnly(w.lname));
        m_workers->setItem(row, 3, readOnly(w.login));
        if (w.workerid == keep) select = row;
    }
    m_filling = false;
    m_workers->resizeColumnsToContents();
    // When selectRow changes the selection, it already calls fillShifts through
    // itemSelectionChanged. The call below also covers an empty list and a selection that did not
    // change.
    if (!workers.isEmpty()) m_workers->selectRow(select);
    fillShifts();
}

void TfrmShifts::fillShifts(int selectShift)
{
    const int worker = selectedWorker();
    m_rows.clear();
    // With no worker (id 0), the shift grid is just emptied, without any database call.
    if (worker > 0 && !GuardDb(m_prompter, [&] { m_rows = WorkerShifts(m_db, worker); })) return;
    m_filling = true;
    m_shifts->setRowCount(int(m_rows.size()));
    int select = 0;
    for (int row = 0; row < m_rows.size(); ++row) {
        const ShiftRow& s = m_rows.at(row);
        m_shifts->setItem(row, 0, readOnly(QString::number(s.wshiftid)));
        m_shifts->setItem(row, 1, readOnly(timeText(s.sdate)));
        m_shifts->setItem(row, 2, readOnly(timeText(s.edate)));
        m_shifts->setItem(row, kNoteColumn, new QTableWidgetItem(s.notes));
        // A selectShift of 0, or an id not in the list, leaves the first row selected.
        if (s.wshiftid == selectShift) select = row;
    }
    m_filling = false;
    if (!m_rows.isEmpty()) m_shifts->selectRow(select);
    // For example, after shift 42 is clocked out, fillShifts(42) selects it again and, since it
    // now has a finish time, disables Clock Out.
    m_clockOut->setEnabled(!m_rows.isEmpty() && !m_rows.at(select).edate.isValid());
    for (int column = 0; column < kNoteColumn; ++column)
        m_shifts->resizeColumnToContents(column);
}

void TfrmShifts::ClockInClicked()
{
    const int worker = selectedWorker();
    if (worker <= 0) return;
    int open = 0;
    std::optional<int> shift;
    // ClockIn can report an open shift through open. The reload selects the new shift or, when
    // none was made, the open one (the first row if open stays 0).
    if (!GuardDb(m_prompter, [&] { shift = ClockIn(m_db, worker, m_clock, m_prompter, &open); })) return;
    fillShifts(shift ? *shift : open);
}

void TfrmShifts::ClockOutClicked()
{
    const int row = m_shifts->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    const int shift = m_rows.at(row).wshiftid;
    // The reload happens only after a successful ClockOut, and the same shift stays selected.
    if (GuardDb(m_prompter, [&] { ClockOut(m_db, shift, m_clock); })) fillShifts(shift);
}

void TfrmShifts::noteEdited(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    QTableWidgetItem* item = m_shifts->item(row, kNoteColumn);
    const QString notes = item->text();
    // A note that is too long is refused: the cached note is written back under m_filling, so the
    // restore does not count as another edit.
    if (notes.size() > kNotesLength) {
        m_prompter.error(
            Translate(18552, QStringLiteral("The notes may hold at most %1 characters.")).arg(kNotesLength));
        m_filling = true;
        item->setText(m_rows.at(row).notes);
        m_filling = false;
        return;
    }
    const int shift = m_rows.at(row).wshiftid;
    // The cache takes the new note only after the save succeeds.
    if (GuardDb(m_prompter, [&] { SaveShiftNote(m_db, shift, notes); })) m_rows[row].notes = notes;
}

} // namespace velmora
