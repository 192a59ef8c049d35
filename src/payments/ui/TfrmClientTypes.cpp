/*
 * Keeps the ClientType rows in a list beside a Name, Code and Calculate Commission form. reload is
 * the one refresh path: it reads every row, refills the list with its signals blocked, picks a row
 * by key, leaves edit mode and fills the form. m_isEditing is the shared switch: setEditing sets
 * the widgets to match it, and showCurrent, saveClicked and cancelClicked check it first. New
 * starts m_editing from an empty row and Edit from the selected one; Save stores m_editing and
 * reloads on the returned key, while Cancel reloads on m_editing's key.
 */
#include "payments/ui/TfrmClientTypes.h"

#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmClientTypes::TfrmClientTypes(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmClientTypes"));
    setWindowTitle(Translate(11160, QStringLiteral("Client Types")));
    auto* top = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstClientTypes"));
    top->addWidget(m_list, 1);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_calccom = new QCheckBox(Translate(11161, QStringLiteral("Calculate Commission")), this);
    m_calccom->setObjectName(QStringLiteral("chkCalcCom"));
    form->addRow(Translate(11162, QStringLiteral("Name:")), m_name);
    form->addRow(Translate(11163, QStringLiteral("Code:")), m_code);
    form->addRow(QString(), m_calccom);
    right->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_new = NamedButton(Translate(11061, QStringLiteral("&New")), "btnNew", this);
    m_edit = NamedButton(Translate(11062, QStringLiteral("&Edit")), "btnEdit", this);
    m_save = NamedButton(Translate(11063, QStringLiteral("&Save")), "btnSave", this);
    m_cancel = NamedButton(Translate(8662, QStringLiteral("Cancel")), "btnCancel", this);
    m_delete = NamedButton(Translate(11064, QStringLiteral("&Delete")), "btnDelete", this);
    for (auto* b : {m_new, m_edit, m_save, m_cancel, m_delete})
        buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    top->addLayout(right, 2);
    m_edit->setShortcut(QKeySequence(Qt::Key_F2));
    m_save->setShortcut(QKeySequence::Save);

    // The edits get the maximum lengths of CLIENTTYPE's name and code columns; GuardDb's result is
    // ignored here, unlike in saveClicked.
    GuardDb(m_prompter, [&] {
        ApplyColumnLengths(m_db, QStringLiteral("CLIENTTYPE"),
                           {{QStringLiteral("name"), m_name}, {QStringLiteral("code"), m_code}});
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &TfrmClientTypes::showCurrent);
    connect(m_new, &QPushButton::clicked, this, &TfrmClientTypes::newClicked);
    connect(m_edit, &QPushButton::clicked, this, &TfrmClientTypes::editClicked);
    connect(m_save, &QPushButton::clicked, this, &TfrmClientTypes::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmClientTypes::cancelClicked);
    connect(m_delete, &QPushButton::clicked, this, &TfrmClientTypes::deleteClicked);
    // Escape goes to cancelClicked, which returns at once unless a row is being edited.
    CancelOnEscape(this, [this] { cancelClicked(); });
    // With selectId 0 the first row ends up selected, unless a loaded row has clienttypeid 0.
    reload(0);
}

void TfrmClientTypes::reload(int selectId)
{
    GuardDb(m_prompter, [&] { m_rows = LoadClientTypes(m_db); });
    // clear and setCurrentRow would otherwise emit currentRowChanged into showCurrent mid-refill;
    // showCurrent is called once at the end instead.
    const QSignalBlocker block(m_list);
    m_list->clear();
    // Example: rows with keys 4, 7, 9 and selectId 7 select row 1; selectId 5 keeps row 0; no rows
    // give -1, leaving nothing current and the form empty.
    int select = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_list->addItem(m_rows.at(i).name);
        if (m_rows.at(i).clienttypeid == selectId) select = i;
    }
    m_list->setCurrentRow(select);
    // Must come before showCurrent, which does nothing while m_isEditing is set; it also refreshes
    // Edit and Delete, which need a non-empty m_rows.
    setEditing(false);
    showCurrent();
}

void TfrmClientTypes::showCurrent()
{
    // While editing, the form holds unsaved input that a row change must not overwrite; the list
    // is disabled then.
    if (m_isEditing) return;
    const int r = m_list->currentRow();
    // A current row of -1 or past m_rows shows a default ClientTypeRow, clearing the form.
    const ClientTypeRow row = r >= 0 && r < m_rows.size() ? m_rows.at(r) : ClientTypeRow{};
    m_name->setText(row.name);
    m_code->setText(row.code);
    m_calccom->setChecked(row.calccom);
}

void TfrmClientTypes::setEditing(bool editing)
{
    m_isEditing = editing;
    m_name->setReadOnly(!editing);
    m_code->setReadOnly(!editing);
    m_calccom->setEnabled(editing);
    m_list->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_new->setEnabled(!editing);
    m_edit->setEnabled(!editing && !m_rows.isEmpty());
    m_delete->setEnabled(!editing && !m_rows.isEmpty());
}

void TfrmClientTypes::newClicked()
{
    // A default row is the start of a new type; its key is what SaveClientType receives and what
    // cancelClicked reloads on.
    m_editing = ClientTypeRow{};
    setEditing(true);
    m_name->clear();
    m_code->clear();
    m_calccom->setChecked(false);
    m_name->setFocus();
}

void TfrmClientTypes::editClicked()
{
    const int r = m_list->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    // The selected row, key included, is copied so saveClicked stores it and cancelClicked returns
    // to it.
    m_editing = m_rows.at(r);
    setEditing(true);
    m_name->setFocus();
}

void TfrmClientTypes::saveClicked()
{
    if (!m_isEditing) return;
    m_editing.name = m_name->text().trimmed();
    m_editing.code = m_code->text().trimmed();
    m_editing.calccom = m_calccom->isChecked();
    if (m_editing.name.isEmpty()) {
        m_prompter.error(Translate(11164, QStringLiteral("Enter the name of the client type.")));
        m_name->setFocus();
        return;
    }
    // The second map gives the labels for CheckColumnLengths' message; an empty result means both
    // values fit, anything else is shown as the error.
    QString tooLong;
    GuardDb(m_prompter, [&] {
        tooLong = CheckColumnLengths(
            m_db, QStringLiteral("CLIENTTYPE"),
            {{QStringLiteral("name"), m_editing.name}, {QStringLiteral("code"), m_editing.code}},
            {{QStringLiteral("name"), Translate(11162, QStringLiteral("Name:"))},
             {QStringLiteral("code"), Translate(11163, QStringLiteral("Code:"))}});
    });
    if (!tooLong.isEmpty()) {
        m_prompter.error(tooLong);
        return;
    }
    // m_isEditing is cleared inside the guarded block, before reload, so reload's showCurrent
    // fills the form from the saved rows; when GuardDb returns false no saved notice appears.
    const bool saved = GuardDb(m_prompter, [&] {
        const int id = SaveClientType(m_db, m_editing);
        m_isEditing = false;
        reload(id);
    });
    if (saved) AnnounceSaved(this);
}

void TfrmClientTypes::cancelClicked()
{
    if (!m_isEditing) return;
    // Cleared first so reload's showCurrent refreshes the form; reloading on m_editing's key
    // reselects the edited row, or for a new type falls back as reload does for an unknown key.
    m_isEditing = false;
    reload(m_editing.clienttypeid);
}

void TfrmClientTypes::deleteClicked()
{
    const int r = m_list->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    const ClientTypeRow row = m_rows.at(r);
    if (!m_prompter.yesNo(Translate(9051, QStringLiteral("Confirmation")),
                          Translate(11165, QStringLiteral("Are you sure you want to delete")) +
                              QStringLiteral(" ") + row.name + QStringLiteral("?")))
        return;
    GuardDb(m_prompter, [&] {
        DeleteClientType(m_db, row.clienttypeid);
        // After deleting, reload(0) selects the first remaining row, or none when the list is
        // empty.
        reload(0);
    });
}

} // namespace velmora
