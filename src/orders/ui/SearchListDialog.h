// The choosers that search a one-column list: a search line with its search and clear buttons,
// the list, OK and Cancel, laid out and wired the same way for every chooser.
#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

struct SearchListWidgets
{
    QLineEdit* search;
    QPushButton* find;
    QPushButton* clear;
    QTableWidget* grid;
    QDialogButtonBox* buttons;
};

// What the chooser does: search on the search button and Enter in the search line, clear on the
// clear button, choose on OK and on a double click in the list. Cancel rejects the dialog.
struct SearchListActions
{
    std::function<void()> search;
    std::function<void()> clear;
    std::function<void()> choose;
};

SearchListWidgets BuildSearchListDialog(QDialog* dialog, const QString& searchText,
                                        const QString& findCaption, const QString& findObjectName,
                                        const QString& gridObjectName, QSize size,
                                        const SearchListActions& actions);

} // namespace velmora
