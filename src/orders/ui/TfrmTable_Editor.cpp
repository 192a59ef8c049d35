/*
 * Edits one table code: a tableid greater than zero renames that table, anything else adds a new
 * one. OK stays disabled while the trimmed field is empty. okClicked calls RenameTable or AddTable
 * inside GuardDb, stores a new table's id for tableId(), and sets m_refresh so the caller knows
 * how to refresh its list. A code already in use keeps the dialog open with the field focused.
 */
#include "orders/ui/TfrmTable_Editor.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "orders/RestaurantTables.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

TfrmTable_Editor::TfrmTable_Editor(Db& db, Prompter& prompter, int tableid, const QString& code,
                                   QWidget* parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_tableid(tableid), m_code(code)
{
    setObjectName(QStringLiteral("frmTable_Editor"));
    setWindowTitle(tableid > 0 ? Translate(127, QStringLiteral("Edit Table"))
                               : Translate(128, QStringLiteral("New Table")));
    auto* form = new QFormLayout(this);
    m_field = new QLineEdit(code.trimmed(), this);
    m_field->setObjectName(QStringLiteral("edtCode"));
    ApplyColumnLength(db, QStringLiteral("RTABLE"), QStringLiteral("CODE"), m_field);
    form->addRow(Translate(14060, QStringLiteral("Table Code:")) + QStringLiteral(" *"), m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmTable_Editor::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This runs on every edit and once now, so a new table opens with OK disabled.
    const auto enableOk = [this] { m_ok->setEnabled(!m_field->text().trimmed().isEmpty()); };
    connect(m_field, &QLineEdit::textChanged, this, enableOk);
    enableOk();
}

void TfrmTable_Editor::okClicked()
{
    const QString code = m_field->text().trimmed();
    // Repeats the enabled check in case the accepted signal arrives with only spaces typed.
    if (code.isEmpty()) return;
    const bool adding = m_tableid <= 0;
    // An unchanged rename, compared trimmed (e.g. "T1 " against "T1"), accepts without writing and
    // asks for no refresh.
    if (!adding && code == m_code.trimmed()) {
        m_refresh = Refresh::Nothing;
        accept();
        return;
    }
    bool written = false;
    // If GuardDb reports failure, the dialog stays open and m_refresh is left unchanged.
    if (!GuardDb(m_prompter, [&] {
            if (!adding) {
                written = RenameTable(m_db, m_tableid, code);
            } else {
                const int id = AddTable(m_db, code);
                // AddTable returning zero or less counts as refused, which is reported below as a
                // duplicate code.
                written = id > 0;
                if (written) m_tableid = id;
            }
        }))
        return;
    if (!written) {
        // The code belongs to another table: say so and let the user type another.
        m_field->setFocus();
        m_prompter.error(Translate(
            129, QStringLiteral("A table with this code already exists. Please enter another code.")));
        return;
    }
    // A new table is selected as the last row, and a rename refreshes at the current row.
    m_refresh = adding ? Refresh::ToLastRow : Refresh::InPlace;
    accept();
}

} // namespace velmora
