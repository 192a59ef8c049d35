/*
 * Builds a modal dialog with one button for each further order action (transfer, split, divide),
 * each enabled from the MoreActions flags it is given, plus Cancel. An action button stores its
 * Choice and accepts the dialog, so the caller reads choice() after exec() returns Accepted.
 * Cancel rejects the dialog and leaves the choice at None. Focus goes to the first enabled action,
 * or to Cancel when none is enabled.
 */
#include "orders/ui/TfrmMoreActions.h"

#include "core/Translation.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmMoreActions::TfrmMoreActions(const MoreActions& available, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMoreActions"));
    setWindowTitle(Translate(18030, QStringLiteral("More Actions")));
    auto* lay = new QVBoxLayout(this);
    // Each button captures its own Choice by value, so one lambda serves all three buttons and
    // each click still records the right action.
    const auto add = [&](const char* name, const QString& caption, bool enabled, Choice c) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(enabled);
        b->setMinimumHeight(40);
        connect(b, &QPushButton::clicked, this, [this, c] {
            m_choice = c;
            accept();
        });
        lay->addWidget(b);
        return b;
    };
    QPushButton* first = nullptr;
    for (QPushButton* b : {add("btnTransferOrder", Translate(8704, QStringLiteral("Transfer Order")),
                               available.transfer, Choice::Transfer),
                           add("btnSplitOrder", Translate(8705, QStringLiteral("Split Order")),
                               available.split, Choice::Split),
                           add("btnDivideOrder", Translate(8706, QStringLiteral("Divide Order")),
                               available.divide, Choice::Divide)})
        if (!first && b->isEnabled()) first = b;
    auto* cancel = new QPushButton(Translate(2306, QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addWidget(cancel);
    (first ? first : cancel)->setFocus();
}

} // namespace velmora
