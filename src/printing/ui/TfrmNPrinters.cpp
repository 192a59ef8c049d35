#include "printing/ui/TfrmNPrinters.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "devices/DeviceConfig.h"
#include "devices/PortChoices.h"
#include "printing/ui/TfrmBillConfig.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(S(name));
    return b;
}

} // namespace

TfrmNPrinters::TfrmNPrinters(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(S("frmNPrinters"));
    setWindowTitle(Translate(12110, S("Notification Printers")));
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(S("grdNPrinters"));
    m_grid->setHorizontalHeaderLabels({Translate(12111, S("Code")),
                                       Translate(12112, S("Logical Device Name")),
                                       Translate(12113, S("Location"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->installEventFilter(this);

    m_connection = new QComboBox(this);
    m_connection->setObjectName(S("cmbConnection"));
    m_connection->addItems({Translate(12114, S("Windows Driver")), Translate(12115, S("OPOS Driver"))});
    m_ldn = new QLineEdit(this);
    m_ldn->setObjectName(S("edtLdn"));
    m_choose = button(Translate(1477, S("Choose")), "btnChoose", this);
    m_location = new QLineEdit(this);
    m_location->setObjectName(S("edtLocation"));
    ApplyColumnLength(m_db, S("NPrinter"), S("ldn"), m_ldn);
    ApplyColumnLength(m_db, S("NPrinter"), S("locname"), m_location);
    // The printers of the print system and the receipt printers of the device configuration.
    QList<QPair<QString, QString>> choices;
    for (const QString& name : PrinterChoices(AppDeviceConfig()))
        choices << qMakePair(name, name);
    OfferChoices(m_ldn, choices);

    auto* form = new QFormLayout;
    form->addRow(Translate(12116, S("Connect to printer using:")), m_connection);
    auto* ldnRow = new QHBoxLayout;
    ldnRow->addWidget(m_ldn);
    ldnRow->addWidget(m_choose);
    form->addRow(Translate(12117, S("Logical Device Name:")), ldnRow);
    form->addRow(Translate(12118, S("Location:")), m_location);

    m_add = button(Translate(12119, S("Add")), "btnAdd", this);
    m_edit = button(Translate(22, S("Edit")), "btnEdit", this);
    m_delete = button(Translate(1486, S("Delete")), "btnDelete", this);
    m_save = button(Translate(23, S("Save")), "btnSave", this);
    m_cancel = button(Translate(8660, S("Cancel")), "btnCancel", this);
    m_options = button(Translate(12120, S("Options...")), "btnOptions", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_save, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_options);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addLayout(form);
    lay->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) { rowChanged(row, previousRow); });
    connect(m_connection, &QComboBox::currentIndexChanged, this, &TfrmNPrinters::connectionChanged);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (QAction* list = m_ldn->findChild<QAction*>(m_ldn->objectName() + S("List"))) list->trigger();
    });
    connect(m_add, &QPushButton::clicked, this, &TfrmNPrinters::add);
    connect(m_edit, &QPushButton::clicked, this, &TfrmNPrinters::edit);
    connect(m_delete, &QPushButton::clicked, this, &TfrmNPrinters::remove);
    connect(m_save, &QPushButton::clicked, this, &TfrmNPrinters::save);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmNPrinters::cancel);
    connect(m_options, &QPushButton::clicked, this, &TfrmNPrinters::options);
    for (QLineEdit* e : {m_ldn, m_location})
        connect(e, &QLineEdit::returnPressed, this, &TfrmNPrinters::save);
    CancelOnEscape(this, [this] { cancel(); });
    reload();
}

void TfrmNPrinters::reload(int selectId)
{
    QList<NPrinterRow> rows;
    if (!GuardDb(m_prompter, [&] { rows = ListNPrinters(m_db); })) return;
    m_rows = rows;
    m_editRow = -1;
    m_moving = true;
    fillGrid();
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).nprinterid == selectId) row = i;
    m_grid->setCurrentCell(row, 0);
    m_moving = false;
    showRow(row);
}

void TfrmNPrinters::fillGrid()
{
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const NPrinterRow& r = m_rows.at(i);
        m_grid->setItem(i, 0, new QTableWidgetItem(r.nprinterid ? QString::number(r.nprinterid) : QString()));
        m_grid->setItem(i, 1, new QTableWidgetItem(r.ldn));
        m_grid->setItem(i, 2, new QTableWidgetItem(r.locname));
    }
}

void TfrmNPrinters::showRow(int row)
{
    const bool on = m_editRow >= 0;
    const bool any = row >= 0 && row < m_rows.size();
    for (QWidget* w : std::initializer_list<QWidget*>{m_connection, m_ldn, m_choose, m_location})
        w->setEnabled(on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_add->setEnabled(!on);
    m_edit->setEnabled(!on && any);
    m_delete->setEnabled(any);
    m_options->setEnabled(any);
    if (!any) {
        m_ldn->clear();
        m_location->clear();
        return;
    }
    const NPrinterRow& r = m_rows.at(row);
    m_connection->setCurrentIndex(r.cntype == int(NPrinterConnection::Device) ? 1 : 0);
    m_ldn->setText(r.ldn);
    m_location->setText(r.locname);
    connectionChanged();
}

void TfrmNPrinters::connectionChanged()
{
    // Only a printer of the system is picked from the print system's list.
    m_choose->setVisible(m_connection->currentIndex() == int(NPrinterConnection::SystemPrinter));
}

NPrinterRow TfrmNPrinters::rowFromFields() const
{
    NPrinterRow r = m_rows.value(m_editRow);
    r.cntype = m_connection->currentIndex() == 1 ? int(NPrinterConnection::Device)
                                                 : int(NPrinterConnection::SystemPrinter);
    r.ldn = m_ldn->text().trimmed();
    r.locname = m_location->text().trimmed();
    return r;
}

// Moving to another row while one is edited asks whether to write the edit, never drops it
// unasked.
void TfrmNPrinters::rowChanged(int row, int previousRow)
{
    if (m_moving || row == previousRow) return;
    if (m_editRow < 0) {
        showRow(row);
        return;
    }
    const int wanted = m_rows.value(row).nprinterid;
    const bool keep = m_prompter.yesNo(windowTitle(),
                                       Translate(12121, S("Save the changes to this notification printer?")));
    if (keep && !save()) {
        m_moving = true;
        m_grid->setCurrentCell(m_editRow, 0);
        m_moving = false;
        return;
    }
    reload(wanted);
}

void TfrmNPrinters::add()
{
    if (m_editRow >= 0) return;
    m_rows << NPrinterRow{};
    m_editRow = int(m_rows.size()) - 1;
    m_moving = true;
    fillGrid();
    m_grid->setCurrentCell(m_editRow, 0);
    m_moving = false;
    showRow(m_editRow);
    m_ldn->setFocus();
}

void TfrmNPrinters::edit()
{
    const int row = m_grid->currentRow();
    if (row < 0 || m_editRow >= 0) return;
    m_editRow = row;
    showRow(row);
    m_ldn->setFocus();
}

bool TfrmNPrinters::save()
{
    if (m_editRow < 0) return true;
    NPrinterRow r = rowFromFields();
    const bool ok = GuardDb(m_prompter, [&] {
        if (r.nprinterid == 0)
            r.nprinterid = InsertNPrinter(m_db, r);
        else
            UpdateNPrinter(m_db, r);
    });
    if (!ok) return false;
    reload(r.nprinterid);
    return true;
}

void TfrmNPrinters::cancel()
{
    if (m_editRow < 0) return;
    const int id = m_rows.value(m_grid->currentRow()).nprinterid;
    reload(id);
}

void TfrmNPrinters::remove()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    const int id = m_rows.at(row).nprinterid;
    if (id != 0 && !GuardDb(m_prompter, [&] { DeleteNPrinter(m_db, id); })) return;
    reload(m_rows.value(row + 1, m_rows.value(row - 1)).nprinterid);
}

void TfrmNPrinters::options()
{
    if (m_editRow < 0) edit();
    if (!save()) return;
    const int id = m_rows.value(m_grid->currentRow()).nprinterid;
    if (id == 0) return;
    TfrmBillConfig(id, m_db, this).exec();
}

bool TfrmNPrinters::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            save();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmNPrinters::hideEvent(QHideEvent* e)
{
    // Leaving the window (or closing the program) writes the pending edit.
    if (!e->spontaneous() && m_editRow >= 0) save();
    QWidget::hideEvent(e);
}

} // namespace velmora
