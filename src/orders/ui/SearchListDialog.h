// The choosers that search a one-column list: a search line with its search and clear buttons,
// the list, OK and Cancel, laid out and wired the same way for every chooser. A chooser keeps its
// rows in a model and says how to search them.
#pragma once

#include "core/ui/RowTableModel.h"

#include <QDialog>
#include <QSize>

class QLineEdit;
class QTableView;

namespace velmora {

class SearchListDialog : public QDialog
{
    Q_OBJECT
protected:
    SearchListDialog(const QString& searchText, const QString& findCaption, const char* findObjectName,
                     const char* gridObjectName, QSize size, QWidget* parent);

    // The search button and Enter in the search line.
    virtual void search() = 0;
    // The clear button: an empty search line and the whole list.
    virtual void clearSearch();

    // The list's model over the chooser's rows, each shown by its name.
    template <typename Row> RowTableModel<Row>* makeListModel(std::function<QString(const Row&)> name)
    {
        auto* model = new RowTableModel<Row>(
            {{nameCaption(), [name = std::move(name)](const Row& r) { return QVariant(name(r)); }}}, this);
        setListModel(model);
        return model;
    }
    // Makes row the chosen one (-1: none).
    void selectRow(int row);
    // The row chosen once the dialog was accepted; -1 when it was cancelled or nothing was chosen.
    int chosenRow() const;

    QLineEdit* m_search;
    QTableView* m_grid;

private:
    static QString nameCaption();
    void setListModel(QAbstractItemModel* model);
};

} // namespace velmora
