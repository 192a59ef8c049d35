/*
 * Asks for the order discount either as a typed value with a percent-or-amount type, or as a
 * choice from presets loaded from the database. AskDiscount picks the route from the settings. The
 * typed dialog records in m_outcome which button closed it. Its Choose Discount button closes it
 * as rejected with the ChoosePreset outcome, after which AskDiscount opens the preset list. Each
 * route writes into the caller's OrderDiscount only when it returns true.
 */
#include "orders/ui/DiscountDialogs.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmDiscountDialog::TfrmDiscountDialog(const OrderDiscount& current, const TotalsSettings& settings,
                                       QWidget* parent)
    : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("frmDiscount"));
    setWindowTitle(Translate(217, QStringLiteral("Discount")));
    m_value = new QLineEdit(DiscountEditText(current), this);
    m_value->setObjectName(QStringLiteral("edDiscount"));
    m_value->installEventFilter(this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cbDiscType"));
    // Each entry carries its DiscountType as int data; findData and result() use that data to map
    // between the combo and the enum.
    m_type->addItem(DiscountTypeName(DiscountType::Percent), int(DiscountType::Percent));
    m_type->addItem(DiscountTypeName(DiscountType::Currency), int(DiscountType::Currency));
    m_type->setCurrentIndex(m_type->findData(int(current.type)));
    // A hidden combo still holds the current type, so with currency discounts off the typed value
    // keeps the order's present type.
    m_type->setVisible(settings.allowCurrencyDiscounts);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(Translate(2305, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel =
        buttons->addButton(Translate(2306, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));
    m_choose = new QPushButton(Translate(2304, QStringLiteral("Choose Discount")), this);
    m_choose->setObjectName(QStringLiteral("btChooseDiscount"));
    m_choose->setVisible(settings.showChooseDiscount);

    auto* row = new QHBoxLayout;
    row->addWidget(m_value);
    row->addWidget(m_type);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addWidget(m_choose);
    lay->addWidget(buttons);

    // The outcome is set before accept so that outcome() can be read after exec. Closing by Esc or
    // the window frame leaves it Cancelled.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_outcome = Outcome::Typed;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This goes through reject only to end exec; AskDiscount decides by the outcome, not by exec's
    // return value.
    connect(m_choose, &QPushButton::clicked, this, [this] {
        m_outcome = Outcome::ChoosePreset;
        reject();
    });
}

OrderDiscount TfrmDiscountDialog::result() const
{
    // Reads the combo and the text at call time, so it must be called while the dialog object
    // still exists. The old discount is passed along with the typed values.
    return DiscountFromTyped(m_current, DiscountType(m_type->currentData().toInt()), m_value->text());
}

bool TfrmDiscountDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_value && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Backspace replaces the whole text with "0" instead of deleting one character; for
        // example, "12.5" becomes "0".
        if (key->key() == Qt::Key_Backspace) {
            m_value->setText(QStringLiteral("0"));
            return true;
        }
        const QString text = key->text();
        // Printable input other than digits and the locale's decimal separator is swallowed. With
        // a comma separator, for example, "5" and "," pass but "." and "-" are dropped. Keys
        // without printable text, such as arrows and Delete, go on to normal handling.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QString separator = QLocale().decimalPoint();
            for (const QChar c : text)
                if (!c.isDigit() && QString(c) != separator) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmChooseDiscount::TfrmChooseDiscount(const QList<DiscountPreset>& presets, int currentId,
                                       const MoneyFormat& money, QWidget* parent)
    : QDialog(parent), m_presets(presets)
{
    setObjectName(QStringLiteral("frmChooseDiscount"));
    setWindowTitle(Translate(2304, QStringLiteral("Choose Discount")));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvDiscounts"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {Translate(2311, QStringLiteral("Discount name")), Translate(217, QStringLiteral("Discount"))});
    m_list->header()->setStretchLastSection(true);
    // Rows are added in preset order, so a row's index is also its index in m_presets, which
    // chosen() relies on. If several presets match currentId, the last one becomes current. If
    // none match, no row is selected.
    for (const DiscountPreset& p : presets) {
        auto* item = new QTreeWidgetItem(m_list, {p.name, DiscountPresetLabel(p, money)});
        if (p.orderDiscId == currentId) m_list->setCurrentItem(item);
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(Translate(2305, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    auto* cancel =
        buttons->addButton(Translate(2306, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_list);
    lay->addWidget(buttons);
    // OK with no current row does nothing and the dialog stays open. A double click accepts
    // directly.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (chosen()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

std::optional<DiscountPreset> TfrmChooseDiscount::chosen() const
{
    // With no current item, indexOfTopLevelItem gives -1, which yields no preset.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= m_presets.size()) return std::nullopt;
    return m_presets.at(row);
}

bool ChooseDiscountPreset(QWidget* parent, Db& db, const TotalsSettings& settings, OrderDiscount& discount)
{
    QList<DiscountPreset> presets;
    if (!GuardDb([&] { presets = LoadDiscountPresets(db); })) return false;
    TfrmChooseDiscount dlg(presets, discount.orderDiscId, settings.money, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    const auto preset = dlg.chosen();
    // An accepted dialog without a current row still ends here with false and leaves the discount
    // unchanged.
    if (!preset) return false;
    discount = DiscountFromPreset(*preset, discount);
    return true;
}

bool AskDiscount(QWidget* parent, Db& db, const TotalsSettings& settings, OrderDiscount& discount)
{
    // Without typing, the preset list is the only route. If that is hidden too, nothing can change
    // and the result is false.
    if (!settings.canTypeDiscount)
        return settings.showChooseDiscount && ChooseDiscountPreset(parent, db, settings, discount);
    TfrmDiscountDialog dlg(discount, settings, parent);
    // exec's return value is ignored, because Choose Discount also closes the dialog through
    // reject.
    dlg.exec();
    switch (dlg.outcome()) {
    case TfrmDiscountDialog::Outcome::Typed:
        discount = dlg.result();
        return true;
    case TfrmDiscountDialog::Outcome::ChoosePreset:
        return ChooseDiscountPreset(parent, db, settings, discount);
    case TfrmDiscountDialog::Outcome::Cancelled:
        break;
    }
    return false;
}

} // namespace velmora
