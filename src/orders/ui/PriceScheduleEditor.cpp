/*
 * Edits an owner's price schedule rows, which a RowTableModel holds in memory, through a form
 * showing the grid's current row. showCurrent copies that row into the fields with m_showing set,
 * so the widgets' own change signals are not taken as edits. When a field finishes editing,
 * fieldEdited copies the form back into the row through readFields. Deleted rows that have an id
 * collect in m_deleted. The owner loads rows with setRows, listens to edited and saveRequested,
 * and calls takeRows, which checks the current row's fields before handing over all rows and the
 * deleted ids.
 */
#include "orders/ui/PriceScheduleEditor.h"

#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Translation.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {
// A date field shows its lowest date as empty: no date set.
const QDate kNoDate(1900, 1, 1);

QString priceCaption()
{
    return Translate(7020, QStringLiteral("Price"));
}

// An invalid time shows as empty text, which parseTime reads back as QTime().
QString timeText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// "17", "17:30" or "17:30:15"; an empty text is no time.
std::optional<QTime> parseTime(const QString& text)
{
    const QString t = text.trimmed();
    // Empty text gives an invalid QTime, meaning no time; nullopt is kept for text that cannot be
    // read.
    if (t.isEmpty()) return QTime();
    // The formats are tried in order and the first valid parse wins: "17:30" fits H:mm, "17" fits
    // H and "17.30" fits only H.mm, while "25:00" fits none and gives nullopt.
    for (const char* f : {"H:mm", "H:mm:ss", "H", "H.mm"}) {
        const QTime v = QTime::fromString(t, QString::fromLatin1(f));
        if (v.isValid()) return v;
    }
    return std::nullopt;
}

// The minimum date equals kNoDate and the special text is a space, so the field shows blank at its
// minimum; it starts there, meaning no date set.
QDateEdit* dateField(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(kNoDate);
    return d;
}
} // namespace

PriceScheduleEditor::PriceScheduleEditor(Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_prompter(prompter)
{
    using Model = RowTableModel<ScheduleRow>;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_model = new Model(
        {{priceCaption(), [](const ScheduleRow& r) { return QVariant(FormatMoney(r.price)); }, {}, right},
         {Translate(13310, QStringLiteral("From Date")),
          [](const ScheduleRow& r) {
              return QVariant(QLocale().toString(r.fromdate, QLocale::ShortFormat));
          }},
         {Translate(13311, QStringLiteral("To Date")),
          [](const ScheduleRow& r) { return QVariant(QLocale().toString(r.todate, QLocale::ShortFormat)); }},
         {Translate(13312, QStringLiteral("From Time")),
          [](const ScheduleRow& r) { return QVariant(timeText(r.fromtime)); }},
         {Translate(13313, QStringLiteral("To Time")),
          [](const ScheduleRow& r) { return QVariant(timeText(r.totime)); }},
         {Translate(13314, QStringLiteral("Days of Week")),
          [](const ScheduleRow& r) { return QVariant(DaysRange(r)); }}},
        this);

    m_use = new QCheckBox(Translate(13315, QStringLiteral("Use Price Schedule")), this);
    m_use->setObjectName(QStringLiteral("cbUsePriceSched"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdPriceSchedule"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only chooses a row; all editing goes through the fields below it.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();

    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("edSchedPrice"));
    m_fromDate = dateField(this, "edFromDate");
    m_toDate = dateField(this, "edToDate");
    m_fromTime = new QLineEdit(this);
    m_fromTime->setObjectName(QStringLiteral("edFromTime"));
    m_toTime = new QLineEdit(this);
    m_toTime->setObjectName(QStringLiteral("edToTime"));
    for (QLineEdit* t : {m_fromTime, m_toTime})
        t->setPlaceholderText(Translate(13316, QStringLiteral("hh:mm")));

    auto* form = new QFormLayout;
    form->addRow(priceCaption() + QLatin1Char(':'), m_price);
    form->addRow(Translate(13310, QStringLiteral("From Date")) + QLatin1Char(':'), m_fromDate);
    form->addRow(Translate(13311, QStringLiteral("To Date")) + QLatin1Char(':'), m_toDate);
    form->addRow(Translate(13312, QStringLiteral("From Time")) + QLatin1Char(':'), m_fromTime);
    form->addRow(Translate(13313, QStringLiteral("To Time")) + QLatin1Char(':'), m_toTime);
    auto* days = new QVBoxLayout;
    // Shown Sunday to Saturday, kept Monday to Sunday.
    static const char* const names[] = {"cbMonday", "cbTuesday",  "cbWednesday", "cbThursday",
                                        "cbFriday", "cbSaturday", "cbSunday"};
    // ScheduleDayName gets d + 1, so index 0 pairs with day 1 of row.days.
    for (int d = 0; d < 7; ++d) {
        m_days[size_t(d)] = new QCheckBox(ScheduleDayName(d + 1), this);
        m_days[size_t(d)]->setObjectName(QString::fromLatin1(names[d]));
    }
    days->addWidget(m_days[6]);
    for (int d = 0; d < 6; ++d)
        days->addWidget(m_days[size_t(d)]);

    m_add = new QPushButton(Translate(13004, QStringLiteral("Add")), this);
    m_add->setObjectName(QStringLiteral("btSchedAdd"));
    m_delete = new QPushButton(Translate(1486, QStringLiteral("Delete")), this);
    m_delete->setObjectName(QStringLiteral("btSchedDelete"));
    m_save = new QPushButton(Translate(23, QStringLiteral("Save")), this);
    m_save->setObjectName(QStringLiteral("btSchedSave"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_save);
    buttons->addStretch();

    auto* fields = new QHBoxLayout;
    fields->addLayout(form);
    fields->addLayout(days);
    fields->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_use);
    lay->addWidget(m_grid, 1);
    lay->addLayout(fields);
    lay->addLayout(buttons);

    // Toggles made while rows are being shown are ignored, so loading an owner does not mark it
    // changed.
    connect(m_use, &QCheckBox::toggled, this, [this] {
        if (m_showing) return;
        m_changed = true;
        emit edited();
    });
    // A change of row refreshes the fields; the fields go back into the row only through
    // fieldEdited, on editingFinished, dateChanged or toggled.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PriceScheduleEditor::showCurrent);
    for (QLineEdit* e : {m_price, m_fromTime, m_toTime})
        connect(e, &QLineEdit::editingFinished, this, &PriceScheduleEditor::fieldEdited);
    for (QDateEdit* e : {m_fromDate, m_toDate})
        connect(e, &QDateEdit::dateChanged, this, &PriceScheduleEditor::fieldEdited);
    for (QCheckBox* c : m_days)
        connect(c, &QCheckBox::toggled, this, &PriceScheduleEditor::fieldEdited);
    connect(m_add, &QPushButton::clicked, this, &PriceScheduleEditor::addRow);
    connect(m_delete, &QPushButton::clicked, this, &PriceScheduleEditor::deleteRow);
    connect(m_save, &QPushButton::clicked, this, &PriceScheduleEditor::saveRequested);
    // No row is current yet, so the fields start empty and disabled.
    showCurrent();
}

// Gives -1 when nothing is current or the index lies outside the model's rows.
int PriceScheduleEditor::current() const
{
    const int r = m_grid->currentIndex().row();
    return m_model->hasRow(r) ? r : -1;
}

void PriceScheduleEditor::setRows(const QList<ScheduleRow>& rows, bool usePriceSchedule)
{
    // m_showing covers the check box and model updates so their signals are not counted; m_changed
    // and m_deleted are reset only after them.
    m_showing = true;
    m_use->setChecked(usePriceSchedule);
    m_model->setRows(rows);
    m_deleted.clear();
    m_changed = false;
    m_showing = false;
    // showCurrent runs again because setCurrentIndex emits nothing when row 0 is already current,
    // and an empty list sets no index at all.
    if (!rows.isEmpty()) m_grid->setCurrentIndex(m_model->index(0, 0));
    showCurrent();
}

void PriceScheduleEditor::setEnabledForOwner(bool hasOwner)
{
    setEnabled(hasOwner);
}

bool PriceScheduleEditor::usePriceSchedule() const
{
    return m_use->isChecked();
}

void PriceScheduleEditor::showCurrent()
{
    const int r = current();
    m_showing = true;
    // With no current row, a default ScheduleRow fills the fields, but the price stays blank
    // instead of showing its default.
    const ScheduleRow row = r >= 0 ? m_model->row(r) : ScheduleRow{};
    QLocale locale; // the price as it is typed back: no thousands separators
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Two decimals without group separators, so the text parses back as typed: 1234.5 shows as
    // 1234.50, not 1,234.50.
    m_price->setText(r >= 0 ? locale.toString(row.price, 'f', 2) : QString());
    // An unset date goes back to kNoDate, which the field shows blank.
    m_fromDate->setDate(row.fromdate.isValid() ? row.fromdate : kNoDate);
    m_toDate->setDate(row.todate.isValid() ? row.todate : kNoDate);
    m_fromTime->setText(timeText(row.fromtime));
    m_toTime->setText(timeText(row.totime));
    for (int d = 0; d < 7; ++d)
        m_days[size_t(d)]->setChecked(r >= 0 && row.days[size_t(d)]);
    for (QWidget* w : std::initializer_list<QWidget*>{m_price, m_fromDate, m_toDate, m_fromTime, m_toTime})
        w->setEnabled(r >= 0);
    for (QCheckBox* c : m_days)
        c->setEnabled(r >= 0);
    m_delete->setEnabled(r >= 0);
    m_showing = false;
}

bool PriceScheduleEditor::readFields(ScheduleRow& row, bool showError)
{
    // The price is checked first, so when both the price and a time are bad only the price's error
    // is given.
    const ParsedNumber price = ParseNumber(m_price->text(), priceCaption(), MoneyRule());
    const std::optional<QTime> from = parseTime(m_fromTime->text());
    const std::optional<QTime> to = parseTime(m_toTime->text());
    QString refusal;
    if (!price.ok)
        refusal = price.error;
    else if (!from || !to)
        refusal = Translate(
            13317, QStringLiteral("Please enter a time of day as hours and minutes, for example 17:30."));
    if (!refusal.isEmpty()) {
        if (showError) m_prompter.error(refusal);
        return false;
    }
    row.price = price.value;
    row.fromtime = *from;
    row.totime = *to;
    // A field at kNoDate is stored as a null QDate, the reverse of what showCurrent does.
    row.fromdate = m_fromDate->date() == kNoDate ? QDate() : m_fromDate->date();
    row.todate = m_toDate->date() == kNoDate ? QDate() : m_toDate->date();
    for (int d = 0; d < 7; ++d)
        row.days[size_t(d)] = m_days[size_t(d)]->isChecked();
    return true;
}

void PriceScheduleEditor::fieldEdited()
{
    const int r = current();
    // Updates made by showCurrent itself arrive with m_showing set and are dropped.
    if (m_showing || r < 0) return;
    ScheduleRow row = m_model->row(r);
    if (!readFields(row, false)) return; // the text stays for the user to put right; Save names it
    m_model->update(r, [&](ScheduleRow& target) { target = row; });
    m_changed = true;
    emit edited();
}

void PriceScheduleEditor::addRow()
{
    // The new row is built from the owner's price (0 until setOwnerPrice is called); making it
    // current fills the fields, and the price is then selected for typing.
    const int r = m_model->append(NewScheduleRow(m_ownerPrice));
    m_grid->setCurrentIndex(m_model->index(r, 0));
    m_changed = true;
    emit edited();
    m_price->setFocus();
    m_price->selectAll();
}

void PriceScheduleEditor::deleteRow()
{
    const int r = current();
    if (r < 0) return;
    // Only rows with a positive id are listed for deletion; any other row is just dropped from the
    // model.
    if (m_model->row(r).id > 0) m_deleted << m_model->row(r).id;
    m_model->remove(r);
    m_changed = true;
    emit edited();
    // After the removal the current index may point to another row or to none, and showCurrent
    // refreshes the form for whichever it is.
    showCurrent();
}

bool PriceScheduleEditor::takeRows(QList<ScheduleRow>& rows, QList<int>& deleted)
{
    // Only the current row is read again, this time with errors shown, because fieldEdited refuses
    // bad text silently; on failure focus goes to the price field.
    const int r = current();
    if (r >= 0) {
        ScheduleRow row = m_model->row(r);
        if (!readFields(row, true)) {
            m_price->setFocus();
            return false;
        }
        m_model->update(r, [&](ScheduleRow& target) { target = row; });
    }
    rows = m_model->rows();
    // The deleted ids are those gathered since the last setRows.
    deleted = m_deleted;
    return true;
}

} // namespace velmora
