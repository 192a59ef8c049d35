/*
 * Edits the count of one payment method at the till. StartMediaCount loads the starting figures
 * while the dialog is built. Those figures fill Begin, Count, Leave and Notes, decide whether
 * Begin and Leave can be edited, and for a non-cash method hide Begin, Leave and the calculator.
 * Deposit is a read-only field that updateDeposit keeps at Count minus Leave. On OK the amounts
 * are read in field order and the notes length is checked. AcceptMediaCount then stores the count
 * under GuardDb, and only a stored count closes the dialog, which CountMedia reports as true.
 */
#include "cash/ui/TfrmMediaTotals.h"

#include "cash/ui/AmountField.h"
#include "cash/ui/TfrmMediaCountCalc.h"
#include "core/GuardDb.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Translation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace velmora {

namespace {
QString caption(const QString& label)
{
    // Turns a form label into a plain name for messages: "&Begin:" gives "Begin".
    return QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':'));
}
} // namespace

TfrmMediaTotals::TfrmMediaTotals(Db& db, const TillContext& till, int payoptionId,
                                 const CountFieldSettings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_db(db), m_till(till), m_start(StartMediaCount(db, till, payoptionId)),
      m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmMediaTotals"));
    setWindowTitle(Translate(12202, QStringLiteral("Media Totals")));
    const auto money = [this](double v) { return FormatNumber(v, m_settings.currencyFormat); };
    m_begin = MakeAmountField(QStringLiteral("edBegin"), this);
    m_begin->setText(money(m_start.begin));
    m_begin->setReadOnly(!m_start.beginEditable);
    m_count = MakeAmountField(QStringLiteral("edCount"), this);
    // A zero count shows as a plain "0" instead of in the currency format.
    m_count->setText(m_start.count != 0 ? money(m_start.count) : QStringLiteral("0"));
    m_leave = MakeAmountField(QStringLiteral("edLeave"), this);
    m_leave->setText(money(m_start.leave));
    m_leave->setReadOnly(!m_start.leaveEditable);
    m_deposit = new QLineEdit(this);
    m_deposit->setObjectName(QStringLiteral("edDeposit"));
    m_deposit->setAlignment(Qt::AlignRight);
    m_deposit->setReadOnly(true);
    // NoFocus keeps Tab from stopping on a field that can never be edited.
    m_deposit->setFocusPolicy(Qt::NoFocus);
    m_notes = new QPlainTextEdit(m_start.notes, this);
    m_notes->setObjectName(QStringLiteral("edNotes"));
    // Tab moves on to the next field instead of typing a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setMaximumHeight(80);

    const CountedAmountRow counted = AmountWithCalculator(m_count, m_settings, this);
    QHBoxLayout* countRow = counted.row;
    // For a non-cash method only the "..." button is hidden; the count field stays.
    counted.calculator->setVisible(m_start.isCash);

    auto* method = new QLabel(m_start.name, this);
    method->setObjectName(QStringLiteral("lblMethod"));
    QFont bold = method->font();
    bold.setBold(true);
    method->setFont(bold);

    auto* form = new QFormLayout(this);
    form->addRow(method);
    form->addRow(Translate(18547, QStringLiteral("&Begin:")), m_begin);
    auto* countLabel = new QLabel(Translate(18548, QStringLiteral("&Count:")), this);
    countLabel->setBuddy(m_count);
    form->addRow(countLabel, countRow);
    form->addRow(Translate(18549, QStringLiteral("&Leave:")), m_leave);
    form->addRow(Translate(18550, QStringLiteral("Deposit:")), m_deposit);
    form->addRow(Translate(18551, QStringLiteral("&Notes:")), m_notes);
    // Begin and Leave are about cash only.
    form->setRowVisible(m_begin, m_start.isCash);
    form->setRowVisible(m_leave, m_start.isCash);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmMediaTotals::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    for (QLineEdit* f : {m_begin, m_count, m_leave})
        connect(f, &QLineEdit::textChanged, this, &TfrmMediaTotals::updateDeposit);
    // This runs once so the deposit reflects the loaded figures before any edit.
    updateDeposit();
    m_count->setFocus();
    m_count->selectAll();
}

void TfrmMediaTotals::updateDeposit()
{
    NumberRule rule;
    rule.allowEmpty = true;
    // With allowEmpty, a blank field reads as empty instead of failing and then counts as 0. For
    // example, Count "150" and Leave "" give a deposit of 150.
    const ParsedNumber count = ParseNumber(m_count->text().trimmed(), {}, rule);
    const ParsedNumber leave = ParseNumber(m_leave->text().trimmed(), {}, rule);
    // A field that does not read leaves the deposit as it was.
    if (!count.ok || !leave.ok) return;
    m_deposit->setText(FormatNumber((count.empty ? 0 : count.value) - (leave.empty ? 0 : leave.value),
                                    m_settings.currencyFormat));
}

void TfrmMediaTotals::accept()
{
    // The amounts are read in the order Begin, Count, Leave. The first one that fails gets the
    // focus, and the later ones are not read. Hidden rows are still read and carry their loaded
    // values.
    const std::optional<double> begin =
        ReadAmount(m_begin, caption(Translate(18547, QStringLiteral("&Begin:"))), m_prompter);
    if (!begin) return m_begin->setFocus();
    const std::optional<double> count =
        ReadAmount(m_count, caption(Translate(18548, QStringLiteral("&Count:"))), m_prompter);
    if (!count) return m_count->setFocus();
    const std::optional<double> leave =
        ReadAmount(m_leave, caption(Translate(18549, QStringLiteral("&Leave:"))), m_prompter);
    if (!leave) return m_leave->setFocus();
    // The check uses QString::size, which counts UTF-16 code units.
    constexpr int kNotesLength = 250; // ZMediaCount.notes
    if (m_notes->toPlainText().size() > kNotesLength) {
        m_prompter.error(
            Translate(18552, QStringLiteral("The notes may hold at most %1 characters.")).arg(kNotesLength));
        return m_notes->setFocus();
    }
    bool stored = false;
    // stored stays false when GuardDb stops the call or when AcceptMediaCount returns false. In
    // both cases the dialog stays open with what was entered.
    GuardDb(m_prompter, [&] {
        stored = AcceptMediaCount(m_db, m_till, m_start, *begin, *count, *leave, m_notes->toPlainText(),
                                  m_prompter);
    });
    if (stored) QDialog::accept();
}

bool CountMedia(Db& db, const TillContext& till, int payoptionId, const CountFieldSettings& settings,
                Prompter& prompter, QWidget* parent)
{
    TfrmMediaTotals dialog(db, till, payoptionId, settings, prompter, parent);
    // The result is true only after accept() closed the dialog, which happens only when the count
    // was stored.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace velmora
