// The layout shared by the choosers that search a one-column list: a search line with its
// search and clear buttons, the list, OK and Cancel.
#pragma once

#include <QSize>
#include <QString>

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

SearchListWidgets BuildSearchListDialog(QDialog* dialog, const QString& searchText,
                                        const QString& findCaption, const QString& findObjectName,
                                        const QString& gridObjectName, QSize size);

} // namespace velmora
