/*
 * Lists the notification printer rows in a read-only grid and edits one row at a time in the
 * fields below. m_editRow is the row being edited or newly appended (-1 when none), and m_shownRow
 * is the row the fields display; showRow enables fields and buttons from these two. Each
 * successful save, a cancel and a delete end in reload, which re-reads the table, clears the edit
 * state and reselects a printer by id. Moving to another row, pressing Enter, leaving the window
 * or opening Options first writes, or asks about, a pending edit.
 */
#include "printing/ui/TfrmNPrinters.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"
#include "devices/DeviceConfig.h"
#include "devices/PortChoices.h"
#include "printing/ui/TfrmBillConfig.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {

} // namespace

TfrmNPrinters::TfrmNPrinters(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmNPrinters"));
    setWindowTitle(Translate(12110, QStringLiteral("Notification Printers")));
    m_model = new RowTableModel<NPrinterRow>(
        {{Translate(12111, QStringLiteral("Code")),
          [](const NPrinterRow& r) {
              // A row appended by add has id 0 and shows an empty code until it is saved.
              return QVariant(r.nprinterid ? QString::number(r.nprinterid) : QString());
          }},
         {Translate(12112, QStringLiteral("Logical Device Name")),
          [](const NPrinterRow& r) { return QVariant(r.ldn); }},
         {Translate(12113, QStringLiteral("Location")),
          [](const NPrinterRow& r) { return QVariant(r.locname); }}},
        this);
    m_grid = ReadOnlyView("grdNPrinters", m_model, this);
    // Enter in the list writes the edit, as it does in the fields.
    OnEnter(m_grid, [this] { save(); });

    m_connection = new QComboBox(this);
    m_connection->setObjectName(QStringLiteral("cmbConnection"));
    m_connection->addItems({Translate(12114, QStringLiteral("Windows Driver")),
                            Translate(12115, QStringLiteral("OPOS Driver"))});
    m_ldn = new QLineEdit(this);
    m_ldn->setObjectName(QStringLiteral("edtLdn"));
    m_choose = NamedButton(Translate(1477, QStringLiteral("Choose")), "btnChoose", this);
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("edtLocation"));
    ApplyColumnLength(m_db, QStringLiteral("NPrinter"), QStringLiteral("ldn"), m_ldn);
    ApplyColumnLength(m_db, QStringLiteral("NPrinter"), QStringLiteral("locname"), m_location);
    // The printers of the print system and the receipt printers of the device configuration.
    QList<QPair<QString, QString>> choices;
    for (const QString& name : PrinterChoices(AppDeviceConfig()))
        choices << qMakePair(name, name);
    OfferChoices(m_ldn, choices);

    auto* form = new QFormLayout;
    form->addRow(Translate(12116, QStringLiteral("Connect to printer using:")), m_connection);
    auto* ldnRow = new QHBoxLayout;
    ldnRow->addWidget(m_ldn);
    ldnRow->addWidget(m_choose);
    form->addRow(Translate(12117, QStringLiteral("Logical Device Name:")), ldnRow);
    form->addRow(Translate(12118, QStringLiteral("Location:")), m_location);

    m_add = NamedButton(Translate(12119, QStringLiteral("Add")), "btnAdd", this);
    m_edit = NamedButton(Translate(22, QStringLiteral("Edit")), "btnEdit", this);
    m_delete = NamedButton(Translate(1486, QStringLiteral("Delete")), "btnDelete", this);
    m_save = NamedButton(Translate(23, QStringLiteral("Save")), "btnSave", this);
    m_cancel = NamedButton(Translate(8660, QStringLiteral("Cancel")), "btnCancel", this);
    m_options = NamedButton(Translate(12120, QStringLiteral("Options...")), "btnOptions", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_save, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_options);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addLayout(form);
    lay->addLayout(buttons);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmNPrinters::rowChanged);
    connect(m_connection, &QComboBox::currentIndexChanged, this, &TfrmNPrinters::connectionChanged);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        // The Choose button triggers the list action attached to the field, found by the field's
        // object name plus "List"; when no such action exists, the click does nothing.
        if (QAction* list = m_ldn->findChild<QAction*>(m_ldn->objectName() + QStringLiteral("List")))
            list->trigger();
    });
    connect(m_add, &QPushButton::clicked, this, &TfrmNPrinters::add);
    connect(m_edit, &QPushButton::clicked, this, &TfrmNPrinters::edit);
    connect(m_delete, &QPushButton::clicked, this, &TfrmNPrinters::remove);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save()) AnnounceSaved(this);
    });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmNPrinters::cancel);
    connect(m_options, &QPushButton::clicked, this, &TfrmNPrinters::options);
    for (QLineEdit* e : {m_ldn, m_location})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (save()) AnnounceSaved(this);
        });
    // Escape drops the pending edit, including an added row that was never saved.
    CancelOnEscape(this, [this] { cancel(); });
    reload();
}

void TfrmNPrinters::reload(int selectId)
{
    QList<NPrinterRow> rows;
    // When reading fails, the error is shown and the grid keeps its old rows and edit state.
    if (!GuardDb(m_prompter, [&] { rows = ListNPrinters(m_db); })) return;
    // The edit state is cleared before showRow, so the fields come back disabled and Add is
    // enabled again.
    m_editRow = -1;
    m_model->setRows(rows);
    // Wide enough for the names and the captions ("Logical Device Name" is the longest).
    m_grid->resizeColumnsToContents();
    // selectId 0, or an id no longer listed, selects the first row; an empty list selects none,
    // -1.
    int row = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).nprinterid == selectId) row = i;
    showRow(row);
    setCurrentRow(row);
}

void TfrmNPrinters::setCurrentRow(int row)
{
    // A row of -1, or one out of range, clears the current index.
    m_grid->setCurrentIndex(m_model->hasRow(row) ? m_model->index(row, 0) : QModelIndex());
}

void TfrmNPrinters::showRow(int row)
{
    m_shownRow = row;
    const bool on = m_editRow >= 0;
    const bool any = m_model->hasRow(row);
    // The fields are editable only during an edit; Delete and Options stay available then, while
    // Add, and Edit, do not.
    for (QWidget* w : std::initializer_list<QWidget*>{m_connection, m_ldn, m_choose, m_location})
        w->setEnabled(on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_add->setEnabled(!on);
    m_edit->setEnabled(!on && any);
    m_delete->setEnabled(any);
    m_options->setEnabled(any);
    if (!any) {
        m_ldn->clear();
        m_location->clear();
        return;
    }
    const NPrinterRow& r = m_model->row(row);
    m_connection->setCurrentIndex(r.cntype == int(NPrinterConnection::Device) ? 1 : 0);
    m_ldn->setText(r.ldn);
    m_location->setText(r.locname);
    // Called directly because setCurrentIndex emits no signal when the index is already the same,
    // and the Choose button must still match the row.
    connectionChanged();
}

void TfrmNPrinters::connectionChanged()
{
    // Only a printer of the system is picked from the print system's list.
    m_choose->setVisible(m_connection->currentIndex() == int(NPrinterConnection::SystemPrinter));
}

NPrinterRow TfrmNPrinters::rowFromFields() const
{
    // Starting from the stored row keeps its id and any fields not shown here; a row that is not
    // in the model starts with id 0.
    NPrinterRow r = m_model->hasRow(m_editRow) ? m_model->row(m_editRow) : NPrinterRow{};
    r.cntype = m_connection->currentIndex() == 1 ? int(NPrinterConnection::Device)
                                                 : int(NPrinterConnection::SystemPrinter);
    r.ldn = m_ldn->text().trimmed();
    r.locname = m_location->text().trimmed();
    return r;
}

// Moving to another row while one is edited asks whether to write the edit, never drops it
// unasked.
void TfrmNPrinters::rowChanged(const QModelIndex& current)
{
    const int row = current.row();
    // Reselecting the row already shown does nothing; this also stops the calls from reload, add
    // and the restore below.
    if (row == m_shownRow) return;
    if (m_editRow < 0) {
        showRow(row);
        return;
    }
    // The id is taken before anything else because reload replaces the rows; 0, when moving to no
    // row, makes reload select the first.
    const int wanted = m_model->hasRow(row) ? m_model->row(row).nprinterid : 0;
    const bool keep = m_prompter.yesNo(
        windowTitle(), Translate(12121, QStringLiteral("Save the changes to this notification printer?")));
    // If the user answers yes and the save fails, the selection returns to the edited row and the
    // edit stays; answering no lets reload drop it.
    if (keep && !save()) {
        // Returning to the edited row fires rowChanged again, which stops at the first check
        // because that row is still the one shown.
        setCurrentRow(m_editRow);
        return;
    }
    reload(wanted);
}

void TfrmNPrinters::add()
{
    // Only one edit at a time.
    if (m_editRow >= 0) return;
    // The new row exists only in the model until save inserts it.
    m_editRow = m_model->append(NPrinterRow{});
    showRow(m_editRow);
    setCurrentRow(m_editRow);
    m_ldn->setFocus();
}

void TfrmNPrinters::edit()
{
    if (!m_model->hasRow(m_shownRow) || m_editRow >= 0) return;
    m_editRow = m_shownRow;
    showRow(m_editRow);
    m_ldn->setFocus();
}

bool TfrmNPrinters::save()
{
    // Nothing pending counts as success, so options and rowChanged carry on.
    if (m_editRow < 0) return true;
    NPrinterRow r = rowFromFields();
    const bool ok = GuardDb(m_prompter, [&] {
        // Id 0 marks an added row, which is inserted; its new id then lets reload select it.
        if (r.nprinterid == 0)
            r.nprinterid = InsertNPrinter(m_db, r);
        else
            UpdateNPrinter(m_db, r);
    });
    // On failure the fields and the edit stay as they are, so the user can correct and retry.
    if (!ok) return false;
    reload(r.nprinterid);
    return true;
}

void TfrmNPrinters::cancel()
{
    if (m_editRow < 0) return;
    // For an added row the id is 0, so reload selects the first row and the unsaved placeholder
    // disappears.
    reload(m_model->row(m_editRow).nprinterid);
}

void TfrmNPrinters::remove()
{
    const int row = m_shownRow;
    if (!m_model->hasRow(row)) return;
    const int id = m_model->row(row).nprinterid;
    QStringList users;
    // A row with id 0 exists only in the model, so it skips the database and is dropped by the
    // reload below.
    if (id != 0 && !GuardDb(m_prompter, [&] { users = DeleteNPrinter(m_db, id); })) return;
    // A non-empty list of category names stops here with the message and leaves the grid as it is.
    if (!users.isEmpty()) {
        m_prompter.error(
            Translate(41006, QStringLiteral("This printer prints the tickets of these categories: "
                                            "%1. Choose another printer for them first."))
                .arg(users.join(QStringLiteral(", "))));
        return;
    }
    const QList<NPrinterRow>& rows = m_model->rows();
    // Selects the printer after the removed row, or the one before it when it was last. When
    // neither exists, the default row's id 0 makes reload pick the first. For example, removing
    // row 1 of 3 selects the old row 2.
    reload(rows.value(row + 1, rows.value(row - 1)).nprinterid);
}

void TfrmNPrinters::options()
{
    // When nothing is being edited, the shown row becomes the edit, so the save below always runs
    // and gives an added row its id.
    if (m_editRow < 0) edit();
    if (!save()) return;
    // After the save's reload, m_shownRow is the row of the printer just saved.
    const int id = m_model->hasRow(m_shownRow) ? m_model->row(m_shownRow).nprinterid : 0;
    if (id == 0) return;
    // A non-zero id makes the bill configuration window work on this printer's template and
    // settings.
    TfrmBillConfig(id, m_db, this).exec();
}

void TfrmNPrinters::hideEvent(QHideEvent* e)
{
    // Leaving the window (or closing the program) writes the pending edit.
    if (!e->spontaneous() && m_editRow >= 0) save();
    QWidget::hideEvent(e);
}

} // namespace velmora
