// A table model over a list of a logic layer's row structs: each column says how a row shows
// and, when the column is editable, how an edit goes back into the row. The rows stay the
// window's own until it hands them to the logic that writes them.
#pragma once

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <functional>

namespace velmora {

template <typename Row> class RowTableModel : public QAbstractTableModel
{
public:
    struct Column
    {
        QString title;
        std::function<QVariant(const Row&)> show;
        // Takes an edited value into the row; false refuses it. Empty: read-only.
        std::function<bool(Row&, const QVariant&)> edit = {};
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit RowTableModel(QList<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(std::move(columns))
    {
    }

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }
    QList<Row>& mutableRows() { return m_rows; }
    const Row& row(int i) const { return m_rows.at(i); }
    bool hasRow(int i) const { return i >= 0 && i < m_rows.size(); }

    // Changes a row in place and shows it again.
    void update(int i, const std::function<void(Row&)>& change)
    {
        if (!hasRow(i)) return;
        change(m_rows[i]);
        emit dataChanged(index(i, 0), index(i, columnCount() - 1));
    }
    int append(const Row& r)
    {
        const int i = int(m_rows.size());
        beginInsertRows({}, i, i);
        m_rows << r;
        endInsertRows();
        return i;
    }
    void remove(int i)
    {
        if (!hasRow(i)) return;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Called after an edit went into a row (the window marks its changes as pending).
    void setOnEdited(std::function<void(int row)> fn) { m_onEdited = std::move(fn); }
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !hasRow(index.row())) return {};
        const Column& c = m_columns.at(index.column());
        if (role == Qt::DisplayRole || role == Qt::EditRole) return c.show(m_rows.at(index.row()));
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.align);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
            return m_columns.at(section).title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && m_editable && m_columns.at(index.column()).edit) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || !hasRow(index.row())) return false;
        const Column& c = m_columns.at(index.column());
        if (!c.edit || !c.edit(m_rows[index.row()], value)) return false;
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
        if (m_onEdited) m_onEdited(index.row());
        return true;
    }

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
    std::function<void(int)> m_onEdited;
    bool m_editable = true;
};

// Takes what is being typed into a grid's cell into its model (Save and leaving the grid write
// what is on the screen).
// True while a cell's editor (a child of the view's viewport) has the focus.
inline bool IsEditingCell(const QAbstractItemView* view)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && view->viewport()->isAncestorOf(focus);
}

inline void PostCellEditor(QAbstractItemView* view)
{
    if (!IsEditingCell(view)) return;
    // Closing the editor through the delegate's own signals commits the text the way the view
    // would on Enter.
    QWidget* editor = QApplication::focusWidget();
    emit view->itemDelegateForIndex(view->currentIndex())->commitData(editor);
    emit view->itemDelegateForIndex(view->currentIndex())->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Closes the cell being edited and forgets what was typed in it (Cancel and Escape).
inline void DropCellEditor(QAbstractItemView* view)
{
    if (!IsEditingCell(view)) return;
    QWidget* editor = QApplication::focusWidget();
    emit view->itemDelegateForIndex(view->currentIndex())
        ->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

} // namespace velmora
