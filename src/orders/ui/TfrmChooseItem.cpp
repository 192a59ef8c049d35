/*
 * Lists the catalogue items that match a search text for one sales location and mode, and returns
 * the chosen item's id. fillList queries ChooserItems with the trimmed search text and selects the
 * first row. It runs when the dialog is built, on each search, and on every text change when
 * autoSearchItem is set. ChooseItem loads the settings afresh and runs the dialog modally.
 */
#include "orders/ui/TfrmChooseItem.h"

#include "core/AppValues.h"
#include "core/Translation.h"
#include "orders/ui/OrderUiHooks.h"
#include "settings/Prefs.h"

#include <QEvent>
#include <QLineEdit>
#include <QTableView>

namespace velmora {

TfrmChooseItem::TfrmChooseItem(Db& db, const OrderEngineSettings& settings, int salesLocationId,
                               ChooserMode mode, const QString& searchText, QWidget* parent)
    : SearchListDialog(searchText, Translate(7051, QStringLiteral("Find Now")), "btnFind", "grdItems",
                       QSize(420, 480), parent),
      m_db(db), m_settings(settings), m_salesLocationId(salesLocationId), m_mode(mode),
      m_model(makeListModel<ChooserRow>([](const ChooserRow& r) { return r.name; }))
{
    setObjectName(QStringLiteral("frmChooseItem"));
    setWindowTitle(Translate(7050, QStringLiteral("Choose Item")));
    if (m_settings.autoSearchItem)
        connect(m_search, &QLineEdit::textChanged, this, &TfrmChooseItem::fillList);
    m_search->installEventFilter(this);
    fillList();
}

void TfrmChooseItem::fillList()
{
    m_model->setRows(ChooserItems(m_db, m_settings, m_salesLocationId, m_mode, m_search->text().trimmed()));
    selectRow(0);
}

void TfrmChooseItem::clearSearch()
{
    // Typing searches by itself when the settings say so, and so does clearing the line then.
    const bool refill = !m_settings.autoSearchItem || m_search->text().isEmpty();
    m_search->clear();
    // When typing already searches, clear() on a non-empty line emits textChanged and refills the
    // list by itself. An already empty line emits nothing, so the list is filled here instead.
    if (refill) fillList();
}

int TfrmChooseItem::rowCount() const
{
    return m_model->rowCount();
}

std::optional<int> TfrmChooseItem::chosenItemId() const
{
    const int row = chosenRow();
    if (!m_model->hasRow(row)) return std::nullopt;
    return m_model->row(row).itemid;
}

bool TfrmChooseItem::eventFilter(QObject* watched, QEvent* event)
{
    // On a touch screen a press in the search line opens the on-screen keyboard; the event still
    // goes on to the base filter.
    if (watched == m_search && event->type() == QEvent::MouseButtonPress && m_settings.useTouchScreen)
        ShowOnScreenKeyboardFor(m_search);
    return QDialog::eventFilter(watched, event);
}

std::optional<int> ChooseItem(Db& db, const QString& searchText, ChooserMode mode, QWidget* parent)
{
    TfrmChooseItem dialog(db, LoadOrderEngineSettings(Prefs(), Globals(), Current()),
                          Current().salesLocationId, mode, searchText, parent);
    dialog.exec();
    // The result of exec() is not read here; chosenItemId checks it through chosenRow.
    return dialog.chosenItemId();
}

} // namespace velmora
