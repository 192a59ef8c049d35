// The item chooser: find an item of the catalogue by a search text and pick it.
#pragma once

#include "core/Db.h"
#include "orders/ItemCatalogue.h"
#include "orders/OrderSettings.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace velmora {

class TfrmChooseItem : public QDialog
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearSearch();
    void acceptSelection();

    Db& m_db;
    OrderEngineSettings m_settings;
    int m_salesLocationId;
    ChooserMode m_mode;
    QLineEdit* m_search;
    QTableWidget* m_grid;
    QList<ChooserRow> m_rows;
};

// The modal chooser with this workstation's settings.
std::optional<int> ChooseItem(Db& db, const QString& searchText, ChooserMode mode, QWidget* parent = nullptr);

} // namespace velmora
