// A small modal chooser: a grid of rows with OK and Cancel; Enter or a double click takes the
// selected row. Serves "Choose Stay" and the plain room and guest lists.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

class QTableWidget;

namespace velmora {

class TfrmPickRow : public QDialog
{
    Q_OBJECT
public:
    // rows: the cells of each row; keys: the value each row stands for.
    TfrmPickRow(const QString& title, const QString& objectName, const QStringList& headers,
                const QList<QStringList>& rows, const QList<int>& keys, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }
    // The key of the selected row; none when nothing is selected.
    std::optional<int> selectedKey() const;
    // Shows the dialog; the key chosen, or none when cancelled.
    std::optional<int> choose();

private:
    QTableWidget* m_grid;
    QList<int> m_keys;
};

} // namespace velmora
