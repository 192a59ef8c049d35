// The Clients window's tabs Account, Orders, Loyalty Points and Files.
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "payments/ui/TfrmClients.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// QTableWidget takes ownership of the new item and deletes any item already in that cell, so
// refilling a grid never leaks the old items.
void setCell(QTableWidget* g, int row, int col, const QString& text)
{
    g->setItem(row, col, new QTableWidgetItem(text));
}
// Builds a read-only line edit and sets its object name so the field can be found by name.
QLineEdit* shown(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(true);
    return e;
}
// Uses the default QLocale at call time, so the same timestamp can read differently under another
// locale.
QString when(const QDateTime& t)
{
    return QLocale().toString(t, QLocale::ShortFormat);
}
// Maps the four known status codes to translated names. Any other value, for example 7, falls
// through and shows as "7", so unknown statuses still appear.
QString orderStatusName(int status)
{
    switch (status) {
    case 0:
        return Translate(11120, QStringLiteral("Open"));
    case 1:
        return Translate(11121, QStringLiteral("Closed"));
    case 2:
        return Translate(11122, QStringLiteral("Reconciled"));
    case 3:
        return Translate(11123, QStringLiteral("Z-closed"));
    }
    return QString::number(status);
}
} // namespace

// The widgets are stored in members that showAccount and deleteDepositClicked use later. The
// grid's column order (Date, Type, Amount, Number) must match the column indexes that showAccount
// writes.
void TfrmClients::buildAccountTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_balance = shown("edtBalance", page);
    m_limit = shown("edtLimit", page);
    m_authorized = shown("edtAuthorized", page);
    form->addRow(Translate(11111, QStringLiteral("Account Balance")), m_balance);
    form->addRow(Translate(11110, QStringLiteral("Account Limit")), m_limit);
    form->addRow(Translate(11112, QStringLiteral("Authorized Amount")), m_authorized);
    v->addLayout(form);
    m_account =
        ReadOnlyGrid("grdAccount",
                     {Translate(11113, QStringLiteral("Date")), Translate(11114, QStringLiteral("Type")),
                      Translate(11115, QStringLiteral("Amount")), Translate(11116, QStringLiteral("Number"))},
                     page);
    // Stretch factor 1 lets the grid take all extra vertical space, so the balance fields above it
    // keep their height.
    v->addWidget(m_account, 1);
    auto* buttons = new QHBoxLayout;
    m_deposit = NamedButton(Translate(11001, QStringLiteral("Deposit into Account")), "btnDeposit", page);
    m_deleteDeposit =
        NamedButton(Translate(11117, QStringLiteral("Delete Deposit")), "btnDeleteDeposit", page);
    buttons->addWidget(m_deposit);
    buttons->addWidget(m_deleteDeposit);
    buttons->addStretch();
    v->addLayout(buttons);
    connect(m_deposit, &QPushButton::clicked, this, &TfrmClients::depositClicked);
    connect(m_deleteDeposit, &QPushButton::clicked, this, &TfrmClients::deleteDepositClicked);
}

// The column order must match the indexes 0 to 3 that showOrders fills.
void TfrmClients::buildOrdersTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    m_orders =
        ReadOnlyGrid("grdOrders",
                     {Translate(11118, QStringLiteral("Order")), Translate(11113, QStringLiteral("Date")),
                      Translate(11119, QStringLiteral("Status")), Translate(11124, QStringLiteral("Total"))},
                     page);
    v->addWidget(m_orders);
}

// The label under the grid gets its text from showPoints, which fetches the total with its own
// query.
void TfrmClients::buildPointsTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    m_points =
        ReadOnlyGrid("grdPoints",
                     {Translate(11113, QStringLiteral("Date")), Translate(11125, QStringLiteral("Points")),
                      Translate(11118, QStringLiteral("Order"))},
                     page);
    v->addWidget(m_points, 1);
    m_totalPoints = new QLabel(page);
    m_totalPoints->setObjectName(QStringLiteral("lblTotalPoints"));
    v->addWidget(m_totalPoints);
}

// The list's row order must stay the same as m_files, because currentFileId and the file handlers
// turn the current row into an index in m_files.
void TfrmClients::buildFilesTab(QWidget* page)
{
    auto* h = new QHBoxLayout(page);
    m_fileList = new QListWidget(page);
    m_fileList->setObjectName(QStringLiteral("lstFiles"));
    h->addWidget(m_fileList, 1);
    auto* v = new QVBoxLayout;
    m_addFile = NamedButton(Translate(11130, QStringLiteral("Add File")), "btnAddFile", page);
    m_viewFile = NamedButton(Translate(11131, QStringLiteral("View File")), "btnViewFile", page);
    m_saveFile = NamedButton(Translate(11132, QStringLiteral("Save File")), "btnSaveFile", page);
    m_deleteFile = NamedButton(Translate(11133, QStringLiteral("Delete File")), "btnDeleteFile", page);
    m_scanFile = NamedButton(Translate(11134, QStringLiteral("Scan File")), "btnScanFile", page);
    for (auto* b : {m_addFile, m_viewFile, m_saveFile, m_deleteFile, m_scanFile})
        v->addWidget(b);
    v->addStretch();
    h->addLayout(v);
    connect(m_addFile, &QPushButton::clicked, this, &TfrmClients::addFileClicked);
    connect(m_viewFile, &QPushButton::clicked, this, &TfrmClients::viewFileClicked);
    // A double-click runs the same handler as the View button. The handler takes no arguments, so
    // Qt drops the item argument of the signal.
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, &TfrmClients::viewFileClicked);
    connect(m_saveFile, &QPushButton::clicked, this, &TfrmClients::saveFileClicked);
    connect(m_deleteFile, &QPushButton::clicked, this, &TfrmClients::deleteFileClicked);
    connect(m_scanFile, &QPushButton::clicked, this, &TfrmClients::scanFileClicked);
}

// m_movements is cleared first. When no client is selected, accounts are off or the load fails,
// the grid is emptied too. Row i of the grid must always match m_movements[i], because
// deleteDepositClicked relies on it.
void TfrmClients::showAccount()
{
    m_movements.clear();
    const int id = currentClientId();
    if (id > 0 && m_settings.useClientAccounts)
        GuardDb(m_prompter, [&] { m_movements = LoadAccountMovements(m_db, id); });
    m_account->setRowCount(int(m_movements.size()));
    for (int i = 0; i < m_movements.size(); ++i) {
        const AccountListRow& m = m_movements.at(i);
        setCell(m_account, i, 0, when(m.sdate));
        // The type text depends on the amount as well as the movement type.
        setCell(m_account, i, 1, AccountMoveName(m.movetypeid, m.amount));
        setCell(m_account, i, 2, FormatMoney(m.amount));
        setCell(m_account, i, 3, QString::number(m.moveorderid));
    }
}

// The rows are kept only in a local list, because nothing outside this method reads them.
void TfrmClients::showOrders()
{
    QList<ClientOrderRow> rows;
    const int id = currentClientId();
    if (id > 0) GuardDb(m_prompter, [&] { rows = LoadClientOrders(m_db, id); });
    m_orders->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        setCell(m_orders, i, 0, QString::number(rows.at(i).orderid));
        setCell(m_orders, i, 1, when(rows.at(i).sdate));
        setCell(m_orders, i, 2, orderStatusName(rows.at(i).status));
        setCell(m_orders, i, 3, FormatMoney(rows.at(i).total));
    }
}

// The total comes from a separate TotalPoints query, not from adding up the rows. It stays 0 when
// no client is selected or the guarded block does not reach that query.
void TfrmClients::showPoints()
{
    QList<PointsRow> rows;
    int total = 0;
    const int id = currentClientId();
    if (id > 0)
        GuardDb(m_prompter, [&] {
            rows = LoadPointsRows(m_db, id);
            total = TotalPoints(m_db, id);
        });
    m_points->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        setCell(m_points, i, 0, when(rows.at(i).sdate));
        setCell(m_points, i, 1, QString::number(rows.at(i).points));
        setCell(m_points, i, 2, QString::number(rows.at(i).orderid));
    }
    // The label is set in every case, so a client without points shows a total of 0 rather than
    // old text.
    m_totalPoints->setText(Translate(11126, QStringLiteral("Total points")) + QStringLiteral(": ") +
                           QString::number(total));
}

// The list items are added in m_files order. Selecting row 0 gives View, Save and Delete a target
// as soon as a client has files.
void TfrmClients::showFiles()
{
    m_files.clear();
    const int id = currentClientId();
    if (id > 0) GuardDb(m_prompter, [&] { m_files = LoadClientFiles(m_db, id); });
    m_fileList->clear();
    for (const ClientFileRow& f : m_files)
        m_fileList->addItem(ClientFileName(f.name, f.ext));
    if (!m_files.isEmpty()) m_fileList->setCurrentRow(0);
}

// Returns 0 when no row is selected or the row is outside m_files. Callers treat any id of 0 or
// less as "no file".
int TfrmClients::currentFileId() const
{
    const int r = m_fileList->currentRow();
    return r >= 0 && r < m_files.size() ? m_files.at(r).clientfileid : 0;
}

// Needs a positive client id and a payment hook. The grids are refreshed afterwards whether or not
// the deposit went through.
void TfrmClients::depositClicked()
{
    const int id = currentClientId();
    if (id <= 0 || !m_hooks.takeDepositPayment) return;
    GuardDb(m_prompter,
            [&] { MakeDeposit(m_db, m_prompter, id, m_settings.workerId, m_hooks.takeDepositPayment); });
    showCurrent();
}

// Only a row that is a Deposit movement can be deleted. The row is copied, so the moveorderid
// passed to CancelDeposit does not depend on m_movements after the prompts.
void TfrmClients::deleteDepositClicked()
{
    const int r = m_account->currentRow();
    if (!m_settings.canDeleteDeposit || r < 0 || r >= m_movements.size()) return;
    const AccountListRow m = m_movements.at(r);
    if (m.movetypeid != int(AccountMove::Deposit)) {
        m_prompter.error(Translate(11127, QStringLiteral("Choose a deposit in the list.")));
        return;
    }
    if (!m_prompter.yesNo(Translate(9051, QStringLiteral("Confirmation")),
                          Translate(11128, QStringLiteral("Are you sure you want to delete deposit?"))))
        return;
    GuardDb(m_prompter, [&] { CancelDeposit(m_db, m_prompter, m.moveorderid); });
    showCurrent();
}

// Does nothing unless there is a client, a print hook and the permission, all three.
void TfrmClients::printFormClicked()
{
    const int id = currentClientId();
    if (id > 0 && m_hooks.printForm && m_settings.canPrintForm) m_hooks.printForm(id);
}

// An empty path means the file dialog was cancelled. A failure reported by GuardDb returns
// silently. An empty result means the file could not be read, and the user sees an error naming
// the path.
void TfrmClients::addFileClicked()
{
    const int id = currentClientId();
    if (id <= 0 || m_settings.readOnly) return;
    const QString path = m_prompter.chooseOpenFile(Translate(11130, QStringLiteral("Add File")),
                                                   Translate(11135, QStringLiteral("All files (*)")));
    if (path.isEmpty()) return;
    std::optional<int> added;
    if (!GuardDb(m_prompter, [&] { added = AddClientFileFromPath(m_db, id, path); })) return;
    if (!added) {
        m_prompter.error(Translate(11136, QStringLiteral("Cannot read the file %1.")).arg(path));
        return;
    }
    showFiles();
    // The new file is not found by id; the last list row is selected instead.
    m_fileList->setCurrentRow(m_fileList->count() - 1);
}

// The stored body is written to a file for viewing, with its extension passed along. An empty path
// means that write failed. A missing openFile hook gives the same error as a hook that returns
// false.
void TfrmClients::viewFileClicked()
{
    const int r = m_fileList->currentRow();
    if (r < 0 || r >= m_files.size()) return;
    QByteArray body;
    if (!GuardDb(m_prompter, [&] { body = ClientFileBody(m_db, m_files.at(r).clientfileid); })) return;
    const QString path = WriteFileForViewing(body, m_files.at(r).ext);
    if (path.isEmpty()) {
        m_prompter.error(Translate(11137, QStringLiteral("Cannot write the file to the temporary folder.")));
        return;
    }
    if (!m_hooks.openFile || !m_hooks.openFile(path))
        m_prompter.error(
            Translate(11138, QStringLiteral("There is no program to open the file %1.")).arg(path));
}

// Read-only mode also blocks exporting to disk. The save dialog suggests the stored name and
// extension.
void TfrmClients::saveFileClicked()
{
    const int r = m_fileList->currentRow();
    if (r < 0 || r >= m_files.size() || m_settings.readOnly) return;
    const ClientFileRow f = m_files.at(r);
    const QString path = m_prompter.chooseSaveFile(Translate(11132, QStringLiteral("Save File")),
                                                   Translate(11135, QStringLiteral("All files (*)")),
                                                   ClientFileName(f.name, f.ext));
    if (path.isEmpty()) return;
    QByteArray body;
    if (!GuardDb(m_prompter, [&] { body = ClientFileBody(m_db, f.clientfileid); })) return;
    // QSaveFile replaces the target only on commit(), so a failed or short write leaves any
    // existing file untouched. Comparing the written count with body.size() catches short writes.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.commit())
        m_prompter.error(Translate(11106, QStringLiteral("Cannot write the file %1.")).arg(path));
}

// Asks for confirmation first, then reloads the list even when the delete was refused by the
// database guard.
void TfrmClients::deleteFileClicked()
{
    const int fileId = currentFileId();
    if (fileId <= 0 || m_settings.readOnly) return;
    if (!m_prompter.yesNo(Translate(9051, QStringLiteral("Confirmation")),
                          Translate(11139, QStringLiteral("Are you sure you want to delete this file?"))))
        return;
    GuardDb(m_prompter, [&] { DeleteClientFile(m_db, fileId); });
    showFiles();
}

// Needs a positive client id, write access and a scanner hook. The hook may return no scanner.
// That case and a failed capture both leave the image null, and both lead to the same error.
void TfrmClients::scanFileClicked()
{
    const int id = currentClientId();
    if (id <= 0 || m_settings.readOnly || !m_hooks.scanner) return;
    QImage image;
    {
        // The progress indicator is ended on both paths, whether a scanner object was returned or
        // not.
        m_prompter.progressStart(Translate(11140, QStringLiteral("Scanning...")), 0);
        const auto scanner = m_hooks.scanner();
        if (scanner) image = scanner->acquire();
        m_prompter.progressEnd();
    }
    if (image.isNull()) {
        m_prompter.error(Translate(
            11141, QStringLiteral("Cannot acquire image from scanner. Please restart the computer or "
                                  "scanner")));
        return;
    }
    std::optional<int> stored;
    // A failure reported by GuardDb returns silently. An empty result means the image could not be
    // stored, which gets its own message.
    if (!GuardDb(m_prompter, [&] { stored = StoreScannedImage(m_db, id, image); })) return;
    if (!stored) {
        m_prompter.error(Translate(
            11142, QStringLiteral("Cannot save acquired image to file. Please restart the computer or "
                                  "scanner")));
        return;
    }
    showFiles();
    m_fileList->setCurrentRow(m_fileList->count() - 1);
}

} // namespace velmora
