#include "orders/ui/TfrmChooseItem.h"

#include "core/AppValues.h"
#include "core/Translation.h"
#include "orders/ui/OrderUiHooks.h"
#include "orders/ui/SearchListDialog.h"
#include "settings/Prefs.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmChooseItem::TfrmChooseItem(Db& db, const OrderEngineSettings& settings, int salesLocationId,
                               ChooserMode mode, const QString& searchText, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_salesLocationId(salesLocationId), m_mode(mode)
{
    setObjectName(QStringLiteral("frmChooseItem"));
    setWindowTitle(Translate(7050, QStringLiteral("Choose Item")));
    const SearchListWidgets w = BuildSearchListDialog(
        this, searchText, Translate(7051, QStringLiteral("Find Now")), QStringLiteral("btnFind"),
        QStringLiteral("grdItems"), QSize(420, 480),
        {[this] { fillList(); }, [this] { clearSearch(); }, [this] { acceptSelection(); }});
    m_search = w.search;
    m_grid = w.grid;
    if (m_settings.autoSearchItem)
        connect(m_search, &QLineEdit::textChanged, this, &TfrmChooseItem::fillList);
    m_grid->installEventFilter(this);
    m_search->installEventFilter(this);
    fillList();
}

void TfrmChooseItem::fillList()
{
    m_rows = ChooserItems(m_db, m_settings, m_salesLocationId, m_mode, m_search->text().trimmed());
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows[i].name));
    if (!m_rows.isEmpty()) m_grid->selectRow(0);
}

void TfrmChooseItem::clearSearch()
{
    const bool refill = !m_settings.autoSearchItem || m_search->text().isEmpty();
    m_search->clear();
    if (refill) fillList();
}

void TfrmChooseItem::acceptSelection()
{
    accept();
}

int TfrmChooseItem::rowCount() const
{
    return int(m_rows.size());
}

std::optional<int> TfrmChooseItem::chosenItemId() const
{
    if (result() != QDialog::Accepted || m_rows.isEmpty()) return std::nullopt;
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return std::nullopt;
    return m_rows[row].itemid;
}

bool TfrmChooseItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            acceptSelection();
            return true;
        }
    }
    if (watched == m_search && event->type() == QEvent::MouseButtonPress && m_settings.useTouchScreen)
        ShowOnScreenKeyboardFor(m_search);
    return QDialog::eventFilter(watched, event);
}

std::optional<int> ChooseItem(Db& db, const QString& searchText, ChooserMode mode, QWidget* parent)
{
    TfrmChooseItem dialog(db, LoadOrderEngineSettings(Prefs(), Globals(), Current()),
                          Current().salesLocationId, mode, searchText, parent);
    dialog.exec();
    return dialog.chosenItemId();
}

} // namespace velmora
