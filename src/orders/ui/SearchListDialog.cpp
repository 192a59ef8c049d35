#include "orders/ui/SearchListDialog.h"

#include "core/Translation.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

SearchListWidgets BuildSearchListDialog(QDialog* dialog, const QString& searchText,
                                        const QString& findCaption, const QString& findObjectName,
                                        const QString& gridObjectName, QSize size,
                                        const SearchListActions& actions)
{
    SearchListWidgets w{};
    w.search = new QLineEdit(searchText, dialog);
    w.search->setObjectName(QStringLiteral("edSearch"));
    w.find = new QPushButton(findCaption, dialog);
    w.find->setObjectName(findObjectName);
    w.find->setAutoDefault(false);
    w.clear = new QPushButton(Translate(7052, QStringLiteral("Clear")), dialog);
    w.clear->setObjectName(QStringLiteral("btnClear"));
    w.clear->setAutoDefault(false);
    w.grid = new QTableWidget(0, 1, dialog);
    w.grid->setObjectName(gridObjectName);
    w.grid->setHorizontalHeaderLabels({Translate(7053, QStringLiteral("Name"))});
    w.grid->horizontalHeader()->setStretchLastSection(true);
    w.grid->verticalHeader()->hide();
    w.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    w.buttons = new QDialogButtonBox(dialog);
    QPushButton* ok =
        w.buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    QPushButton* cancel =
        w.buttons->addButton(Translate(7055, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(w.search, 1);
    top->addWidget(w.find);
    top->addWidget(w.clear);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addWidget(w.grid, 1);
    layout->addWidget(w.buttons);
    dialog->resize(size);

    QObject::connect(w.find, &QPushButton::clicked, dialog, [f = actions.search] { f(); });
    QObject::connect(w.search, &QLineEdit::returnPressed, dialog, [f = actions.search] { f(); });
    QObject::connect(w.clear, &QPushButton::clicked, dialog, [f = actions.clear] { f(); });
    QObject::connect(w.grid, &QTableWidget::cellDoubleClicked, dialog, [f = actions.choose] { f(); });
    QObject::connect(w.buttons, &QDialogButtonBox::accepted, dialog, [f = actions.choose] { f(); });
    QObject::connect(w.buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return w;
}

} // namespace velmora
