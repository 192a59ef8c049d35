// "Split Order": the lines of the order being split beside those of the new order; ">" and "<"
// (or a double click, or Enter) move one of a line across, ">>" and "<<" the whole line.
#pragma once

#include "core/Db.h"
#include "orders/OrderActions.h"

#include <QDialog>

class QTreeWidget;

namespace velmora {

class Prompter;

class TfrmSplitOrder : public QDialog
{
    Q_OBJECT
public:
    TfrmSplitOrder(Db& db, Prompter& prompter, OrderActions& actions, int sourceId, int newOrderId,
                   const QString& qtyFormat, QWidget* parent = nullptr);

    // Moves one (or all) of the selected line of the source to the new order, or back.
    void moveSelected(bool toNew, bool whole);

private:
    void reload();
    void fill(QTreeWidget* list, int orderid);

    Db& m_db;
    Prompter& m_prompter;
    OrderActions& m_actions;
    int m_source;
    int m_new;
    QString m_qtyFormat;
    QTreeWidget* m_sourceLines;
    QTreeWidget* m_newLines;
};

} // namespace velmora
