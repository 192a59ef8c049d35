/*
 * Builds a modal table dialog from parallel lists of row cells and integer keys, and returns the
 * key of the row the user settles on. The constructor fills a read-only, single-row grid and
 * routes OK and a double click through selectedKey, so the dialog closes as accepted only when the
 * current row has a key. choose runs exec and then reads the key again. Rows and keys are matched
 * by index, so keys must be in the same order as rows.
 */
#include "hotel/ui/TfrmPickRow.h"

#include "core/Translation.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmPickRow::TfrmPickRow(const QString& title, const QString& objectName, const QStringList& headers,
                         const QList<QStringList>& rows, const QList<int>& keys, QWidget* parent)
    : QDialog(parent), m_keys(keys)
{
    setObjectName(objectName);
    setWindowTitle(title);
    m_grid = new QTableWidget(int(rows.size()), int(headers.size()), this);
    m_grid->setObjectName(QStringLiteral("grdRows"));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells past the header count are dropped, and a row with fewer cells than headers leaves its
    // trailing cells empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < headers.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    // Preselecting the first row lets OK or Enter accept at once, without a click.
    if (!rows.isEmpty()) m_grid->selectRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Ok)->setText(Translate(15150, QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Translate(15151, QStringLiteral("Cancel")));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addWidget(buttons);
    // With no current row, or a row past the end of keys, OK does nothing instead of closing the
    // dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (selectedKey()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (selectedKey()) accept();
    });
    resize(420, 320);
}

std::optional<int> TfrmPickRow::selectedKey() const
{
    const int r = m_grid->currentRow();
    // A row with no matching key yields none; for example, with three rows but two keys, row 2
    // gives none.
    if (r < 0 || r >= m_keys.size()) return std::nullopt;
    return m_keys.at(r);
}

std::optional<int> TfrmPickRow::choose()
{
    if (exec() != QDialog::Accepted) return std::nullopt;
    return selectedKey();
}

} // namespace velmora
