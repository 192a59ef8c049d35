// The worker dialog: any worker, a waiter or a hostess, with a search by name or card.
#pragma once

#include "core/Db.h"
#include "orders/OrderDialogs.h"
#include "orders/ui/SearchListDialog.h"

#include <optional>

namespace velmora {

class TfrmChooseWorker : public SearchListDialog
{
    Q_OBJECT
public:
    TfrmChooseWorker(Db& db, const WorkerRequest& request, QWidget* parent = nullptr);

    std::optional<WorkerRow> chosenWorker() const;
    // A scanned employee card (when the request asks for it) searches with its text.
    void cardScanned(const QString& text);

protected:
    void search() override;

private:
    void showRows(const QList<WorkerRow>& rows, int preselectedId);

    WorkerRequest m_request;
    QList<WorkerRow> m_all;
    RowTableModel<WorkerRow>* m_model;
};

} // namespace velmora
