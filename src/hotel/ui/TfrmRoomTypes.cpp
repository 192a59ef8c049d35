/*
 * Edits room types in a top grid and, on a second tab, the price schedule rows of the current
 * type. Two separate edit modes, m_typeEditing and m_schedEditing, control this. Selecting a row
 * makes showType or showSchedule copy it into the editors. Entering a mode snapshots the row into
 * m_type or m_sched, and saves work on that copy. While one mode is on, the grid, the record
 * buttons and the other tab are disabled, so only one record is edited at a time. Saves go through
 * TfrmDMHotel and then reselect the saved row by id. m_filling mutes the change handlers while
 * grids and editors are refilled.
 */
#include "hotel/ui/TfrmRoomTypes.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/HotelCodes.h"
#include "hotel/ui/HotelWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Every grid is display-only with whole-row single selection; editing happens in the separate
// editor widgets.
HotelGrid* readOnlyGrid(int columns, const QStringList& headers, const char* name, QWidget* parent)
{
    auto* g = new HotelGrid(0, columns, parent);
    g->setObjectName(QString::fromUtf8(name));
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// The row must already exist, so callers set the row count before filling.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QString priceCaption()
{
    return Translate(15048, QStringLiteral("Price per Day"));
}
} // namespace

// m_settings is read from the source here, which relies on m_settingsSource being declared before
// m_settings.
TfrmRoomTypes::TfrmRoomTypes(TfrmDMHotel& dm, std::function<TotalsSettings()> settings, Prompter& prompter,
                             QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settingsSource(std::move(settings)), m_settings(m_settingsSource()),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmRoomTypes"));
    setWindowTitle(Translate(15040, QStringLiteral("Room Types")));

    m_grid =
        readOnlyGrid(3,
                     {Translate(15041, QStringLiteral("Name")), Translate(15042, QStringLiteral("Persons")),
                      Translate(15043, QStringLiteral("Price"))},
                     "grdRoomTypes", this);
    m_buttons = MakeRecordButtons(this);
    auto* buttons = m_buttons.row;

    // General
    auto* general = new QWidget(this);
    m_name = new QLineEdit(general);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_persons = new QSpinBox(general);
    m_persons->setObjectName(QStringLiteral("spnPersons"));
    m_persons->setRange(0, 99);
    m_price = new QLineEdit(general);
    m_price->setObjectName(QStringLiteral("edtPrice"));
    m_period = new QComboBox(general);
    m_period->setObjectName(QStringLiteral("cmbChargePeriod"));
    // showType and saveRoomType treat combo index 1 as Daily and every other index as InCheckOut,
    // so the order of ChargePeriodNames must match.
    m_period->addItems(ChargePeriodNames());
    auto* taxes = new QGroupBox(Translate(15050, QStringLiteral("Taxes")), general);
    auto* taxLay = new QHBoxLayout(taxes);
    // There is one box per tax slot; their captions and visibility are set later by applySettings.
    for (int k = 0; k < TaxCount; ++k) {
        m_taxes[k] = new QCheckBox(taxes);
        m_taxes[k]->setObjectName(QStringLiteral("chkApplyTax%1").arg(k + 1));
        taxLay->addWidget(m_taxes[k]);
    }
    taxLay->addStretch();
    auto* form = new QFormLayout(general);
    form->addRow(Translate(15041, QStringLiteral("Name")), m_name);
    form->addRow(Translate(15047, QStringLiteral("Adult Persons")), m_persons);
    form->addRow(priceCaption(), m_price);
    form->addRow(Translate(15049, QStringLiteral("Charge Period")), m_period);
    form->addRow(taxes);

    // Price Schedule
    auto* schedule = new QWidget(this);
    m_schedGrid = readOnlyGrid(4,
                               {priceCaption(), Translate(15052, QStringLiteral("From Date")),
                                Translate(15053, QStringLiteral("To Date")),
                                Translate(15054, QStringLiteral("Days of Week"))},
                               "grdSchedules", schedule);
    m_schedAdd = NamedButton(Translate(15033, QStringLiteral("Add")), "btnSchedAdd", schedule);
    m_schedSave = NamedButton(Translate(15036, QStringLiteral("Save")), "btnSchedSave", schedule);
    m_schedDelete = NamedButton(Translate(15035, QStringLiteral("Delete")), "btnSchedDelete", schedule);
    m_schedPrice = new QLineEdit(schedule);
    m_schedPrice->setObjectName(QStringLiteral("edtSchedPrice"));
    m_from = new OptionalDateTime(Translate(15052, QStringLiteral("From Date")), QStringLiteral("dtFrom"),
                                  schedule);
    m_to =
        new OptionalDateTime(Translate(15053, QStringLiteral("To Date")), QStringLiteral("dtTo"), schedule);
    auto* days = new QHBoxLayout;
    // Shown Sunday first, as a calendar week; kept Monday first.
    for (int shown = 0; shown < 7; ++shown) {
        // Maps display position to storage index: shown 0 (Sunday) goes to i 6, and shown 1
        // (Monday) goes to i 0, so m_days stays Monday-first.
        const int i = (shown + 6) % 7;
        m_days[i] = new QCheckBox(WeekdayName(i), schedule);
        m_days[i]->setObjectName(QStringLiteral("chkDay%1").arg(i));
        days->addWidget(m_days[i]);
    }
    days->addStretch();
    auto* schedButtons = new QHBoxLayout;
    for (auto* b : {m_schedAdd, m_schedSave, m_schedDelete})
        schedButtons->addWidget(b);
    schedButtons->addStretch();
    auto* schedForm = new QFormLayout;
    schedForm->addRow(priceCaption(), m_schedPrice);
    schedForm->addRow(m_from);
    schedForm->addRow(m_to);
    schedForm->addRow(days);
    auto* schedLay = new QVBoxLayout(schedule);
    schedLay->addLayout(schedButtons);
    schedLay->addWidget(m_schedGrid, 1);
    schedLay->addLayout(schedForm);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsRoomType"));
    m_tabs->addTab(general, Translate(15044, QStringLiteral("General")));
    m_tabs->addTab(schedule, Translate(15045, QStringLiteral("Price Schedule")));

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(m_grid, 1);
    lay->addWidget(m_tabs, 2);

    // Limits the name editor to the length of the RoomType name column; a database error is
    // reported and construction continues.
    GuardDb(m_prompter, [&] {
        ApplyColumnLength(m_dm.db(), QStringLiteral("RoomType"), QStringLiteral("name"), m_name);
    });

    // reload's setCurrentCell would otherwise call showType halfway through a refill; reload calls
    // showType itself once it has finished.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling) showType();
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { setTypeEditing(true); });
    connect(m_buttons.add, &QPushButton::clicked, this, &TfrmRoomTypes::addType);
    // Does nothing without a row, and switches to General, because the schedule tab is disabled
    // while a type is being edited.
    connect(m_buttons.edit, &QPushButton::clicked, this, [this] {
        if (currentTypeRow() < 0) return;
        setTypeEditing(true);
        m_tabs->setCurrentIndex(0);
        m_name->setFocus();
    });
    connect(m_buttons.remove, &QPushButton::clicked, this, &TfrmRoomTypes::deleteType);
    connect(m_buttons.save, &QPushButton::clicked, this, [this] { saveRoomType(); });
    connect(m_schedGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling) showSchedule();
    });
    connect(m_schedAdd, &QPushButton::clicked, this, &TfrmRoomTypes::addSchedule);
    connect(m_schedSave, &QPushButton::clicked, this, [this] { saveSchedule(); });
    connect(m_schedDelete, &QPushButton::clicked, this, &TfrmRoomTypes::deleteSchedule);
    // textEdited fires only on typing, not on setText; the date editors and day boxes are kept
    // quiet during refills by m_filling and signal blockers instead.
    connect(m_schedPrice, &QLineEdit::textEdited, this, &TfrmRoomTypes::scheduleEdited);
    connect(m_from, &OptionalDateTime::edited, this, &TfrmRoomTypes::scheduleEdited);
    connect(m_to, &OptionalDateTime::edited, this, &TfrmRoomTypes::scheduleEdited);
    for (QCheckBox* d : m_days)
        connect(d, &QCheckBox::toggled, this, &TfrmRoomTypes::scheduleEdited);
    // Escape drops the edit in progress and rereads the row from the database.
    CancelOnEscape(this, [this] { cancel(); });
    setTabOrder(m_name, m_persons);
    setTabOrder(m_persons, m_price);
    setTabOrder(m_price, m_period);
    applySettings();
}

// A tax box shows only for a tax switched on, captioned with that tax's name.
void TfrmRoomTypes::applySettings()
{
    // The settings are read again so that changed tax names, enabled taxes or the money format
    // show up.
    m_settings = m_settingsSource();
    for (int k = 0; k < TaxCount; ++k) {
        m_taxes[k]->setText(m_settings.taxName[k]);
        m_taxes[k]->setVisible(m_settings.calcTax[k]);
    }
}

QString TfrmRoomTypes::moneyText(double x) const
{
    return FormatNumber(x, m_settings.money.currencyFormat);
}

int TfrmRoomTypes::currentTypeRow() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < m_types.size() ? r : -1;
}

int TfrmRoomTypes::currentSchedRow() const
{
    const int r = m_schedGrid->currentRow();
    return r >= 0 && r < m_schedules.size() ? r : -1;
}

void TfrmRoomTypes::reload(int selectTypeId)
{
    // On a database failure the list is emptied, so the grid shows no rows instead of old ones.
    if (!GuardDb(m_prompter, [&] { m_types = m_dm.RoomTypes(); })) m_types.clear();
    m_filling = true;
    m_grid->setRowCount(int(m_types.size()));
    int select = m_types.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_types.size(); ++i) {
        const RoomTypeRow& t = m_types.at(i);
        setRow(m_grid, i, {t.name, QString::number(t.personsadult), moneyText(t.priceday)});
        if (t.roomtypeid == selectTypeId) select = i;
    }
    // When selectTypeId is not found the first row is selected; when the list is empty no row is
    // selected.
    if (select >= 0) m_grid->setCurrentCell(select, 0);
    m_filling = false;
    // Leaves edit mode first, so showType shows the stored row and loads its schedules.
    setTypeEditing(false);
    showType();
}

void TfrmRoomTypes::showType()
{
    const int r = currentTypeRow();
    // While editing, the snapshot m_type is shown rather than the grid row; this is how a new
    // type, which has no grid row, is displayed.
    const RoomTypeRow t = m_typeEditing ? m_type : (r >= 0 ? m_types.at(r) : RoomTypeRow{});
    m_name->setText(t.name);
    m_persons->setValue(t.personsadult);
    // The price stays blank when nothing is selected, instead of showing a formatted zero.
    m_price->setText(r >= 0 || m_typeEditing ? moneyText(t.priceday) : QString());
    m_period->setCurrentIndex(t.rcperiodid == code(ChargePeriod::Daily) ? 1 : 0);
    for (int k = 0; k < TaxCount; ++k)
        m_taxes[k]->setChecked(t.applytax[k]);
    // Schedules follow the selected type only outside type editing.
    if (!m_typeEditing) reloadSchedules(0);
}

void TfrmRoomTypes::setTypeEditing(bool editing)
{
    // Snapshots the row only when entering the mode. addType sets m_typeEditing before calling
    // here, so its new record is not overwritten by the grid row.
    if (editing && !m_typeEditing) {
        const int r = currentTypeRow();
        // With no current row the call does nothing and editing stays off.
        if (r < 0) return;
        m_type = m_types.at(r);
    }
    m_typeEditing = editing;
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_persons, m_price, m_period})
        w->setEnabled(editing);
    for (QCheckBox* c : m_taxes)
        c->setEnabled(editing);
    const bool has = currentTypeRow() >= 0;
    m_grid->setEnabled(!editing && !m_schedEditing);
    m_buttons.add->setEnabled(!editing && !m_schedEditing);
    m_buttons.edit->setEnabled(!editing && !m_schedEditing && has);
    m_buttons.remove->setEnabled(!editing && !m_schedEditing && has);
    m_buttons.save->setEnabled(editing);
    // The schedule tab needs a selected type and no type edit in progress.
    m_tabs->setTabEnabled(1, !editing && has);
}

void TfrmRoomTypes::addType()
{
    if (isEditing()) return;
    m_type = TfrmDMHotel::NewRoomType(m_settings);
    m_typeEditing = true;
    setTypeEditing(true);
    showType();
    m_tabs->setCurrentIndex(0);
    m_name->setFocus();
}

bool TfrmRoomTypes::saveRoomType()
{
    if (!m_typeEditing) return true;
    // Checks run before any field is copied, so a refused save leaves m_type as it was and editing
    // continues.
    if (m_name->text().trimmed().isEmpty()) {
        m_prompter.error(Translate(15057, QStringLiteral("Enter the room type's name.")));
        m_name->setFocus();
        return false;
    }
    const ParsedNumber price = ParseNumber(m_price->text(), priceCaption(), MoneyRule());
    if (!price.ok) {
        m_prompter.error(price.error);
        m_price->setFocus();
        return false;
    }
    m_type.name = m_name->text();
    m_type.personsadult = m_persons->value();
    m_type.priceday = price.value;
    m_type.rcperiodid =
        m_period->currentIndex() == 1 ? code(ChargePeriod::Daily) : code(ChargePeriod::InCheckOut);
    for (int k = 0; k < TaxCount; ++k)
        m_type.applytax[k] = m_taxes[k]->isChecked();
    QList<RoomTypeRow> rows{m_type};
    // The row to reselect is read from rows.first().roomtypeid after SaveRoomTypes has run.
    if (!GuardDb(m_prompter, [&] { m_dm.SaveRoomTypes(rows, {}); })) return false;
    // Cleared before reload so that reload's showType shows the stored row rather than the
    // snapshot.
    m_typeEditing = false;
    reload(rows.first().roomtypeid);
    return true;
}

void TfrmRoomTypes::deleteType()
{
    const int r = currentTypeRow();
    if (r < 0 || isEditing()) return;
    const QString question =
        Translate(15055, QStringLiteral("Delete room type %1? Its price schedule is deleted with it."))
            .arg(m_types.at(r).name);
    if (!m_prompter.yesNo(windowTitle(), question)) return;
    QList<RoomTypeRow> none;
    // Picks the row below, or else the one above, or else 0; for example, deleting the last of
    // three rows selects the id at index 1.
    const int next =
        r + 1 < m_types.size() ? m_types.at(r + 1).roomtypeid : (r > 0 ? m_types.at(r - 1).roomtypeid : 0);
    if (GuardDb(m_prompter, [&] { m_dm.SaveRoomTypes(none, {m_types.at(r).roomtypeid}); })) reload(next);
}

void TfrmRoomTypes::reloadSchedules(int selectId)
{
    const int r = currentTypeRow();
    m_schedules.clear();
    // With no current type, or on a database failure, the list stays empty because it was cleared
    // above.
    if (r >= 0) GuardDb(m_prompter, [&] { m_schedules = m_dm.PriceSchedules(m_types.at(r).roomtypeid); });
    m_filling = true;
    m_schedGrid->setRowCount(int(m_schedules.size()));
    int select = m_schedules.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_schedules.size(); ++i) {
        const RoomSchedRow& s = m_schedules.at(i);
        setRow(m_schedGrid, i,
               {moneyText(s.priceday), HotelDateTimeText(s.fromdate), HotelDateTimeText(s.todate),
                s.daysrange()});
        if (s.roomschedid == selectId) select = i;
    }
    m_schedGrid->resizeColumnsToContents();
    if (select >= 0) m_schedGrid->setCurrentCell(select, 0);
    m_filling = false;
    setSchedEditing(false);
    showSchedule();
}

void TfrmRoomTypes::showSchedule()
{
    const int r = currentSchedRow();
    const RoomSchedRow s = m_schedEditing ? m_sched : (r >= 0 ? m_schedules.at(r) : RoomSchedRow{});
    // Mutes scheduleEdited while values are set, then restores the previous flag rather than
    // clearing it, so a caller's own filling state survives.
    const bool filling = std::exchange(m_filling, true);
    m_schedPrice->setText(r >= 0 || m_schedEditing ? moneyText(s.priceday) : QString());
    m_from->setValue(s.fromdate);
    m_to->setValue(s.todate);
    for (int i = 0; i < 7; ++i) {
        // Blocks each box's toggled signal while it is set from the row.
        const QSignalBlocker block(m_days[i]);
        m_days[i]->setChecked(s.days[i]);
    }
    m_filling = filling;
    // The editors are usable only for an existing row or a row being added.
    const bool editable = m_schedEditing || r >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_schedPrice, m_from, m_to})
        w->setEnabled(editable);
    for (QCheckBox* d : m_days)
        d->setEnabled(editable);
}

void TfrmRoomTypes::setSchedEditing(bool editing)
{
    m_schedEditing = editing;
    m_schedGrid->setEnabled(!editing);
    // Add needs a selected type to attach the new row to.
    m_schedAdd->setEnabled(!editing && currentTypeRow() >= 0);
    m_schedDelete->setEnabled(!editing && currentSchedRow() >= 0);
    m_schedSave->setEnabled(editing);
    m_grid->setEnabled(!editing && !m_typeEditing);
    m_buttons.add->setEnabled(!editing && !m_typeEditing);
    m_buttons.edit->setEnabled(!editing && !m_typeEditing && currentTypeRow() >= 0);
    m_buttons.remove->setEnabled(!editing && !m_typeEditing && currentTypeRow() >= 0);
    // The General tab is locked while a schedule row is edited.
    m_tabs->setTabEnabled(0, !editing);
}

// Any change to the schedule editors starts editing the current row.
void TfrmRoomTypes::scheduleEdited()
{
    // Ignores refills, and also edits made once editing has begun, so m_sched is taken only from
    // the row as it first stood.
    if (m_filling || m_schedEditing) return;
    const int r = currentSchedRow();
    if (r < 0) return;
    m_sched = m_schedules.at(r);
    setSchedEditing(true);
}

void TfrmRoomTypes::addSchedule()
{
    const int r = currentTypeRow();
    if (r < 0 || isEditing()) return;
    // The new row is seeded from the current type through NewPriceSchedule.
    m_sched = TfrmDMHotel::NewPriceSchedule(m_types.at(r));
    setSchedEditing(true);
    showSchedule();
    m_schedPrice->setFocus();
    m_schedPrice->selectAll();
}

bool TfrmRoomTypes::saveSchedule()
{
    if (!m_schedEditing) return true;
    const ParsedNumber price = ParseNumber(m_schedPrice->text(), priceCaption(), MoneyRule());
    if (!price.ok) {
        m_prompter.error(price.error);
        m_schedPrice->setFocus();
        return false;
    }
    m_sched.priceday = price.value;
    m_sched.fromdate = m_from->value();
    m_sched.todate = m_to->value();
    for (int i = 0; i < 7; ++i)
        m_sched.days[i] = m_days[i]->isChecked();
    QList<RoomSchedRow> rows{m_sched};
    if (!GuardDb(m_prompter, [&] { m_dm.SavePriceSchedules(rows, {}); })) return false;
    m_schedEditing = false;
    // Reselects the saved row by the id read back from rows after the save.
    reloadSchedules(rows.first().roomschedid);
    return true;
}

void TfrmRoomTypes::deleteSchedule()
{
    const int r = currentSchedRow();
    if (r < 0 || isEditing()) return;
    if (!m_prompter.yesNo(windowTitle(), Translate(15056, QStringLiteral("Delete this price schedule row?"))))
        return;
    QList<RoomSchedRow> none;
    if (GuardDb(m_prompter, [&] { m_dm.SavePriceSchedules(none, {m_schedules.at(r).roomschedid}); }))
        reloadSchedules(0);
}

void TfrmRoomTypes::cancel()
{
    // Only one mode can be on at a time, so the schedule edit is checked first; in both cases the
    // list is reread and the edited row reselected.
    if (m_schedEditing) {
        m_schedEditing = false;
        reloadSchedules(m_sched.roomschedid);
    } else if (m_typeEditing) {
        m_typeEditing = false;
        reload(m_type.roomtypeid);
    }
}

void TfrmRoomTypes::showEvent(QShowEvent* event)
{
    // Settings and lists are refreshed only when nothing is being edited, so returning to the
    // window keeps the edit in progress.
    if (!isEditing()) applySettings();
    // Keeps the current type selected across the reload.
    if (!isEditing()) reload(currentTypeRow() >= 0 ? m_types.at(currentTypeRow()).roomtypeid : 0);
    QWidget::showEvent(event);
}

void TfrmRoomTypes::hideEvent(QHideEvent* event)
{
    // If a save is refused the window still hides with editing on, and showEvent then skips the
    // reload, so the edit is still there when the window returns.
    if (m_schedEditing) saveSchedule();
    if (m_typeEditing) saveRoomType();
    QWidget::hideEvent(event);
}

} // namespace velmora
