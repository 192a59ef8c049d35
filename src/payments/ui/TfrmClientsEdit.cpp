// The Clients window: the search, the list and the client's own fields, New/Edit/Save/Delete,
// choosing, export, import and the card and barcode listeners.
#include "core/ColumnLengths.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "payments/ClientExport.h"
#include "payments/ClientTypes.h"
#include "payments/ui/TfrmChooseClientType.h"
#include "payments/ui/TfrmClients.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace velmora {

namespace {
// Data, when valid, goes under Qt::UserRole; runSearch uses it to carry the client key in the name
// column.
void setCell(QTableWidget* g, int row, int col, const QString& text, const QVariant& data = {})
{
    auto* item = new QTableWidgetItem(text);
    if (data.isValid()) item->setData(Qt::UserRole, data);
    g->setItem(row, col, item);
}
// Example: an id found at index 5 selects it; no id, or an id not in the box (findData gives -1),
// selects index 0, the empty first entry.
void selectData(QComboBox* box, const std::optional<int>& id)
{
    const int i = id ? box->findData(*id) : 0;
    box->setCurrentIndex(i < 0 ? 0 : i);
}
// The empty first entry holds a null QVariant, and no current item gives an invalid one; both read
// as no key.
std::optional<int> comboId(QComboBox* box)
{
    const QVariant v = box->currentData();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}
} // namespace

// m_rows and the list's rows share indexes, since runSearch fills one from the other; 0 means no
// row is current.
int TfrmClients::currentClientId() const
{
    const int r = m_list->currentRow();
    return r >= 0 && r < m_rows.size() ? m_rows.at(r).clientid : 0;
}

void TfrmClients::search(const QString& text)
{
    m_search->setText(text);
    runSearch();
}

// Does nothing while editing, so the list cannot change under an unsaved form. With a card reader
// in use, swiped text is replaced by the track SearchTextFromSwipe returns, trimmed and written
// back to the search box; text it leaves unchanged is searched as typed.
void TfrmClients::runSearch()
{
    if (m_isEditing) return;
    QString text = m_search->text();
    if (m_settings.useMSR) {
        const QString track = SearchTextFromSwipe(text);
        if (track != text) {
            text = track.trimmed();
            m_search->setText(text);
        }
    }
    // The key is read before m_rows is replaced, so the same client stays current if still found;
    // otherwise row 0 is picked, or -1 when nothing is found.
    const int keep = currentClientId();
    GuardDb(m_prompter, [&] { m_rows = SearchClients(m_db, text, m_sort); });
    // Blocks currentCellChanged while the rows are refilled; showCurrent runs once at the end.
    const QSignalBlocker block(m_list);
    m_list->setRowCount(int(m_rows.size()));
    int select = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const ClientListRow& c = m_rows.at(i);
        // Example: last "Smith", first "Ann" gives "Smith, Ann"; with only one of them the other
        // is empty and the result is just "Ann" or "Smith".
        const QString name = c.lname.isEmpty() || c.fname.isEmpty()
                                 ? (c.lname + c.fname)
                                 : c.lname + QStringLiteral(", ") + c.fname;
        setCell(m_list, i, 0, name, c.clientid);
        setCell(m_list, i, 1, c.company);
        // An empty phone falls back to the mobile number.
        setCell(m_list, i, 2, c.phone.isEmpty() ? c.mobile : c.phone);
        setCell(m_list, i, 3, c.city);
        setCell(m_list, i, 4, FormatMoney(c.accountbalance));
        if (c.clientid == keep) select = i;
    }
    // The balance column is filled either way but hidden when client accounts are off.
    m_list->setColumnHidden(4, !m_settings.useClientAccounts);
    m_list->setCurrentCell(select, 0);
    showCurrent();
}

void TfrmClients::selectClient(int clientId)
{
    // setCurrentCell is not blocked here, so currentCellChanged runs showCurrent for the found
    // client.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).clientid == clientId) {
            m_list->setCurrentCell(i, 0);
            return;
        }
    // Not among the found ones: list everyone and try again.
    if (!m_search->text().isEmpty()) {
        // Reached only when the search was narrowed, since an empty search already lists everyone;
        // if the client is still missing, runSearch's own selection stays.
        m_search->clear();
        runSearch();
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).clientid == clientId) m_list->setCurrentCell(i, 0);
    }
}

void TfrmClients::showCurrent()
{
    if (m_isEditing) return;
    const int id = currentClientId();
    std::optional<ClientRecord> c;
    // With no current row (id 0), or when LoadClient gives nothing, an empty ClientRecord is
    // shown.
    if (id > 0) GuardDb(m_prompter, [&] { c = LoadClient(m_db, id); });
    showFields(c.value_or(ClientRecord{}));
    // Refreshes the buttons for the now-current client before the other tabs are refreshed for it.
    setEditing(false);
    showAccount();
    showOrders();
    showPoints();
    showFiles();
}

void TfrmClients::showFields(const ClientRecord& c)
{
    m_fname->setText(c.fname);
    m_lname->setText(c.lname);
    m_company->setText(c.company);
    m_jobtitle->setText(c.jobtitle);
    m_email->setText(c.email);
    m_phone->setText(c.phone);
    m_mobile->setText(c.mobile);
    m_fax->setText(c.fax);
    m_street1->setText(c.street1);
    m_street2->setText(c.street2);
    m_zip->setText(c.zip);
    m_city->setText(c.city);
    selectData(m_state, c.stateid);
    selectData(m_country, c.countryid);
    m_code->setText(c.code);
    m_barcode->setText(c.barcode);
    m_vatid->setText(c.vatid);
    m_discount->setText(c.disc_perc ? QString::number(*c.disc_perc) : QString());
    m_hasBirthdate->setChecked(c.birthdate.isValid());
    // Without a birth date the box is unchecked and the date edit holds a fixed placeholder date.
    m_birthdate->setDate(c.birthdate.isValid() ? c.birthdate : QDate(2000, 1, 1));
    m_notes->setPlainText(c.notes);
    m_typeId = c.clienttypeid;
    QString typeName = Translate(11101, QStringLiteral("(none)"));
    // The type name comes from matching the key against all loaded types; an unknown key leaves
    // "(none)".
    if (c.clienttypeid) {
        GuardDb(m_prompter, [&] {
            for (const ClientTypeRow& t : LoadClientTypes(m_db))
                if (t.clienttypeid == *c.clienttypeid) typeName = t.name;
        });
    }
    m_type->setText(typeName);
    m_balance->setText(FormatMoney(c.accountbalance));
    // The limit shows for a saved client or while editing; newClicked sets m_isEditing before
    // showFields, so a new client shows defaultAccountLimit.
    m_limit->setText(c.clientid > 0 || m_isEditing ? QString::number(c.accountlimit) : QString());
    const auto authorized = AuthorizedAmount(c.accountbalance, c.accountlimit);
    m_authorized->setText(authorized ? FormatMoney(*authorized) : QString());
    // The shown record is kept so readFields starts from it and keeps the values the form does not
    // show, such as the key and the balance.
    m_editing = c;
}

void TfrmClients::setEditing(bool editing)
{
    m_isEditing = editing;
    // hasClient follows the list's current row, which during New is still the row selected before.
    const bool hasClient = currentClientId() > 0;
    for (QLineEdit* e : {m_fname, m_lname, m_company, m_jobtitle, m_email, m_phone, m_mobile, m_fax,
                         m_street1, m_street2, m_zip, m_city, m_code, m_barcode, m_vatid, m_discount})
        e->setReadOnly(!editing);
    m_notes->setReadOnly(!editing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_state, m_country, m_hasBirthdate, m_type})
        w->setEnabled(editing);
    m_birthdate->setEnabled(editing && m_hasBirthdate->isChecked());
    // Only admins may change the limit, and readFields reads it only for admins.
    m_limit->setReadOnly(!(editing && m_settings.isAdmin));
    m_list->setEnabled(!editing);
    m_search->setEnabled(!editing);
    m_find->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_new->setEnabled(!editing);
    m_edit->setEnabled(!editing && hasClient);
    m_delete->setEnabled(!editing && hasClient);
    m_choose->setEnabled(!editing && hasClient);
    m_printForm->setEnabled(!editing && hasClient);
    m_deposit->setEnabled(!editing && hasClient);
    m_deleteDeposit->setEnabled(!editing && hasClient);
    for (QPushButton* b : {m_addFile, m_viewFile, m_saveFile, m_deleteFile, m_scanFile})
        b->setEnabled(!editing && hasClient);
}

std::optional<ClientRecord> TfrmClients::readFields()
{
    // Starting from m_editing lets fields not on the form pass through unchanged; text fields are
    // trimmed, the notes kept as typed.
    ClientRecord c = m_editing;
    c.fname = m_fname->text().trimmed();
    c.lname = m_lname->text().trimmed();
    c.company = m_company->text().trimmed();
    c.jobtitle = m_jobtitle->text().trimmed();
    c.email = m_email->text().trimmed();
    c.phone = m_phone->text().trimmed();
    c.mobile = m_mobile->text().trimmed();
    c.fax = m_fax->text().trimmed();
    c.street1 = m_street1->text().trimmed();
    c.street2 = m_street2->text().trimmed();
    c.zip = m_zip->text().trimmed();
    c.city = m_city->text().trimmed();
    c.stateid = comboId(m_state);
    c.countryid = comboId(m_country);
    c.code = m_code->text().trimmed();
    c.barcode = m_barcode->text().trimmed();
    c.vatid = m_vatid->text().trimmed();
    c.notes = m_notes->toPlainText();
    c.birthdate = m_hasBirthdate->isChecked() ? m_birthdate->date() : QDate();
    c.clienttypeid = m_typeId;
    // At least one of first name, last name or company is required.
    if (c.fname.isEmpty() && c.lname.isEmpty() && c.company.isEmpty()) {
        m_prompter.error(Translate(11102, QStringLiteral("Enter the client's name or company.")));
        m_lname->setFocus();
        return std::nullopt;
    }
    // Discount may be empty, which stores no discount; otherwise it must pass PercentRule, and on
    // failure the Client tab is brought forward to show the field.
    NumberRule percent = PercentRule();
    percent.allowEmpty = true;
    const ParsedNumber disc =
        ParseNumber(m_discount->text(), Translate(11097, QStringLiteral("Discount %:")), percent);
    if (!disc.ok) {
        m_prompter.error(disc.error);
        m_tabs->setCurrentIndex(0);
        m_discount->setFocus();
        return std::nullopt;
    }
    c.disc_perc = disc.empty ? std::nullopt : std::optional<double>(disc.value);
    // For other workers accountlimit keeps the value from m_editing.
    if (m_settings.isAdmin) {
        NumberRule money = MoneyRule();
        money.allowEmpty = true;
        const ParsedNumber limit =
            ParseNumber(m_limit->text(), Translate(11110, QStringLiteral("Account Limit")), money);
        if (!limit.ok) {
            m_prompter.error(limit.error);
            // The Account tab is switched to only when it is one of the tabs.
            if (m_settings.useClientAccounts) m_tabs->setCurrentWidget(m_accountPage);
            m_limit->setFocus();
            return std::nullopt;
        }
        c.accountlimit = limit.value;
    }
    // The same CLIENT columns the constructor caps; an empty message from CheckColumnLengths means
    // every value fits.
    const QVariantMap row{{QStringLiteral("fname"), c.fname},     {QStringLiteral("lname"), c.lname},
                          {QStringLiteral("company"), c.company}, {QStringLiteral("jobtitle"), c.jobtitle},
                          {QStringLiteral("email"), c.email},     {QStringLiteral("phone"), c.phone},
                          {QStringLiteral("mobile"), c.mobile},   {QStringLiteral("fax"), c.fax},
                          {QStringLiteral("street1"), c.street1}, {QStringLiteral("street2"), c.street2},
                          {QStringLiteral("zip"), c.zip},         {QStringLiteral("city"), c.city},
                          {QStringLiteral("code"), c.code},       {QStringLiteral("barcode"), c.barcode},
                          {QStringLiteral("vatid"), c.vatid}};
    QString tooLong;
    GuardDb(m_prompter, [&] { tooLong = CheckColumnLengths(m_db, QStringLiteral("CLIENT"), row); });
    if (!tooLong.isEmpty()) {
        m_prompter.error(tooLong);
        return std::nullopt;
    }
    return c;
}

void TfrmClients::newClicked()
{
    // Checked here as well as by hiding the button in applySettings.
    if (m_settings.readOnly) return;
    ClientRecord c;
    c.accountlimit = m_settings.defaultAccountLimit;
    // Set before showFields so the limit field shows the default limit for the new client.
    m_isEditing = true;
    showFields(c);
    setEditing(true);
    m_tabs->setCurrentIndex(0);
    m_fname->setFocus();
}

void TfrmClients::editClicked()
{
    if (m_settings.readOnly || currentClientId() <= 0) return;
    setEditing(true);
    m_tabs->setCurrentIndex(0);
    m_fname->setFocus();
}

void TfrmClients::saveClicked()
{
    if (!m_isEditing) return;
    const auto c = readFields();
    if (!c) return;
    GuardDb(m_prompter, [&] {
        const int id = SaveClient(m_db, *c, m_settings.isAdmin);
        m_isEditing = false;
        // The new or changed client is shown among the others.
        m_search->clear();
        runSearch();
        selectClient(id);
    });
}

void TfrmClients::cancelClicked()
{
    if (!m_isEditing) return;
    // Cleared before showCurrent, which would otherwise return at once; the client is reloaded
    // from the database, dropping the edits.
    m_isEditing = false;
    showCurrent();
}

void TfrmClients::deleteClicked()
{
    const int id = currentClientId();
    if (m_settings.readOnly || id <= 0) return;
    if (!m_prompter.yesNo(Translate(9051, QStringLiteral("Confirmation")),
                          Translate(11103, QStringLiteral("Are you sure you want to delete this client?"))))
        return;
    GuardDb(m_prompter, [&] {
        // DeleteClient returns a refusal message when the client cannot be deleted; the list is
        // then left as it was.
        if (const auto refusal = DeleteClient(m_db, id)) {
            m_prompter.error(*refusal);
            return;
        }
        runSearch();
    });
}

void TfrmClients::chooseClicked()
{
    const int id = currentClientId();
    if (id <= 0 || m_isEditing || m_mode == ClientChooseMode::None) return;
    // For Choose for Order with an order key, the client is stored on the order first; a failed
    // guard, or a store that reports false, stops the choice and chosen is not emitted. The other
    // modes emit directly.
    if (m_mode == ClientChooseMode::ChooseForOrder && m_targetId > 0) {
        bool stored = false;
        if (!GuardDb(m_prompter, [&] { stored = SetOrderClient(m_db, m_targetId, id); })) return;
        if (!stored) {
            m_prompter.error(Translate(
                7030, QStringLiteral("This order has already been closed on another workstation.")));
            return;
        }
    }
    emit chosen(id);
}

void TfrmClients::chooseTypeClicked()
{
    if (!m_isEditing) return;
    QList<ClientTypeRow> types;
    // A database failure while loading the types leaves the type unchanged.
    if (!GuardDb(m_prompter, [&] { types = LoadClientTypes(m_db); })) return;
    const auto chosen = ChooseClientType(types, m_typeId.value_or(0), m_settings.useTouchScreen, this);
    if (!chosen) return;
    // Example: a cancelled chooser returns none and the type stays; a key of 0 clears the type and
    // the button shows "(none)".
    m_typeId = *chosen > 0 ? std::optional<int>(*chosen) : std::nullopt;
    QString name = Translate(11101, QStringLiteral("(none)"));
    for (const ClientTypeRow& t : types)
        if (t.clienttypeid == *chosen) name = t.name;
    m_type->setText(name);
}

void TfrmClients::exportClicked()
{
    if (m_settings.readOnly) return;
    const QString path = m_prompter.chooseSaveFile(Translate(11104, QStringLiteral("Export Clients")),
                                                   Translate(11105, QStringLiteral("Text files (*.txt)")));
    // An empty path means the file chooser was cancelled.
    if (path.isEmpty()) return;
    bool written = false;
    GuardDb(m_prompter, [&] { written = ExportClients(m_db, path); });
    // written also stays false when the guarded export does not complete, so the error shows then
    // too.
    if (!written) m_prompter.error(Translate(11106, QStringLiteral("Cannot write the file %1.")).arg(path));
}

void TfrmClients::importClicked()
{
    if (!m_settings.isAdmin) return;
    const QString path = m_prompter.chooseOpenFile(Translate(11107, QStringLiteral("Import Clients")),
                                                   Translate(11105, QStringLiteral("Text files (*.txt)")));
    if (path.isEmpty()) return;
    std::optional<int> added;
    if (!GuardDb(m_prompter, [&] { added = ImportClients(m_db, path, m_settings.defaultAccountLimit); }))
        return;
    // added is none when the file cannot be read as a client list; a guard failure returns before
    // this with no further message.
    if (!added) {
        m_prompter.error(
            Translate(11108,
                      QStringLiteral("The file %1 cannot be read as a list of clients: its first line must "
                                     "name the columns (First Name, Last Name, Phone...)."))
                .arg(path));
        return;
    }
    m_prompter.information(Translate(11109, QStringLiteral("%1 clients were imported.")).arg(*added));
    // Clearing the search lets the imported clients show in the list.
    m_search->clear();
    runSearch();
}

void TfrmClients::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // When the hook is set, the settings are read again on each show, applied, and the list
    // refreshed unless an edit is open.
    if (m_hooks.currentSettings) {
        m_settings = m_hooks.currentSettings();
        applySettings();
        if (!m_isEditing) runSearch();
    }
    // A scanned or swiped client card becomes the search while the window is shown.
    if (m_settings.barcodeReaderForCards)
        m_barcodeListener.reset(CardDevices().addBarcodeListener([this](const QString& text) {
            // Scans arriving while editing are dropped so the unsaved form is not replaced.
            if (!m_isEditing) search(text.trimmed());
        }));
    // Swipes search on the trimmed second track; reset replaces any listener left from an earlier
    // show.
    if (m_settings.cardReaderForCards)
        m_cardListener.reset(CardDevices().addCardListener([this](const CardTracks& card) {
            if (!m_isEditing) search(card.track2.trimmed());
        }));
}

void TfrmClients::keyPressEvent(QKeyEvent* e)
{
    // Only a bare Escape while editing is taken and accepted here; everything else goes to
    // QWidget, which ignores it so a surrounding dialog can act on it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && m_isEditing) {
        cancelClicked();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmClients::hideEvent(QHideEvent* e)
{
    // Dropping both listeners limits card and barcode searches to the time the window is shown.
    m_barcodeListener.reset();
    m_cardListener.reset();
    QWidget::hideEvent(e);
}

} // namespace velmora
