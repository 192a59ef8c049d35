// The item chooser: find an item of the catalogue by a search text and pick it.
#pragma once

#include "core/Db.h"
#include "orders/ItemCatalogue.h"
#include "orders/OrderSettings.h"
#include "orders/ui/SearchListDialog.h"

#include <optional>

namespace velmora {

class TfrmChooseItem : public SearchListDialog
{
    Q_OBJECT
public:
    TfrmChooseItem(Db& db, const OrderEngineSettings& settings, int salesLocationId, ChooserMode mode,
                   const QString& searchText, QWidget* parent = nullptr);

    // The selected row's item once accepted; none when cancelled or the list is empty.
    std::optional<int> chosenItemId() const;
    int rowCount() const;

    void fillList();

protected:
    void search() override { fillList(); }
    void clearSearch() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Db& m_db;
    OrderEngineSettings m_settings;
    int m_salesLocationId;
    ChooserMode m_mode;
    RowTableModel<ChooserRow>* m_model;
};

// The modal chooser with this workstation's settings.
std::optional<int> ChooseItem(Db& db, const QString& searchText, ChooserMode mode, QWidget* parent = nullptr);

} // namespace velmora
