/*
 * Maintains the list of payment methods through a list on the left and an edit form on the right.
 * The constructor builds the widgets, fills the media-type combo with each type value stored as
 * item data, and calls reload(0). reload fetches the rows, refills the list and shows the selected
 * record. Add and Edit copy a record into m_editing and unlock the form. Save validates the
 * record, stores it and reloads with the stored id selected. While m_isEditing is set, showCurrent
 * leaves the form alone, so changing the list selection cannot overwrite the user's entries.
 */
#include "payments/ui/TfrmPayMethods.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"
#include "payments/MediaType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Caps the length of the input: 50 characters for most fields, 100 for the deposit account.
QLineEdit* field(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TfrmPayMethods::TfrmPayMethods(Db& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmPayMethods"));
    setWindowTitle(Translate(9040, QStringLiteral("Payment Methods")));
    auto* top = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstPayMethods"));
    top->addWidget(m_list, 1);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_name = field("edtName", 50, this);
    m_note = field("edtNote", 50, this);
    m_mediaType = new QComboBox(this);
    m_mediaType->setObjectName(QStringLiteral("cmbMediaType"));
    m_countMedia = new QCheckBox(Translate(9041, QStringLiteral("Count Media")), this);
    m_countMedia->setObjectName(QStringLiteral("chkCountMedia"));
    m_fiscName = field("edtFiscName", 50, this);
    m_depAccount = field("edtDepAccount", 100, this);
    form->addRow(Translate(9042, QStringLiteral("Name:")), m_name);
    form->addRow(Translate(9043, QStringLiteral("Note:")), m_note);
    form->addRow(Translate(9044, QStringLiteral("Media Type:")), m_mediaType);
    form->addRow(QString(), m_countMedia);
    form->addRow(Translate(9045, QStringLiteral("Fiscal code:")), m_fiscName);
    form->addRow(Translate(9046, QStringLiteral("Deposit Account:")), m_depAccount);
    right->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_add = NamedButton(Translate(9047, QStringLiteral("Add")), "btnAdd", this);
    m_edit = NamedButton(Translate(9048, QStringLiteral("Edit")), "btnEdit", this);
    m_save = NamedButton(Translate(9049, QStringLiteral("Save")), "btnSave", this);
    m_cancel = NamedButton(Translate(8662, QStringLiteral("Cancel")), "btnCancel", this);
    m_delete = NamedButton(Translate(9050, QStringLiteral("Delete")), "btnDelete", this);
    for (auto* b : {m_add, m_edit, m_save, m_cancel, m_delete})
        buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    top->addLayout(right, 2);

    // Each combo item keeps its media type as item data. showCurrent and addClicked find items
    // with findData, and saveClicked reads the value back with currentData.
    m_mediaTypes = LoadMediaTypes(m_db);
    for (int t : m_mediaTypes)
        m_mediaType->addItem(MediaTypeName(t), t);

    connect(m_list, &QListWidget::currentRowChanged, this, &TfrmPayMethods::showCurrent);
    connect(m_add, &QPushButton::clicked, this, &TfrmPayMethods::addClicked);
    connect(m_edit, &QPushButton::clicked, this, &TfrmPayMethods::editClicked);
    connect(m_save, &QPushButton::clicked, this, &TfrmPayMethods::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmPayMethods::cancelClicked);
    connect(m_delete, &QPushButton::clicked, this, &TfrmPayMethods::deleteClicked);
    CancelOnEscape(this, [this] { cancelClicked(); });
    // A selectId of 0 selects the first row unless some row's id is 0.
    reload(0);
}

// Picks the row whose id equals selectId, otherwise row 0, or -1 when the list is empty. With ids
// 4, 7, 9, a selectId of 7 gives row 1 and a selectId of 5 gives row 0. The signal blocker stops
// clear and setCurrentRow from calling showCurrent halfway through. showCurrent is called
// explicitly after setEditing(false), because it does nothing while editing.
void TfrmPayMethods::reload(int selectId)
{
    m_rows = LoadPayOptions(m_db);
    const QSignalBlocker block(m_list);
    m_list->clear();
    int select = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_list->addItem(m_rows.at(i).name);
        if (m_rows.at(i).payoptionid == selectId) select = i;
    }
    m_list->setCurrentRow(select);
    setEditing(false);
    showCurrent();
}

// A row outside m_rows yields a default record, which blanks the form.
void TfrmPayMethods::showCurrent()
{
    if (m_isEditing) return;
    const int r = m_list->currentRow();
    const PayOptionRecord rec = r >= 0 && r < m_rows.size() ? m_rows.at(r) : PayOptionRecord{};
    m_name->setText(rec.name);
    m_note->setText(rec.note);
    int index = m_mediaType->findData(rec.mediatype);
    if (index < 0 && r >= 0) {
        // A type no longer listed in MediaT still shows under its own name.
        m_mediaType->addItem(MediaTypeName(rec.mediatype), rec.mediatype);
        index = m_mediaType->count() - 1;
    }
    // An index of -1, when no row is selected and the type is not in the combo, leaves the combo
    // blank.
    m_mediaType->setCurrentIndex(index);
    m_countMedia->setChecked(rec.countmedia);
    m_fiscName->setText(rec.fiscname);
    m_depAccount->setText(rec.depaccount);
}

// The form fields and the Save/Cancel buttons are enabled only while editing; the list and
// Add/Edit/Delete only while not editing.
void TfrmPayMethods::setEditing(bool editing)
{
    m_isEditing = editing;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_name, m_note, m_mediaType, m_countMedia, m_fiscName, m_depAccount})
        w->setEnabled(editing);
    m_list->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_add->setEnabled(!editing);
    // Edit and Delete stay disabled when there are no rows to act on.
    m_edit->setEnabled(!editing && !m_rows.isEmpty());
    m_delete->setEnabled(!editing && !m_rows.isEmpty());
}

// NewPayOption supplies the default media type and count flag. If the default type is not in the
// combo, findData gives -1 and the combo stays blank.
void TfrmPayMethods::addClicked()
{
    m_editing = NewPayOption();
    setEditing(true);
    m_name->clear();
    m_note->clear();
    m_mediaType->setCurrentIndex(m_mediaType->findData(m_editing.mediatype));
    m_countMedia->setChecked(m_editing.countmedia);
    m_fiscName->clear();
    m_depAccount->clear();
    m_name->setFocus();
}

void TfrmPayMethods::editClicked()
{
    const int r = m_list->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    m_editing = m_rows.at(r);
    setEditing(true);
    m_name->setFocus();
}

// The form values are copied into m_editing before checking. A non-empty string from
// CheckPayOption is the reason for refusal, and the form stays in editing mode.
void TfrmPayMethods::saveClicked()
{
    if (!m_isEditing) return;
    m_editing.name = m_name->text();
    m_editing.note = m_note->text();
    m_editing.mediatype = m_mediaType->currentData().toInt();
    m_editing.countmedia = m_countMedia->isChecked();
    m_editing.fiscname = m_fiscName->text();
    m_editing.depaccount = m_depAccount->text();
    const QString refusal = CheckPayOption(m_editing);
    if (!refusal.isEmpty()) {
        AppPrompter().error(refusal);
        m_name->setFocus();
        return;
    }
    // reload gets the id returned by SavePayOption so the saved row is selected. The saved notice
    // appears only when GuardDb reports success.
    const bool saved = GuardDb([&] {
        const int id = SavePayOption(m_db, m_editing);
        m_isEditing = false;
        reload(id);
    });
    if (saved) AnnounceSaved(this);
}

// Reloads with the edited record's id. For a new record that id may match no row, and reload then
// falls back to row 0.
void TfrmPayMethods::cancelClicked()
{
    if (!m_isEditing) return;
    m_isEditing = false;
    reload(m_editing.payoptionid);
}

// The row to select next is worked out from the old m_rows before reload replaces it. With rows A,
// B, C, deleting B (r=1) selects C, deleting C (r=2) selects B, and deleting the only row passes
// 0.
void TfrmPayMethods::deleteClicked()
{
    const int r = m_list->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    const PayOptionRecord rec = m_rows.at(r);
    if (!AppPrompter().yesNo(Translate(9051, QStringLiteral("Confirmation")),
                             DeletePayOptionQuestion(rec.name)))
        return;
    GuardDb([&] {
        DeletePayOption(m_db, rec.payoptionid);
        reload(r + 1 < m_rows.size() ? m_rows.at(r + 1).payoptionid
                                     : (r > 0 ? m_rows.at(r - 1).payoptionid : 0));
    });
}

} // namespace velmora
