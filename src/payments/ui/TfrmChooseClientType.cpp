/*
 * Shows one checkable button per client type in an exclusive group, with the current type pressed,
 * and returns the chosen type's id, or nothing on cancel. On a touch screen a single tap accepts
 * the dialog; otherwise the user confirms with Choose.
 */
#include "payments/ui/TfrmChooseClientType.h"

#include "core/Translation.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmChooseClientType::TfrmChooseClientType(const QList<ClientTypeRow>& types, int currentId, bool touchScreen,
                                           QWidget* parent)
    : QDialog(parent), m_types(types), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmChooseClientType"));
    setWindowTitle(Translate(11150, QStringLiteral("Choose Client Type")));
    auto* layout = new QVBoxLayout(this);
    m_group->setExclusive(true);
    for (qsizetype i = 0; i < types.size(); ++i) {
        auto* b = new QPushButton(types[i].name, this);
        b->setObjectName(QStringLiteral("btnType%1").arg(types[i].clienttypeid));
        b->setCheckable(true);
        b->setMinimumHeight(touchScreen ? 48 : 28);
        // If no type has currentId, no button starts checked, and Choose then gives no id unless
        // the user picks one.
        b->setChecked(types[i].clienttypeid == currentId);
        // The group id is the row's position in types, not its clienttypeid; chosenId maps it back
        // through m_types.
        m_group->addButton(b, int(i));
        layout->addWidget(b);
    }
    // idClicked fires after the click has checked the button, so accept already sees the new
    // choice.
    if (touchScreen) connect(m_group, &QButtonGroup::idClicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* choose =
        buttons->addButton(Translate(1477, QStringLiteral("Choose")), QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("btnChoose"));
    choose->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::optional<int> TfrmChooseClientType::chosenId() const
{
    const int i = m_group->checkedId();
    // checkedId is -1 when nothing is checked; the range check turns that into no result.
    if (i < 0 || i >= m_types.size()) return std::nullopt;
    return m_types.at(i).clienttypeid;
}

std::optional<int> ChooseClientType(const QList<ClientTypeRow>& types, int currentId, bool touchScreen,
                                    QWidget* parent)
{
    TfrmChooseClientType dialog(types, currentId, touchScreen, parent);
    // Cancel or closing the window gives no id, and so does accepting with no button checked.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosenId();
}

} // namespace velmora
