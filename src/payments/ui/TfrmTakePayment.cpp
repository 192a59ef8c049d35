/*
 * Shows a modal Take Payment dialog over a PaymentSession that holds every payment rule and
 * figure; the dialog only builds widgets, forwards user actions and redraws. Each action runs its
 * session call inside guarded (GuardDb), so a database fault ends only that action, then calls
 * showRows and/or showState to copy the session's rows, totals, captions and visibility flags back
 * onto the widgets. The session must already be opened when the constructor runs.
 * Show_frmTakePayment owns the whole sequence: build the session, open it, run the dialog, then
 * finish it with whether OK closed the dialog.
 */
#include "payments/ui/TfrmTakePayment.h"

#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "payments/AmountText.h"
#include "settings/Prefs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace velmora {

namespace {
// Digits and one decimal separator; a leading minus only in a refund.
class AmountValidator : public QValidator
{
public:
    AmountValidator(bool allowMinus, QObject* parent) : QValidator(parent), m_allowMinus(allowMinus) {}
    // Returns only Acceptable or Invalid, never Intermediate, so QLineEdit refuses any keystroke
    // or paste whose resulting text fails IsAcceptableAmountText; the cursor position argument is
    // ignored.
    State validate(QString& input, int&) const override
    {
        return IsAcceptableAmountText(input, m_allowMinus, locale()) ? Acceptable : Invalid;
    }

private:
    bool m_allowMinus;
};

// Every amount shown in the dialog goes through this, so all fields use the current money format's
// currency pattern.
QString money(double x)
{
    return FormatNumber(x, CurrentMoneyFormat().currencyFormat);
}

// The line edit is right-aligned and read-only: the field shows a value but the user cannot edit
// it. Its parent is whatever widget the caller passes.
QLineEdit* readOnlyField(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}
} // namespace

// The order matters: widgets first, then buildMethods, then the visibility flags, then the
// connections, and only then the first redraw. The amount text is set last, after textChanged is
// connected, so that setText also recomputes the change.
TfrmTakePayment::TfrmTakePayment(PaymentSession& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmTakePayment"));
    setWindowTitle(Translate(9010, QStringLiteral("Take Payment")));

    auto* top = new QVBoxLayout(this);
    // Who pays, so that nobody charges the wrong guest.
    auto* client = new QLabel(
        Translate(14039, QStringLiteral("Client")) + QStringLiteral(": ") + m_session.clientCaption(), this);
    client->setObjectName(QStringLiteral("lblClient"));
    // With an empty caption the client label is hidden instead of showing a bare "Client: ".
    client->setVisible(!m_session.clientCaption().isEmpty());
    top->addWidget(client);

    m_methodsPanel = new QWidget(this);
    m_methodsPanel->setObjectName(QStringLiteral("pnlMethods"));
    // The layout installs itself on the panel because the panel is its parent; buildMethods later
    // fetches it through layout().
    new QGridLayout(m_methodsPanel);
    m_methodButtons = new QButtonGroup(this);
    // Exclusive, so at most one method button is checked at a time.
    m_methodButtons->setExclusive(true);
    top->addWidget(m_methodsPanel);
    m_methodCaption = new QLabel(this);
    m_methodCaption->setObjectName(QStringLiteral("lblMethod"));
    top->addWidget(m_methodCaption);

    auto* form = new QFormLayout;
    m_totalDue = readOnlyField("edtTotalDue", this);
    m_totalDueLabel = new QLabel(Translate(9011, QStringLiteral("Total Due:")), this);
    form->addRow(m_totalDueLabel, m_totalDue);
    m_amountDue = readOnlyField("edtAmountDue", this);
    m_amountDueLabel = new QLabel(Translate(9012, QStringLiteral("Amount Due:")), this);
    form->addRow(m_amountDueLabel, m_amountDue);
    m_tips = new QCheckBox(Translate(9013, QStringLiteral("Tips")), this);
    m_tips->setObjectName(QStringLiteral("chkTips"));
    form->addRow(QString(), m_tips);
    m_amountPaid = new QLineEdit(this);
    m_amountPaid->setObjectName(QStringLiteral("edtAmountPaid"));
    m_amountPaid->setAlignment(Qt::AlignRight);
    // Whether a minus is accepted is fixed here from the session, once. The validator is parented
    // to the field, so it is deleted with the field.
    m_amountPaid->setValidator(new AmountValidator(m_session.allowsMinus(), m_amountPaid));
    form->addRow(Translate(9014, QStringLiteral("Amount Paid:")), m_amountPaid);
    m_change = readOnlyField("edtChange", this);
    m_changeLabel = new QLabel(Translate(9015, QStringLiteral("Change:")), this);
    form->addRow(m_changeLabel, m_change);
    top->addLayout(form);

    m_rowsPanel = new QWidget(this);
    m_rowsPanel->setObjectName(QStringLiteral("pnlRows"));
    auto* rowsLayout = new QVBoxLayout(m_rowsPanel);
    // Six columns, matching the six cells that showRows writes for each payment row.
    m_grid = new QTableWidget(0, 6, m_rowsPanel);
    m_grid->setObjectName(QStringLiteral("grdPayments"));
    m_grid->setHorizontalHeaderLabels(
        {Translate(9016, QStringLiteral("Payment method")), Translate(9017, QStringLiteral("Paid")),
         Translate(9018, QStringLiteral("Change")), Translate(9019, QStringLiteral("Net")),
         Translate(9020, QStringLiteral("Paid for")), Translate(9021, QStringLiteral("Worker"))});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only displays session rows; all changes go through Add and Delete.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    rowsLayout->addWidget(m_grid);
    auto* rowsButtons = new QHBoxLayout;
    rowsButtons->addWidget(new QLabel(Translate(9022, QStringLiteral("Total Net:")), m_rowsPanel));
    m_totalNet = readOnlyField("edtTotalNet", m_rowsPanel);
    rowsButtons->addWidget(m_totalNet);
    m_add = new QPushButton(Translate(9023, QStringLiteral("Add")), m_rowsPanel);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete = new QPushButton(Translate(9024, QStringLiteral("Delete")), m_rowsPanel);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    rowsButtons->addWidget(m_add);
    rowsButtons->addWidget(m_delete);
    rowsLayout->addLayout(rowsButtons);
    top->addWidget(m_rowsPanel);

    auto* buttons = new QHBoxLayout;
    m_more = new QPushButton(Translate(9025, QStringLiteral("More...")), this);
    m_more->setObjectName(QStringLiteral("btnMore"));
    m_openDrawer = new QPushButton(Translate(9026, QStringLiteral("Open Cash Drawer")), this);
    m_openDrawer->setObjectName(QStringLiteral("btnOpenCashDrawer"));
    m_ok = new QPushButton(Translate(9027, QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(Translate(9028, QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_more);
    buttons->addWidget(m_openDrawer);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    top->addLayout(buttons);

    buildMethods();
    // These flags are read once, at construction. showState later re-reads only the flags for Add,
    // Delete and Change.
    m_rowsPanel->setVisible(m_session.rowsPanelInitiallyVisible());
    m_more->setVisible(m_session.moreVisible());
    m_openDrawer->setVisible(m_session.openCashDrawerVisible());
    m_tips->setVisible(m_session.tipsVisible());
    m_totalDueLabel->setVisible(m_session.totalDueVisible());
    m_totalDue->setVisible(m_session.totalDueVisible());
    // The Amount Due pair follows totalDueVisible too, not a flag of its own.
    m_amountDueLabel->setVisible(m_session.totalDueVisible());
    m_amountDue->setVisible(m_session.totalDueVisible());
    m_methodsPanel->setEnabled(m_session.methodListEnabled());
    // Total Due is written only here. Amount Due is refreshed by every showRows call.
    m_totalDue->setText(money(m_session.totalToPay()));

    // idClicked delivers the id given to addButton in buildMethods, which is the payoptionid.
    connect(m_methodButtons, &QButtonGroup::idClicked, this, &TfrmTakePayment::methodClicked);
    connect(m_tips, &QCheckBox::toggled, this, &TfrmTakePayment::tipsToggled);
    connect(m_amountPaid, &QLineEdit::textChanged, this, &TfrmTakePayment::showChange);
    connect(m_add, &QPushButton::clicked, this, &TfrmTakePayment::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &TfrmTakePayment::deleteClicked);
    connect(m_ok, &QPushButton::clicked, this, &TfrmTakePayment::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_more, &QPushButton::clicked, this, &TfrmTakePayment::moreClicked);
    connect(m_openDrawer, &QPushButton::clicked, this,
            [this] { guarded([this] { m_session.openCashDrawer(); }); });
    // The Delete button's enabled state depends on the current row, so every selection change runs
    // showState again.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TfrmTakePayment::showState);

    // showRows runs first because it selects a row, and showState reads that current row to enable
    // Delete.
    showRows();
    showState();
    m_amountPaid->setText(m_session.amountPaidText());
    m_amountPaid->setFocus();
}

bool TfrmTakePayment::rowsPanelShown() const
{
    // isHidden instead of isVisible: isVisible is false for every child until the dialog itself is
    // shown, while isHidden reflects only an explicit hide. That keeps this correct during
    // construction, and moreClicked uses the same rule to toggle the panel.
    return !m_rowsPanel->isHidden();
}

template <typename Fn> void TfrmTakePayment::guarded(Fn&& fn)
{
    // The bool that GuardDb returns is dropped here. Callers learn the outcome only through the
    // variables their lambdas set.
    GuardDb(std::forward<Fn>(fn));
}

void TfrmTakePayment::buildMethods()
{
    // Relies on the constructor having installed a QGridLayout on the panel before this runs.
    auto* grid = static_cast<QGridLayout*>(m_methodsPanel->layout());
    int i = 0;
    for (const auto& m : m_session.methods()) {
        auto* b = new QPushButton(m.name, m_methodsPanel);
        b->setObjectName(QStringLiteral("btnMethod%1").arg(m.payoptionid));
        b->setCheckable(true);
        b->setMinimumHeight(40);
        // Each button's group id is its payoptionid, so button(id) and idClicked both work
        // directly in payoption ids.
        m_methodButtons->addButton(b, m.payoptionid);
        // Four buttons per row. For example, the sixth method (i = 5) goes to row 1, column 1.
        grid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    // If no method is selected, or its id has no button, no button starts checked.
    if (const auto id = m_session.selectedMethod())
        if (auto* b = m_methodButtons->button(*id)) b->setChecked(true);
}

void TfrmTakePayment::showRows()
{
    const auto& rows = m_session.rows();
    // The current row is read before setRowCount because shrinking the table can move or clear it.
    const int current = m_grid->currentRow();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PaymentRow& p = rows.at(r);
        const QStringList cells{p.pmntname,   money(p.paid), money(p.change),
                                money(p.net), p.paidforname, p.workername};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c >= 1 && c <= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Every cell stores the row's orderpmntid under Qt::UserRole, whichever column is
            // clicked.
            item->setData(Qt::UserRole, p.orderpmntid);
            m_grid->setItem(r, c, item);
        }
    }
    // Keeps the previous row selected, clamped to the new size, or selects the last row when none
    // was current. With 3 rows: previous row 4 becomes row 2, and previous row -1 also becomes row
    // 2. With no rows nothing is selected.
    if (!rows.isEmpty())
        m_grid->selectRow(std::clamp(current < 0 ? int(rows.size()) - 1 : current, 0, int(rows.size()) - 1));
    m_totalNet->setText(money(m_session.figures().netTotal));
    m_amountDue->setText(money(m_session.amountDue()));
}

void TfrmTakePayment::showState()
{
    m_methodCaption->setText(m_session.methodCaption());
    m_add->setVisible(m_session.addVisible());
    m_delete->setVisible(m_session.deleteVisible());
    const int r = m_grid->currentRow();
    const auto& rows = m_session.rows();
    // Delete is enabled only for a current row that exists in the session and is not a processed
    // card payment.
    m_delete->setEnabled(r >= 0 && r < rows.size() && !rows.at(r).isProcessedCard());
    m_change->setVisible(m_session.changeVisible());
    m_changeLabel->setVisible(m_session.changeVisible());
    showChange();
}

void TfrmTakePayment::showChange()
{
    // The session parses the raw field text each time, so the change follows every keystroke the
    // validator lets through.
    m_change->setText(money(m_session.changeFor(m_amountPaid->text())));
}

void TfrmTakePayment::methodClicked(int payoptionid)
{
    // The session decides whether a new method refills the amount. Otherwise the text the user
    // typed stays as it is.
    bool redone = false;
    guarded([&] { redone = m_session.chooseMethod(payoptionid); });
    if (redone) m_amountPaid->setText(m_session.amountPaidText());
    showState();
    m_amountPaid->setFocus();
}

void TfrmTakePayment::tipsToggled(bool checked)
{
    // Tips change the session's figures, so the rows and totals are redrawn and the amount field
    // is refilled, whatever the outcome.
    guarded([&] { m_session.setTips(checked); });
    showRows();
    m_amountPaid->setText(m_session.amountPaidText());
    showState();
}

void TfrmTakePayment::addClicked()
{
    bool added = false;
    // The raw text is handed to the session, which decides whether a row is added.
    guarded([&] { added = m_session.add(m_amountPaid->text()); });
    showRows();
    if (added) {
        // Runs after showRows, which kept the previous selection, so a successful add moves the
        // selection to the last grid row.
        m_grid->selectRow(m_grid->rowCount() - 1);
        m_amountPaid->setText(m_session.amountPaidText());
    }
    showState();
    m_amountPaid->setFocus();
}

void TfrmTakePayment::deleteClicked()
{
    const int r = m_grid->currentRow();
    const auto& rows = m_session.rows();
    // Grid rows and session rows share their order, because showRows fills the grid from rows() by
    // position.
    if (r < 0 || r >= rows.size()) return;
    // The id is copied before deleteRow, so nothing is read from the rows reference after the
    // session has changed its rows.
    const int id = rows.at(r).orderpmntid;
    guarded([&] { m_session.deleteRow(id); });
    showRows();
    m_amountPaid->setText(m_session.amountPaidText());
    showState();
}

void TfrmTakePayment::okClicked()
{
    bool close = false;
    // The session also receives whether the rows panel is open. The dialog closes only when the
    // session reports that the payment is complete.
    guarded([&] { close = m_session.ok(m_amountPaid->text(), rowsPanelShown()); });
    // The redraw happens even when the dialog stays open, so any rows or state the session changed
    // during ok() are shown.
    showRows();
    showState();
    if (close) accept();
}

void TfrmTakePayment::moreClicked()
{
    // Toggles the rows panel. showState then reapplies the flags that may depend on it.
    m_rowsPanel->setVisible(m_rowsPanel->isHidden());
    showState();
}

bool Show_frmTakePayment(Db& db, int orderId, int clientId, bool deposit, QWidget* parent)
{
    PaymentSession session(db, AppPrompter(), LoadPaymentSessionSettings(Prefs(), Globals(), Current()));
    // If opening the session fails, no window is shown and false is returned.
    if (!GuardDb([&] { session.open(orderId, clientId, deposit); })) return false;
    TfrmTakePayment window(session, parent);
    // Cancel is wired to reject(), so only the OK path (accept) makes okPressed true.
    const bool okPressed = window.exec() == QDialog::Accepted;
    bool finished = false;
    // finish runs for both OK and Cancel. If GuardDb intercepts a fault, finished stays false.
    GuardDb([&] { finished = session.finish(okPressed); });
    return finished;
}

bool Show_frmTakePayment(int orderId, int clientId, bool deposit)
{
    // A local Db that lives for the whole call, which covers the dialog's modal run, and the
    // dialog gets no parent.
    Db db;
    return Show_frmTakePayment(db, orderId, clientId, deposit);
}

} // namespace velmora
