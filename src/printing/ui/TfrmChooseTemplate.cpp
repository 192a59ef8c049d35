/*
 * Shows one checkable button per template row in an exclusive group, and each button's id is that
 * row's index in rows. chosenIndex reports the index of the marked button, and the preselected
 * template is marked when the window opens. DialogTemplatePicker wraps the window in a
 * TemplatePicker closure. That closure returns the chosen index, or nothing when the user cancels.
 */
#include "printing/ui/TfrmChooseTemplate.h"

#include "core/Translation.h"
#include "settings/Prefs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmChooseTemplate::TfrmChooseTemplate(const QString& caption, const QList<TemplateRow>& rows,
                                       int preselectedId, bool touchScreen, QWidget* parent)
    : QDialog(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmChooseTemplate"));
    setWindowTitle(Translate(1476, QStringLiteral("Choose Template")));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lblCaption"));
    layout->addWidget(label);
    m_group->setExclusive(true);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto* b = new QPushButton(rows[i].name, this);
        b->setObjectName(QStringLiteral("btnTemplate%1").arg(i));
        b->setCheckable(true);
        // Touch screens get taller buttons so each one is easier to tap.
        b->setMinimumHeight(touchScreen ? 48 : 28);
        // When several rows share the preselected id, the exclusive group keeps only the last of
        // them marked.
        b->setChecked(rows[i].id == preselectedId);
        m_group->addButton(b, int(i));
        layout->addWidget(b);
    }
    // With no row matching preselectedId, the first is marked so Choose always yields an index;
    // with no rows at all, chosenIndex stays -1.
    if (m_group->checkedId() < 0 && !rows.isEmpty()) m_group->button(0)->setChecked(true);
    // On a touch screen one tap both marks the button and accepts the dialog, so no Choose press
    // is needed.
    if (touchScreen) connect(m_group, &QButtonGroup::idClicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* choose =
        buttons->addButton(Translate(1477, QStringLiteral("Choose")), QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("btnChoose"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TfrmChooseTemplate::chosenIndex() const
{
    return m_group->checkedId();
}

TemplatePicker DialogTemplatePicker(QWidget* parent)
{
    return [parent](const QString& caption, const QList<TemplateRow>& rows,
                    int preselectedId) -> std::optional<int> {
        TfrmChooseTemplate dialog(caption, rows, preselectedId, Globals().UseTouchScreen, parent);
        // Cancel, or accepting with nothing marked, gives nullopt; otherwise the result is the
        // index into rows, not the template's id.
        if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex() < 0) return std::nullopt;
        return dialog.chosenIndex();
    };
}

} // namespace velmora
