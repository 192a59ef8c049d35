#include "orders/ui/TfrmChooseWorker.h"

#include "core/Translation.h"
#include "orders/ui/SearchListDialog.h"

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
    const SearchListWidgets w =
        BuildSearchListDialog(this, QString(), Translate(7080, QStringLiteral("Search")),
                              QStringLiteral("btnSearch"), QStringLiteral("grdWorkers"), QSize(360, 420),
                              {[this] { search(); }, [this] { clearSearch(); }, [this] { accept(); }});
    m_search = w.search;
    m_grid = w.grid;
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
