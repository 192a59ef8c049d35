/*
 * Builds the shared chooser dialog: a search line with find and clear buttons over a read-only
 * list, then OK and Cancel. A subclass supplies search() and creates its model with makeListModel,
 * which calls setListModel. selectRow and chosenRow read that model, so it must be set before
 * either is called. The find button and Enter in the search line call search(). OK, a double-click
 * or Enter in the list accepts, and chosenRow then reads the row that is current.
 */
#include "orders/ui/SearchListDialog.h"

#include "core/Translation.h"
#include "core/ui/FormGuides.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

SearchListDialog::SearchListDialog(const QString& searchText, const QString& findCaption,
                                   const char* findObjectName, const char* gridObjectName, QSize size,
                                   QWidget* parent)
    : QDialog(parent)
{
    m_search = new QLineEdit(searchText, this);
    m_search->setObjectName(QStringLiteral("edSearch"));
    QPushButton* find = NamedButton(findCaption, findObjectName, this);
    // No button is auto-default, so Enter in the search line runs the search through returnPressed
    // instead of pressing a button.
    find->setAutoDefault(false);
    QPushButton* clear = NamedButton(Translate(7052, QStringLiteral("Clear")), "btnClear", this);
    clear->setAutoDefault(false);
    m_grid = ReadOnlyView(gridObjectName, nullptr, this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    QPushButton* cancel =
        buttons->addButton(Translate(7055, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    top->addWidget(find);
    top->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(size);

    connect(find, &QPushButton::clicked, this, [this] { search(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearSearch(); });
    connect(m_grid, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the list chooses its row.
    OnEnter(m_grid, [this] { accept(); });
}

void SearchListDialog::clearSearch()
{
    m_search->clear();
    // Searches again with the now empty text.
    search();
}

QString SearchListDialog::nameCaption()
{
    return Translate(7053, QStringLiteral("Name"));
}

void SearchListDialog::setListModel(QAbstractItemModel* model)
{
    m_grid->setModel(model);
}

void SearchListDialog::selectRow(int row)
{
    // Rows out of range are ignored: on an empty model selectRow(0) selects nothing, and -1 leaves
    // the selection as it was.
    if (row >= 0 && row < m_grid->model()->rowCount()) m_grid->selectRow(row);
}

int SearchListDialog::chosenRow() const
{
    // A cancelled dialog reports -1 even when a row is current.
    if (result() != QDialog::Accepted) return -1;
    const int row = m_grid->currentIndex().row();
    // With no current index, row() is already -1 and is returned as such.
    return row < m_grid->model()->rowCount() ? row : -1;
}

} // namespace velmora
