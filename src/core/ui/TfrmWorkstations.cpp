#include "core/ui/TfrmWorkstations.h"

#include "core/Translation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

QList<WorkstationRow> LoadWorkstations(const Db& db)
{
    QList<WorkstationRow> out;
    db.forEach(QStringLiteral("select workstationid, name, saleslocid from workstation order by workstationid"), {},
               [&](const QSqlRecord& r) {
                   out << WorkstationRow{r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toInt()};
               });
    return out;
}

QList<QPair<int, QString>> LoadSalesLocations(const Db& db)
{
    QList<QPair<int, QString>> out;
    db.forEach(QStringLiteral("select saleslocid, name from salesloc order by name"), {},
               [&](const QSqlRecord& r) { out << qMakePair(r.value(0).toInt(), r.value(1).toString().trimmed()); });
    return out;
}

void SaveWorkstationSalesLocation(const Db& db, int workstationId, int salesLocationId)
{
    db.exec(QStringLiteral("update workstation set saleslocid=:saleslocid where workstationid=:workstationid"),
            {{QStringLiteral("saleslocid"), salesLocationId > 0 ? QVariant(salesLocationId) : QVariant()},
             {QStringLiteral("workstationid"), workstationId}});
}

TfrmWorkstations::TfrmWorkstations(Db& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmWorkstations"));
    setWindowTitle(Translate(20, QStringLiteral("Workstations")));
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grdWorkstations"));
    m_grid->setHorizontalHeaderLabels({Translate(21, QStringLiteral("Name"))});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_salesLoc = new QComboBox(this);
    m_salesLoc->setObjectName(QStringLiteral("cbSalesLoc"));
    m_edit = new QPushButton(Translate(22, QStringLiteral("Edit")), this);
    m_edit->setObjectName(QStringLiteral("btEdit"));
    m_save = new QPushButton(Translate(23, QStringLiteral("Save")), this);
    m_save->setObjectName(QStringLiteral("btSave"));

    auto* form = new QFormLayout;
    form->addRow(Translate(24, QStringLiteral("Sales Location:")), m_salesLoc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_edit);
    buttons->addWidget(m_save);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid);
    lay->addLayout(form);
    lay->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmWorkstations::rowChanged);
    connect(m_edit, &QPushButton::clicked, this, &TfrmWorkstations::edit);
    connect(m_save, &QPushButton::clicked, this, &TfrmWorkstations::save);
    reload();
}

void TfrmWorkstations::reload()
{
    m_rows = LoadWorkstations(m_db);
    m_salesLoc->clear();
    m_salesLoc->addItem(QString(), 0);
    for (const auto& [id, name] : LoadSalesLocations(m_db)) m_salesLoc->addItem(name, id);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) m_grid->setItem(i, 0, new QTableWidgetItem(m_rows.at(i).name));
    if (!m_rows.isEmpty()) m_grid->setCurrentCell(0, 0);
    rowChanged();
}

void TfrmWorkstations::rowChanged()
{
    const int r = m_grid->currentRow();
    m_salesLoc->setEnabled(false);
    m_save->setEnabled(false);
    m_edit->setEnabled(r >= 0);
    if (r < 0) return;
    m_salesLoc->setCurrentIndex(std::max(0, m_salesLoc->findData(m_rows.at(r).salesLocationId)));
}

void TfrmWorkstations::edit()
{
    m_salesLoc->setEnabled(true);
    m_save->setEnabled(true);
}

void TfrmWorkstations::save()
{
    const int r = m_grid->currentRow();
    if (r < 0) return;
    m_rows[r].salesLocationId = m_salesLoc->currentData().toInt();
    SaveWorkstationSalesLocation(m_db, m_rows.at(r).workstationId, m_rows.at(r).salesLocationId);
    m_salesLoc->setEnabled(false);
    m_save->setEnabled(false);
}

} // namespace velmora
