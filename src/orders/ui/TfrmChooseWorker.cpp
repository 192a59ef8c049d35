/*
 * Lets the user pick a worker from the list for the request's mode, loaded once when the dialog is
 * built. A search filters that loaded list in memory with FilterWorkers instead of querying again,
 * and a scanned card searches with its trimmed text.
 */
#include "orders/ui/TfrmChooseWorker.h"

#include "core/Translation.h"

#include <QLineEdit>

namespace velmora {

TfrmChooseWorker::TfrmChooseWorker(Db& db, const WorkerRequest& request, QWidget* parent)
    : SearchListDialog(QString(), Translate(7080, QStringLiteral("Search")), "btnSearch", "grdWorkers",
                       QSize(360, 420), parent),
      m_request(request), m_all(WorkersForMode(db, request.mode)),
      m_model(makeListModel<WorkerRow>([](const WorkerRow& r) { return r.displayName(); }))
{
    setObjectName(QStringLiteral("frmChooseWorker"));
    setWindowTitle(WorkerDialogTitle(request.mode));
    showRows(m_all, request.preselectedId);
}

void TfrmChooseWorker::showRows(const QList<WorkerRow>& rows, int preselectedId)
{
    m_model->setRows(rows);
    int select = 0;
    // The last row whose id matches the preselection is selected; when none matches, the first row
    // is.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].workerid == preselectedId) select = i;
    selectRow(select);
}

void TfrmChooseWorker::search()
{
    // Passing 0 as the preselection selects the first match, unless a row has id 0.
    showRows(FilterWorkers(m_all, m_search->text()), 0);
}

void TfrmChooseWorker::cardScanned(const QString& text)
{
    if (!m_request.scanEmployeeCards) return;
    m_search->setText(text.trimmed());
    search();
}

std::optional<WorkerRow> TfrmChooseWorker::chosenWorker() const
{
    const int row = chosenRow();
    if (!m_model->hasRow(row)) return std::nullopt;
    return m_model->row(row);
}

} // namespace velmora
