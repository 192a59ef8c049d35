/*
 * Counts the drawer's notes and coins in a three-column grid, one row per configured denomination:
 * its value, an editable count and the row total. Every item change triggers recompute, which
 * rebuilds all row totals and the grand total from the counts. While m_filling is set, recompute
 * ignores the signals caused by its own writes. CountNotesAndCoins runs the dialog and returns the
 * total on OK. AmountWithCalculator places a "..." button beside an amount field and writes that
 * total into the field.
 */
#include "cash/ui/TfrmMediaCountCalc.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

TfrmMediaCountCalc::TfrmMediaCountCalc(const CountFieldSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmMediaCountCalc"));
    setWindowTitle(Translate(18540, QStringLiteral("Media Count")));
    // There is one row per denomination. An empty list gives an empty grid, and the total is 0.
    m_grid = new QTableWidget(int(settings.denominations.size()), 3, this);
    m_grid->setObjectName(QStringLiteral("grdCount"));
    m_grid->setHorizontalHeaderLabels({Translate(18541, QStringLiteral("Bill/Coin")),
                                       Translate(18542, QStringLiteral("Count")),
                                       Translate(18543, QStringLiteral("Total"))});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_filling = true;
    for (int row = 0; row < settings.denominations.size(); ++row) {
        auto* value = new QTableWidgetItem(FormatMoney(settings.denominations.at(row), settings.money));
        // Only the count column stays editable; the value cells and total cells clear
        // ItemIsEditable.
        value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* count = new QTableWidgetItem(QStringLiteral("0"));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* total = new QTableWidgetItem(QStringLiteral("0"));
        total->setFlags(total->flags() & ~Qt::ItemIsEditable);
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, 0, value);
        m_grid->setItem(row, 1, count);
        m_grid->setItem(row, 2, total);
    }
    m_filling = false;
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { recompute(); });
    m_totalLabel = new QLabel(this);
    m_totalLabel->setObjectName(QStringLiteral("lblTotal"));
    QFont bold = m_totalLabel->font();
    bold.setBold(true);
    m_totalLabel->setFont(bold);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_totalLabel, 0, Qt::AlignRight);
    layout->addWidget(buttons);
    resize(420, 460);
    // This call runs once by hand so the total label has its text before the first edit.
    recompute();
    // The cursor starts on the first count cell so typing goes straight into it. It is skipped
    // when there are no denominations.
    if (m_grid->rowCount() > 0) m_grid->setCurrentCell(0, 1);
    m_grid->setFocus();
}

void TfrmMediaCountCalc::recompute()
{
    // Writing the total cells below emits itemChanged again; this flag stops that write from
    // re-entering recompute.
    if (m_filling) return;
    m_filling = true;
    double total = 0;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // A count is a whole number; what does not read as one counts as none.
        bool ok = false;
        // For example, "3" on a 20.00 row gives 60.00. "2.5" or "abc" fails toInt and counts as 0,
        // although the cell keeps its text. "-1" does read, and subtracts.
        const int count = m_grid->item(row, 1)->text().trimmed().toInt(&ok);
        const double rowTotal = ok ? RoundMoney(count * m_settings.denominations.at(row)) : 0;
        m_grid->item(row, 2)->setText(FormatMoney(rowTotal, m_settings.money));
        total += rowTotal;
    }
    // The sum is rounded again, so the floating-point error that builds up over the row totals
    // does not reach the stored total.
    m_total = RoundMoney(total);
    m_totalLabel->setText(Translate(18543, QStringLiteral("Total")) + QStringLiteral(": ") +
                          FormatMoney(m_total, m_settings.money));
    m_filling = false;
}

std::optional<double> CountNotesAndCoins(const CountFieldSettings& settings, QWidget* parent)
{
    TfrmMediaCountCalc dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.total();
}

CountedAmountRow AmountWithCalculator(QLineEdit* field, const CountFieldSettings& settings, QWidget* parent)
{
    auto* calc = new QToolButton(parent);
    calc->setObjectName(QStringLiteral("btnCalc"));
    calc->setText(QStringLiteral("..."));
    calc->setToolTip(Translate(18540, QStringLiteral("Media Count")));
    // Settings is captured by value, so the button keeps its own copy. With parent as the context
    // object, the connection ends when parent is destroyed.
    QObject::connect(calc, &QToolButton::clicked, parent, [field, settings, parent] {
        // On cancel the field is left as it was.
        if (const std::optional<double> total = CountNotesAndCoins(settings, parent))
            field->setText(FormatNumber(*total, settings.currencyFormat));
    });
    // The layout has no parent here. The caller adds it to its own layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(calc);
    return {row, calc};
}

} // namespace velmora
