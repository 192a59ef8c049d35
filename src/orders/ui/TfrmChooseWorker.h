// The worker dialog: any worker, a waiter or a hostess, with a search by name or card.
#pragma once

#include "core/Db.h"
#include "orders/OrderDialogs.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace velmora {

class TfrmChooseWorker : public QDialog
{
    Q_OBJECT
public:
    TfrmChooseWorker(Db& db, const WorkerRequest& request, QWidget* parent = nullptr);

    std::optional<WorkerRow> chosenWorker() const;
    // A scanned employee card (when the request asks for it) searches with its text.
    void cardScanned(const QString& text);

private:
    void search();
    void clearSearch();
    void showRows(const QList<WorkerRow>& rows, int preselectedId);

    WorkerRequest m_request;
    QList<WorkerRow> m_all;
    QList<WorkerRow> m_shown;
    QLineEdit* m_search;
    QTableWidget* m_grid;
};

} // namespace velmora
