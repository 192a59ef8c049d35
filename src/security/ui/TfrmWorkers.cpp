/*
 * Shows the workers as a read-only grid above a detail panel whose fields are bound to database
 * columns through m_text and m_flags. Moving to a row copies it into m_current and the fields
 * (showRow). Add or Edit switches to editing, which locks the grid. Save reads the fields back
 * over m_current (readRow), checks the tips rate, stores the row through SaveWorkerAs and reloads
 * with the row's worker id. Each switch of editing mode reapplies the logged-in worker's grant
 * rules. While shown, the window stores barcode and card scans into the current worker; a
 * non-spontaneous hide writes a pending edit, and every hide saves the column widths.
 */
#include "security/ui/TfrmWorkers.h"

#include "core/Flags.h"
#include "core/GuardDb.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "security/LogOn.h"
#include "security/SecRoles.h"
#include "security/Workers.h"
#include "settings/FormPlacement.h"
#include "settings/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

namespace velmora {

namespace {
// Settings section and key under which the grid's column widths are read in the constructor and
// written in hideEvent.
const QString kSection = QStringLiteral("Workers");
const QString kGrid = QStringLiteral("grdWorkers");
// One design width per model column (login, name, surname, is admin), handed to ReadGridLayout.
const QList<int> kDesignWidths{120, 140, 140, 70};

// Typing and pasting into the login field keep to the login characters.
class LoginValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rejects the whole input when any character fails IsLoginCharAllowed, so a paste with one bad
    // character is refused rather than filtered; an empty input is Acceptable. The cursor position
    // is not used.
    State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (!IsLoginCharAllowed(c)) return Invalid;
        return Acceptable;
    }
};

// The blank first item that reload adds carries id 0, and no selection gives an invalid QVariant
// whose toInt is 0; both come back as null, so "none" is stored as null rather than 0.
QVariant comboValue(const QComboBox* c)
{
    const QVariant v = c->currentData();
    return v.toInt() > 0 ? v : QVariant();
}

void setCombo(QComboBox* c, const QVariant& id)
{
    // A null id looks for the blank item (data 0); an id missing from the list makes findData
    // return -1, which max clamps to index 0, so an unknown state id 17 also shows blank.
    c->setCurrentIndex(std::max(0, c->findData(id.isNull() ? 0 : id.toInt())));
}
} // namespace

TfrmWorkers::TfrmWorkers(Db& db, bool barcodeCards, bool swipeCards, QWidget* parent)
    : QWidget(parent), m_db(db), m_barcodeCards(barcodeCards), m_swipeCards(swipeCards)
{
    setObjectName(QStringLiteral("frmWorkers"));
    setWindowTitle(Translate(8300, QStringLiteral("Workers")));

    // Each model column reads one key from the worker's row map; QLatin1String over a string
    // literal points at static storage, so the captured name outlives the constructor.
    const auto column = [](const char* name) {
        return [name = QLatin1String(name)](const QVariantMap& r) { return r.value(name); };
    };
    m_model =
        new RowTableModel<QVariantMap>({{Translate(8301, QStringLiteral("Login")), column("login")},
                                        {Translate(8302, QStringLiteral("Name")), column("fname")},
                                        {Translate(8303, QStringLiteral("Surname")), column("lname")},
                                        {Translate(8304, QStringLiteral("Is admin")),
                                         [](const QVariantMap& r) {
                                             // The grid shows a translated yes/no instead of the
                                             // raw stored flag text.
                                             return QVariant(IsFlagSet(r.value(QStringLiteral("isadmin")))
                                                                 ? Translate(8317, QStringLiteral("yes"))
                                                                 : Translate(8318, QStringLiteral("no")));
                                         }}},
                                       this);
    m_grid = ReadOnlyView("grdWorkers", m_model, this);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    const TGridLayout layout = ReadGridLayout(Settings(), kSection, kGrid, kDesignWidths);
    // Stored widths apply only up to the smaller of the stored count and the model's column count,
    // so a layout saved with a different number of columns still applies in part.
    for (int i = 0; i < layout.columnWidths.size() && i < m_model->columnCount(); ++i)
        m_grid->setColumnWidth(i, layout.columnWidths.at(i));

    auto* form = new QGridLayout;
    int row = 0, col = 0;
    // Lays out two label/field pairs per grid row: pair col 0 uses grid columns 0–1 and pair col 1
    // uses 2–3, then the row advances. Name lands at (0, 0–1), Surname at (0, 2–3), Company at (1,
    // 0–1).
    auto place = [&](const QString& label, QWidget* w, QLabel** labelOut = nullptr) {
        auto* l = new QLabel(label, this);
        l->setBuddy(w);
        if (labelOut) *labelOut = l;
        form->addWidget(l, row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    // Registers the line edit under its database column in m_text, which showRow, readRow and
    // setEditing iterate. It is returned so a caller can add a validator.
    auto text = [&](const char* column, const char* objectName, int entry, const char* label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(objectName));
        m_text.insert(QString::fromLatin1(column), e);
        place(Translate(entry, QString::fromLatin1(label)), e);
        return e;
    };
    text("fname", "edName", 8252, "Name:");
    text("lname", "edSurname", 8253, "Surname:");
    text("company", "edCompany", 8305, "Company:");
    text("phone", "edPhone", 8306, "Phone:");
    text("street1", "edStreet", 8258, "Street:");
    text("street2", "edStreet1", 8259, "Street1:");
    text("zip", "edZIP", 8260, "ZIP:");
    text("city", "edCity", 8261, "City:");
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("cbState"));
    place(Translate(8307, QStringLiteral("State:")), m_state);
    m_country = new QComboBox(this);
    m_country->setObjectName(QStringLiteral("cbCountry"));
    place(Translate(8308, QStringLiteral("Country:")), m_country);
    text("email", "edEmail", 8309, "Email:");
    QLineEdit* login = text("login", "edLogin", 8250, "Login:");
    login->setValidator(new LoginValidator(login));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    // The password is never filled from the row: showRow clears it, and a blank field means "keep
    // the stored password", as the placeholder says.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(Translate(8310, QStringLiteral("(unchanged)")));
    place(Translate(8251, QStringLiteral("Password:")), m_password);
    text("barcode", "edBarcode", 8311, "Barcode:");
    text("tipsrate", "edTipsRate", 8263, "Tips rate, %");
    // Runs after every text field is registered, since it works on m_text; the password and note
    // fields are not in that hash.
    ApplyColumnLengths(m_db, QStringLiteral("Worker"), m_text);
    m_role = new QComboBox(this);
    m_role->setObjectName(QStringLiteral("cbSecRole"));
    // The label is kept so applyGrantRules can hide it together with the role combo.
    place(Translate(8312, QStringLiteral("Security Role:")), m_role, &m_roleLabel);
    // With an odd number of placed fields the last grid row is half full; this moves the note onto
    // a fresh row in that case.
    if (col != 0) {
        col = 0;
        ++row;
    }
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("edNote"));
    m_note->setMaximumHeight(70);
    form->addWidget(new QLabel(Translate(8262, QStringLiteral("Note:")), this), row, 0);
    // The note takes one row and spans grid columns 1 to 3, under both field columns.
    form->addWidget(m_note, row, 1, 1, 3);

    auto* flags = new QHBoxLayout;
    // Each entry is database column, object name, translation entry and default label; the column
    // becomes the m_flags key that showRow and readRow use.
    const QList<std::tuple<const char*, const char*, int, const char*>> boxes{
        {"isadmin", "cbIsAdmin", 8254, "Is admin?"},
        {"iswaitress", "cbIsWaitress", 8255, "Is waitress?"},
        {"ishostess", "cbIsHostess", 8256, "Is hostess?"},
        {"iscashier", "cbIsCashier", 8257, "Is cashier?"},
        {"isinvclerk", "cbIsInvClerk", 8313, "Is inventory clerk?"},
        {"ispurchman", "cbIsPurchMan", 8314, "Is purchasing manager?"}};
    for (const auto& [column, objectName, entry, label] : boxes) {
        auto* b = new QCheckBox(Translate(entry, QString::fromLatin1(label)), this);
        b->setObjectName(QString::fromLatin1(objectName));
        m_flags.insert(QString::fromLatin1(column), b);
        flags->addWidget(b);
    }
    flags->addStretch();
    // Waiters are not kept apart in this product.
    m_flags.value(QStringLiteral("iswaitress"))->hide();

    m_add = NamedButton(Translate(8292, QStringLiteral("Add")), "btAdd", this);
    m_edit = NamedButton(Translate(8293, QStringLiteral("Edit")), "btEdit", this);
    m_save = NamedButton(Translate(8295, QStringLiteral("Save")), "btSave", this);
    m_cancel = NamedButton(Translate(8640, QStringLiteral("Cancel")), "btCancel", this);
    m_delete = NamedButton(Translate(8294, QStringLiteral("Delete")), "btDelete", this);
    m_import = NamedButton(Translate(8315, QStringLiteral("Import...")), "btImport", this);
    // Without an import hook the button stays visible but disabled, with a tooltip giving the
    // reason.
    if (!WorkerImportHook()) {
        m_import->setEnabled(false);
        m_import->setToolTip(
            Translate(8316, QStringLiteral("Importing from a file is not available in this build yet.")));
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_save, m_cancel, m_delete, m_import})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid, 1);
    lay->addLayout(form);
    lay->addLayout(flags);
    lay->addLayout(buttons);

    // Every change of current row refreshes the panel and leaves editing, including changes made
    // by reload.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { rowChanged(); });
    // Editing starts only on a row with a positive worker id; otherwise setEditing(false) just
    // reapplies the idle state.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { setEditing(currentWorkerId() > 0); });
    connect(m_add, &QPushButton::clicked, this, &TfrmWorkers::add);
    connect(m_edit, &QPushButton::clicked, this, [this] { setEditing(currentWorkerId() > 0); });
    connect(m_save, &QPushButton::clicked, this, &TfrmWorkers::save);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmWorkers::cancel);
    // Escape discards the edit the same way the Cancel button does.
    CancelOnEscape(this, [this] { cancel(); });
    connect(m_delete, &QPushButton::clicked, this, &TfrmWorkers::remove);
    connect(m_import, &QPushButton::clicked, this, &TfrmWorkers::import);
    // Runs last because it fills the combos and, through rowChanged, touches every field and
    // button created above.
    reload();
}

// The default 0 keeps the worker now shown. The combos are refilled before the rows so showRow can
// select stored ids in them.
void TfrmWorkers::reload(int selectWorkerId)
{
    if (selectWorkerId == 0) selectWorkerId = currentWorkerId();
    m_state->clear();
    m_state->addItem(QString(), 0);
    for (const auto& [id, name] : LoadStates(m_db))
        m_state->addItem(name, id);
    m_country->clear();
    m_country->addItem(QString(), 0);
    for (const auto& [id, name] : LoadCountries(m_db))
        m_country->addItem(name, id);
    m_role->clear();
    m_role->addItem(QString(), 0);
    for (const SecRoleRow& r : LoadSecRoles(m_db))
        m_role->addItem(r.name, r.secRoleId);

    m_model->setRows(LoadWorkers(m_db));
    // Starts at the first row (-1 when the list is empty), then takes the row whose id matches;
    // with ids 4, 9, 12 and selectWorkerId 9, current becomes 1. An id no row carries, such as -1
    // from remove, leaves the first row.
    int current = m_model->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->row(i).value(QStringLiteral("workerid")).toInt() == selectWorkerId) current = i;
    // Making a row current shows it; one that already is current is shown here.
    if (m_grid->currentIndex().row() == current)
        rowChanged();
    else
        m_grid->setCurrentIndex(m_model->index(current, 0));
}

// 0 when the grid has no current row (row -1) or the row is outside the model.
int TfrmWorkers::currentWorkerId() const
{
    const int r = m_grid->currentIndex().row();
    return m_model->hasRow(r) ? m_model->row(r).value(QStringLiteral("workerid")).toInt() : 0;
}

// With no current row an empty map clears every field. It always leaves editing, so cancel uses it
// to drop unsaved changes.
void TfrmWorkers::rowChanged()
{
    const int r = m_grid->currentIndex().row();
    showRow(m_model->hasRow(r) ? m_model->row(r) : QVariantMap{});
    setEditing(false);
}

void TfrmWorkers::showRow(const QVariantMap& row)
{
    // The whole row is kept, including columns with no widget such as workerid, because readRow
    // starts from it.
    m_current = row;
    for (auto it = m_text.cbegin(); it != m_text.cend(); ++it) {
        const QVariant v = row.value(it.key());
        // The tips rate is reformatted through a double, so a stored 12.50 shows as "12.5". A null
        // value shows empty; other columns are shown trimmed.
        it.value()->setText(it.key() == QStringLiteral("tipsrate") && !v.isNull()
                                ? QString::number(v.toDouble())
                                : v.toString().trimmed());
    }
    m_note->setPlainText(row.value(QStringLiteral("note")).toString());
    m_password->clear();
    setCombo(m_state, row.value(QStringLiteral("stateid")));
    setCombo(m_country, row.value(QStringLiteral("countryid")));
    setCombo(m_role, row.value(QStringLiteral("secroleid")));
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        it.value()->setChecked(IsFlagSet(row.value(it.key())));
}

QVariantMap TfrmWorkers::readRow() const
{
    // Starting from m_current carries workerid and every unshown column through unchanged.
    QVariantMap row = m_current;
    for (auto it = m_text.cbegin(); it != m_text.cend(); ++it) {
        const QString t = it.value()->text().trimmed();
        // Empty text is stored as null. The tips rate is left out here because save parses and
        // checks it separately.
        if (it.key() != QStringLiteral("tipsrate")) row[it.key()] = t.isEmpty() ? QVariant() : QVariant(t);
    }
    row[QStringLiteral("note")] =
        m_note->toPlainText().isEmpty() ? QVariant() : QVariant(m_note->toPlainText());
    row[QStringLiteral("stateid")] = comboValue(m_state);
    row[QStringLiteral("countryid")] = comboValue(m_country);
    // The role is written only when the combo is shown and enabled; otherwise the loaded secroleid
    // passes through, so a worker who may not grant roles cannot change it.
    if (!m_role->isHidden() && m_role->isEnabled()) row[QStringLiteral("secroleid")] = comboValue(m_role);
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        row[it.key()] = FlagText(it.value()->isChecked());
    return row;
}

// Sets every input and button for the mode, then applyGrantRules last, because it may lock the
// password, admin flag and role again; in the other order this method would re-enable them.
void TfrmWorkers::setEditing(bool on)
{
    m_editing = on;
    for (QLineEdit* e : std::as_const(m_text))
        e->setReadOnly(!on);
    m_password->setReadOnly(!on);
    m_note->setReadOnly(!on);
    for (QWidget* w :
         {static_cast<QWidget*>(m_state), static_cast<QWidget*>(m_country), static_cast<QWidget*>(m_role)})
        w->setEnabled(on);
    for (QCheckBox* b : std::as_const(m_flags))
        b->setEnabled(on);
    // The grid waits while a row is being edited, so no edit is dropped by moving away.
    m_grid->setEnabled(!on);
    // Edit and Delete need a saved worker, one with a positive id.
    const bool hasRow = currentWorkerId() > 0;
    m_add->setEnabled(!on);
    m_edit->setEnabled(!on && hasRow);
    m_delete->setEnabled(!on && hasRow);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    applyGrantRules();
}

void TfrmWorkers::applyGrantRules()
{
    // Visibility is decided in every mode, while the extra locks below apply only while editing.
    const LogOnValues& by = LogOn();
    // Only an administrator, or a worker allowed to, hands out the admin flag and roles.
    const bool mayGrant = MayGrantRights(by);
    m_flags.value(QStringLiteral("isadmin"))->setVisible(mayGrant);
    m_roleLabel->setVisible(mayGrant);
    m_role->setVisible(mayGrant);
    // An administrator's password, flag and role are for administrators to change.
    bool secured = true;
    try {
        // A new row has no workerid, so 0 is passed. If the check fails with a database error, the
        // logged-in worker's own admin flag decides.
        secured = MayChangeSecuredFields(m_db, m_current.value(QStringLiteral("workerid")).toInt(), by);
    } catch (const DbError&) {
        secured = by.isAdmin;
    }
    // Outside editing these widgets are already read-only or disabled, so nothing more is needed.
    if (m_editing && !secured) {
        m_password->setReadOnly(true);
        m_flags.value(QStringLiteral("isadmin"))->setEnabled(false);
        m_role->setEnabled(false);
    }
}

void TfrmWorkers::add()
{
    // The grid is disabled by setEditing right after, so the cleared selection cannot pull another
    // row into the panel during the edit.
    m_grid->clearSelection();
    showRow(NewWorkerRow());
    setEditing(true);
    m_text.value(QStringLiteral("fname"))->setFocus();
}

bool TfrmWorkers::save()
{
    // Returns true when nothing is pending, so hideEvent and other callers may call it
    // unconditionally.
    if (!m_editing) return true;
    QVariantMap row = readRow();
    // The tips rate goes through the percent rule with empty allowed. On a parse error the message
    // is shown, focus goes to the field and editing stays on.
    const ParsedNumber tips = ParseNumber(m_text.value(QStringLiteral("tipsrate"))->text(),
                                          Translate(8263, QStringLiteral("Tips rate, %")), [] {
                                              NumberRule r = PercentRule();
                                              r.allowEmpty = true;
                                              return r;
                                          }());
    if (!tips.ok) {
        AppPrompter().error(tips.error);
        m_text.value(QStringLiteral("tipsrate"))->setFocus();
        return false;
    }
    // An empty tips rate is stored as null, otherwise as the parsed number.
    row[QStringLiteral("tipsrate")] = tips.empty ? QVariant() : QVariant(tips.value);
    bool saved = false, refused = false;
    // If the guarded call throws, saved and refused both stay false: the edit stays and the flag
    // is left as typed. refused is set only when SaveWorkerAs ran and returned false.
    GuardDb([&] {
        saved = SaveWorkerAs(m_db, AppPrompter(), row, m_password->text(), LogOn());
        refused = !saved;
    });
    // The admin check may have put the flag back.
    if (refused)
        m_flags.value(QStringLiteral("isadmin"))->setChecked(IsFlagSet(row.value(QStringLiteral("isadmin"))));
    if (!saved) return false;
    // reload triggers rowChanged, which shows the saved row and leaves editing.
    reload(row.value(QStringLiteral("workerid")).toInt());
    return true;
}

void TfrmWorkers::cancel()
{
    if (!m_editing) return;
    // Reshows the grid's current row from the model, dropping typed values; after add, that is the
    // row that was current before.
    rowChanged();
}

void TfrmWorkers::remove()
{
    const int id = currentWorkerId();
    if (id <= 0) return;
    bool deleted = false;
    // The prompter is passed in, so DeleteWorker can ask or report. Only a confirmed deletion
    // reloads, and -1 then selects the first row.
    GuardDb([&] { deleted = DeleteWorker(m_db, AppPrompter(), id); });
    if (deleted) reload(-1);
}

void TfrmWorkers::import()
{
    GuardDb([&] {
        // reload() keeps the worker now shown, if it still exists.
        if (ImportWorkers(m_db)) reload();
    });
}

void TfrmWorkers::barcodeScanned(const QString& text)
{
    const int id = currentWorkerId();
    // Scans are ignored with no saved worker current or during an edit, since the reload that
    // follows would discard the edit.
    if (id <= 0 || m_editing) return;
    // Reloads only when the guarded store succeeded, so the grid and fields show the new barcode.
    if (GuardDb([&] { StoreWorkerBarcode(m_db, id, text); })) reload(id);
}

void TfrmWorkers::cardSwiped(const CardTracks& card)
{
    const int id = currentWorkerId();
    if (id <= 0 || m_editing) return;
    // Only a hash of the card tracks is stored. No reload is needed since no shown field holds it,
    // and the message appears only on success.
    if (!GuardDb([&] { StoreWorkerCard(m_db, id, CardHash(card)); })) return;
    AppPrompter().information(
        Translate(8319, QStringLiteral("Employee Swipe Card has been successfully scanned!")));
}

void TfrmWorkers::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Rules are applied again on each show, since the logged-in worker may have changed while the
    // window was hidden.
    applyGrantRules();
    // Listeners exist only while the window is shown; each reset releases any earlier route before
    // taking the new one.
    if (m_barcodeCards)
        m_barcodeRoute.reset(
            CardDevices().addBarcodeListener([this](const QString& t) { barcodeScanned(t); }));
    if (m_swipeCards)
        m_cardRoute.reset(CardDevices().addCardListener([this](const CardTracks& c) { cardSwiped(c); }));
}

void TfrmWorkers::hideEvent(QHideEvent* e)
{
    // Leaving the window (or closing the program) writes the pending edit.
    if (!e->spontaneous() && m_editing) save();
    // Releasing the routes stops scans from reaching a hidden window.
    m_barcodeRoute.reset();
    m_cardRoute.reset();
    TGridLayout layout;
    // Widths are written for every model column, matching the count read back in the constructor.
    for (int i = 0; i < m_model->columnCount(); ++i)
        layout.columnWidths << m_grid->columnWidth(i);
    WriteGridLayout(Settings(), kSection, kGrid, layout);
    QWidget::hideEvent(e);
}

} // namespace velmora
