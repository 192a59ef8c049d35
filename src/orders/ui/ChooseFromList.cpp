/*
 * Shows a modal list of named rows with a "(none)" entry at the top. It returns the chosen row's
 * id, 0 for "(none)", or nothing when the user cancels.
 */
#include "orders/ui/ChooseFromList.h"

#include "core/Translation.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

std::optional<int> ChooseFromList(QWidget* parent, const QString& title, const QList<NamedRow>& rows,
                                  int currentId)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgChooseFromList"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstChoices"));
    // "(none)" carries id 0 and stays selected when no row has currentId.
    auto* none = new QListWidgetItem(Translate(14042, QStringLiteral("(none)")), list);
    none->setData(Qt::UserRole, 0);
    list->setCurrentItem(none);
    for (const NamedRow& r : rows) {
        auto* item = new QListWidgetItem(r.name, list);
        item->setData(Qt::UserRole, r.id);
        // When several rows share currentId, the last of them ends up selected.
        if (r.id == currentId) list->setCurrentItem(item);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click accepts the dialog with the clicked item as the current item.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    list->setFocus();
    // Cancel, closing the window, or having no current item all give no value, which is distinct
    // from choosing "(none)".
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toInt();
}

} // namespace velmora
