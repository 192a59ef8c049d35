/*
 * Shows one order line's item and credited worker, takes a whole-number commission rate, and
 * stores the worker and rate on that line. ChooseLineCommission loads the line and runs the dialog
 * modally. The dialog works on its own copy in m_line. chooseWorker replaces that copy after the
 * caller's callback has stored a new worker, and choose writes the rate back through
 * SetLineCommission. In choose and ChooseLineCommission, a false result from GuardDb ends the
 * step.
 */
#include "orders/ui/CommissionDialog.h"

#include "core/GuardDb.h"
#include "core/NumberText.h"
#include "core/Prompter.h"
#include "core/Translation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmChooseCommission::TfrmChooseCommission(Db& db, const CommissionLine& line,
                                           std::function<void(int)> chooseLineWorker, QWidget* parent)
    : QDialog(parent), m_db(db), m_line(line), m_chooseLineWorker(std::move(chooseLineWorker))
{
    setObjectName(QStringLiteral("frmChooseCommission"));
    setWindowTitle(Translate(2320, QStringLiteral("Choose Commission")));
    m_item = new QLabel(this);
    m_item->setObjectName(QStringLiteral("lbItem"));
    m_worker = new QLabel(this);
    m_worker->setObjectName(QStringLiteral("lbWorker"));
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("edRate"));
    // The validator only limits what can be typed, and an empty field still passes it. That is why
    // updateButtons checks for text and choose parses the value again against the same 0 to 999
    // range.
    m_rate->setValidator(new QIntValidator(0, 999, m_rate));
    auto* chooseWorker = new QPushButton(Translate(2321, QStringLiteral("Choose Worker")), this);
    chooseWorker->setObjectName(QStringLiteral("btChooseWorker"));
    // Without a callback the button is disabled, so chooseWorker is never reached with an empty
    // std::function.
    chooseWorker->setEnabled(bool(m_chooseLineWorker));

    auto* form = new QFormLayout;
    form->addRow(Translate(2323, QStringLiteral("Item:")), m_item);
    form->addRow(Translate(2324, QStringLiteral("Worker:")), m_worker);
    form->addRow(QString(), chooseWorker);
    form->addRow(Translate(2325, QStringLiteral("Commission rate, %:")), m_rate);
    auto* buttons = new QDialogButtonBox(this);
    m_choose = buttons->addButton(Translate(2322, QStringLiteral("Choose")), QDialogButtonBox::AcceptRole);
    m_choose->setObjectName(QStringLiteral("btChoose"));
    m_choose->setDefault(true);
    auto* cancel =
        buttons->addButton(Translate(2306, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);

    connect(chooseWorker, &QPushButton::clicked, this, &TfrmChooseCommission::chooseWorker);
    connect(m_choose, &QPushButton::clicked, this, &TfrmChooseCommission::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_rate, &QLineEdit::textChanged, this, &TfrmChooseCommission::updateButtons);
    // A line with no stored rate starts with an empty field, so Choose stays disabled until a rate
    // is typed.
    m_rate->setText(m_line.rate ? QString::number(*m_line.rate) : QString());
    showLine();
}

void TfrmChooseCommission::showLine()
{
    m_item->setText(m_line.itemName);
    m_worker->setText(m_line.workerText);
    updateButtons();
}

void TfrmChooseCommission::updateButtons()
{
    // For example, a line with workerId 0 and rate "10" keeps Choose disabled, as does a credited
    // worker with a blank or all-space rate.
    m_choose->setEnabled(m_line.workerId > 0 && !m_rate->text().trimmed().isEmpty());
}

void TfrmChooseCommission::chooseWorker()
{
    bool lineGone = false;
    GuardDb([&] {
        // The callback stores the worker in the database, so the line is read back afterwards
        // rather than trusting the old m_line.
        m_chooseLineWorker(m_line.menuitemid);
        const auto reloaded = LoadCommissionLine(m_db, m_line.menuitemid);
        // When the line no longer loads, m_line, the labels and the rate are left as they were.
        if (!reloaded) {
            lineGone = true;
            return;
        }
        // The comparison has to happen before m_line is overwritten, or the change of worker could
        // not be seen. When the worker stays the same, the typed rate is kept.
        const bool otherWorker = reloaded->workerId != m_line.workerId;
        m_line = *reloaded;
        // The last rate of the newly credited worker for this item, when there is one.
        if (otherWorker && m_line.workerId > 0)
            if (const auto last = LastCommissionRate(m_db, m_line.itemid, m_line.workerId))
                m_rate->setText(QString::number(*last));
    });
    if (!lineGone) showLine();
}

void TfrmChooseCommission::choose()
{
    // This repeats the worker part of the enable rule, so no rate is ever stored for a line
    // without a worker.
    if (m_line.workerId <= 0) return;
    NumberRule rule;
    rule.decimals = 0;
    rule.min = 0;
    rule.max = 999;
    // The field's label is passed so that the parse error can name the field. With decimals set to
    // 0, a fraction such as "12.5" is rejected.
    const ParsedNumber n =
        ParseNumber(m_rate->text(), Translate(2325, QStringLiteral("Commission rate, %:")), rule);
    if (!n.ok) {
        AppPrompter().error(n.error);
        return;
    }
    const int rate = int(n.value);
    bool stored = false;
    // A failed database call returns here and leaves the dialog open with the typed rate.
    if (!GuardDb([&] { stored = SetLineCommission(m_db, m_line, m_line.workerId, rate); })) return;
    // Not stored: the order was closed elsewhere, and the screen lets go of it.
    if (stored)
        accept();
    else
        reject();
}

bool ChooseLineCommission(QWidget* parent, Db& db, int menuitemid, std::function<void(int)> chooseLineWorker)
{
    std::optional<CommissionLine> line;
    // When loading fails or finds no line, the call returns false and no dialog is shown.
    if (!GuardDb([&] { line = LoadCommissionLine(db, menuitemid); })) return false;
    if (!line) return false;
    TfrmChooseCommission dlg(db, *line, std::move(chooseLineWorker), parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace velmora
