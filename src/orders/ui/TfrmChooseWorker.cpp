#include "orders/ui/TfrmChooseWorker.h"

#include "core/Translation.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmChooseWorker::TfrmChooseWorker(Db& db, const WorkerRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request), m_all(WorkersForMode(db, request.mode))
{
    setObjectName(QStringLiteral("frmChooseWorker"));
    setWindowTitle(WorkerDialogTitle(request.mode));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edSearch"));
    auto* find = new QPushButton(Translate(7080, QStringLiteral("Search")), this);
    find->setObjectName(QStringLiteral("btnSearch"));
    find->setAutoDefault(false);
    auto* clear = new QPushButton(Translate(7052, QStringLiteral("Clear")), this);
    clear->setObjectName(QStringLiteral("btnClear"));
    clear->setAutoDefault(false);
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grdWorkers"));
    m_grid->setHorizontalHeaderLabels({Translate(7053, QStringLiteral("Name"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    QPushButton* cancel =
        buttons->addButton(Translate(7055, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    top->addWidget(find);
    top->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(360, 420);

    connect(find, &QPushButton::clicked, this, &TfrmChooseWorker::search);
    connect(m_search, &QLineEdit::returnPressed, this, &TfrmChooseWorker::search);
    connect(clear, &QPushButton::clicked, this, &TfrmChooseWorker::clearSearch);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    showRows(m_all, request.preselectedId);
}

void TfrmChooseWorker::showRows(const QList<WorkerRow>& rows, int preselectedId)
{
    m_shown = rows;
    m_grid->setRowCount(int(rows.size()));
    int select = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(rows[i].displayName()));
        if (rows[i].workerid == preselectedId) select = i;
    }
    if (select >= 0) m_grid->selectRow(select);
}

void TfrmChooseWorker::search()
{
    showRows(FilterWorkers(m_all, m_search->text()), 0);
}

void TfrmChooseWorker::clearSearch()
{
    m_search->clear();
    showRows(m_all, 0);
}

void TfrmChooseWorker::cardScanned(const QString& text)
{
    if (!m_request.scanEmployeeCards) return;
    m_search->setText(text.trimmed());
    search();
}

std::optional<WorkerRow> TfrmChooseWorker::chosenWorker() const
{
    if (result() != QDialog::Accepted) return std::nullopt;
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_shown.size()) return std::nullopt;
    return m_shown[row];
}

} // namespace velmora
