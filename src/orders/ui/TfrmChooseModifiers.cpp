/*
 * Edits the modifiers of one order line through a ModifierSession. The offered modifiers are
 * listed once, when the dialog is built. The chosen ones are redrawn from the session after every
 * add, delete or barcode match. The session holds the state: the dialog only passes modifier ids
 * to add and remove. showChosen reads the chosen list back and closes the dialog with reject()
 * once the session reports the order closed. Every cell carries its modifier id, so the handlers
 * take ids from the selected row rather than matching names.
 */
#include "orders/ui/TfrmChooseModifiers.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "orders/LineModifiers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// A read-only table with whole-row single selection, the first column stretched and no row
// numbers; the headers also fix the column count.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& headers)
{
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

QTableWidgetItem* cell(const QString& text, int modifierid)
{
    auto* item = new QTableWidgetItem(text);
    // Every cell of a row stores the same modifier id under Qt::UserRole, so any cell of the row
    // identifies the modifier.
    item->setData(Qt::UserRole, modifierid);
    return item;
}
} // namespace

TfrmChooseModifiers::TfrmChooseModifiers(ModifierSession& session, bool barcodeField, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmChooseModifiers"));
    setWindowTitle(Translate(7070, QStringLiteral("Choose Modifiers for selected menu item")));
    const QString name = Translate(7053, QStringLiteral("Name"));
    const QString price = Translate(7020, QStringLiteral("Price"));
    m_available = grid(this, QStringLiteral("grdAvailable"), {name, price});
    m_chosen = grid(this, QStringLiteral("grdChosen"), {name, Translate(7071, QStringLiteral("Qty")), price});
    for (int i = 0; i < m_session.available().size(); ++i) {
        const AvailableModifier& m = m_session.available()[i];
        m_available->insertRow(i);
        m_available->setItem(i, 0, cell(m.name, m.modifierid));
        m_available->setItem(i, 1, cell(FormatMoney(m.nowPrice), m.modifierid));
    }
    // The first offered modifier starts selected, so Add works at once.
    if (m_available->rowCount() > 0) m_available->selectRow(0);

    auto* add = new QPushButton(Translate(7072, QStringLiteral("Add >>")), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    add->setAutoDefault(false);
    auto* del = new QPushButton(Translate(7073, QStringLiteral("<< Delete")), this);
    del->setObjectName(QStringLiteral("btnDelete"));
    del->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Translate(7054, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(del);
    middle->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(m_available, 0, 0);
    lists->addLayout(middle, 0, 1);
    lists->addWidget(m_chosen, 0, 2);
    auto* layout = new QVBoxLayout(this);
    if (barcodeField) {
        m_barcode = new QLineEdit(this);
        m_barcode->setObjectName(QStringLiteral("edBarcode"));
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(Translate(7074, QStringLiteral("Barcode:")), this));
        row->addWidget(m_barcode, 1);
        layout->addLayout(row);
        // Both Enter and each text change try the text, so a code typed or scanned without a final
        // Enter is added as soon as it is complete.
        connect(m_barcode, &QLineEdit::returnPressed, this, &TfrmChooseModifiers::barcodeEntered);
        connect(m_barcode, &QLineEdit::textChanged, this, &TfrmChooseModifiers::barcodeEntered);
    }
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    resize(640, 420);

    connect(add, &QPushButton::clicked, this, &TfrmChooseModifiers::addSelected);
    connect(del, &QPushButton::clicked, this, &TfrmChooseModifiers::deleteSelected);
    // Double-clicking an offered modifier adds it, as the Add button does.
    connect(m_available, &QTableWidget::cellDoubleClicked, this, &TfrmChooseModifiers::addSelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    showChosen();
    // The barcode line takes the focus so that scanned input lands there.
    if (m_barcode) m_barcode->setFocus();
}

void TfrmChooseModifiers::addSelected()
{
    const int row = m_available->currentRow();
    if (row < 0) return;
    m_session.add(m_available->item(row, 0)->data(Qt::UserRole).toInt());
    showChosen();
}

void TfrmChooseModifiers::deleteSelected()
{
    const int row = m_chosen->currentRow();
    if (row < 0) return;
    m_session.remove(m_chosen->item(row, 0)->data(Qt::UserRole).toInt());
    showChosen();
}

void TfrmChooseModifiers::barcodeEntered()
{
    // A scanner types the whole code; the field empties once it names an offered modifier.
    if (m_session.addByBarcode(m_barcode->text())) {
        m_barcode->clear();
        showChosen();
    }
}

void TfrmChooseModifiers::showChosen()
{
    // Closed on another workstation: nothing more can be chosen for its lines.
    if (m_session.orderClosed()) {
        reject();
        return;
    }
    // The selected row is kept by position. With three rows and the third selected, a delete
    // leaves two rows and qBound(0, 2, 1) selects the last one. With no selection, keep is -1 and
    // the first row is selected.
    const int keep = m_chosen->currentRow();
    const QList<ChosenModifier> chosen = m_session.chosen();
    // Resizing the table drops the surplus rows; every remaining cell is replaced below.
    m_chosen->setRowCount(int(chosen.size()));
    for (int i = 0; i < chosen.size(); ++i) {
        m_chosen->setItem(i, 0, cell(chosen[i].name, chosen[i].modifierid));
        m_chosen->setItem(i, 1, cell(QString::number(chosen[i].qty), chosen[i].modifierid));
        m_chosen->setItem(i, 2, cell(FormatMoney(chosen[i].price), chosen[i].modifierid));
    }
    if (!chosen.isEmpty()) m_chosen->selectRow(qBound(0, keep, int(chosen.size()) - 1));
}

} // namespace velmora
