/*
 * Draws each table as a fixed-size square QLabel placed on a canvas inside a scroll area, at the
 * position from TilePosition. Tiles are rebuilt every time the plan is shown, and each carries its
 * tableid as a dynamic property. The plan filters every tile's mouse events. In layout mode a drag
 * moves the tile and the release stores its snapped position. In choose mode a near-still release
 * calls the callback set by setMode. setMode has to be called before showing, because rebuild
 * reads the mode.
 */
#include "orders/ui/TfrmTablesPlan.h"

#include "core/GuardDb.h"
#include "core/Translation.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {
// White tiles in layout mode; in choose mode green for a table without open orders, red for one
// with them.
const QColor kLayoutColour(255, 255, 255);
const QColor kFreeColour(154, 255, 154);
const QColor kBusyColour(255, 154, 154);
// Manhattan distance in pixels the pointer must travel before a press counts as a drag.
constexpr int kDragThreshold = 4;
} // namespace

TfrmTablesPlan::TfrmTablesPlan(Db& db, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmTablesPlan"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPlan"));
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pnlPlan"));
    m_scroll->setWidget(m_canvas);
    // The canvas keeps the size rebuild and dropTile give it, so scrollbars appear once tiles
    // reach past the viewport.
    m_scroll->setWidgetResizable(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setMode(Mode::Layout);
}

void TfrmTablesPlan::setMode(Mode mode, ChooseCallback chosen)
{
    m_mode = mode;
    // Each call replaces the callback; an empty one makes choosing a tile do nothing.
    m_chosen = std::move(chosen);
    setWindowTitle(
        mode == Mode::Layout
            ? Translate(14068, QStringLiteral("Tables Plan: drag-n-drop tables into desired position"))
            : Translate(14069, QStringLiteral("Tables Plan: click on a table to choose it")));
}

void TfrmTablesPlan::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    rebuild();
}

// A linear search over the tiles by their tableid property; returns null when no tile has it.
QLabel* TfrmTablesPlan::tile(int tableid) const
{
    for (QLabel* t : m_tiles)
        if (t->property("tableid").toInt() == tableid) return t;
    return nullptr;
}

void TfrmTablesPlan::colourTile(QLabel* tile, const QColor& colour)
{
    tile->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; border: 1px solid #606060; font-weight: bold; }")
            .arg(colour.name()));
    // The colour is also kept as a property, so code holding the tile can read which state it
    // shows.
    tile->setProperty("colour", colour);
}

void TfrmTablesPlan::rebuild()
{
    QList<TableRow> tables;
    QSet<int> busy;
    // If loading fails, the previous tiles stay as they were.
    if (!GuardDb(m_prompter, [&] {
            tables = LoadTables(m_db);
            if (m_mode == Mode::Choose) busy = TablesWithOpenOrders(m_db);
        }))
        return;
    qDeleteAll(m_tiles);
    m_tiles.clear();
    // The canvas is at least 400x300 and grows to the farthest tile plus 20 px, e.g. a tile ending
    // at x 650 gives a width of 670.
    QSize extent(400, 300);
    for (const TableRow& t : tables) {
        auto* tile = new QLabel(t.code.trimmed(), m_canvas);
        tile->setObjectName(QStringLiteral("tile%1").arg(t.tableid));
        tile->setProperty("tableid", t.tableid);
        tile->setAlignment(Qt::AlignCenter);
        tile->setFixedSize(kTileSize, kTileSize);
        tile->move(TilePosition(t));
        // Mouse events for each tile reach eventFilter before the label sees them.
        tile->installEventFilter(this);
        tile->setCursor(m_mode == Mode::Layout ? Qt::SizeAllCursor : Qt::PointingHandCursor);
        // Each tile shows its own table's state, found by the table's key.
        colourTile(tile, m_mode == Mode::Layout     ? kLayoutColour
                         : busy.contains(t.tableid) ? kBusyColour
                                                    : kFreeColour);
        tile->show();
        m_tiles << tile;
        extent = extent.expandedTo(QSize(tile->geometry().right() + 20, tile->geometry().bottom() + 20));
    }
    m_canvas->resize(extent);
}

void TfrmTablesPlan::dropTile(QLabel* tile, QPoint point)
{
    if (!tile || m_mode != Mode::Layout) return;
    // The stored position is the snapped one, and the tile moves to that same point.
    const QPoint place = SnapTilePosition(point);
    tile->move(place);
    const int tableid = tile->property("tableid").toInt();
    GuardDb(m_prompter, [&] { StoreTablePosition(m_db, tableid, place); });
    // The canvas only grows here; moving a tile back inward never shrinks it.
    m_canvas->resize(
        m_canvas->size().expandedTo(QSize(place.x() + kTileSize + 20, place.y() + kTileSize + 20)));
}

void TfrmTablesPlan::chooseTile(QLabel* tile)
{
    if (!tile || m_mode != Mode::Choose) return;
    if (m_chosen) m_chosen(tile->property("tableid").toInt(), tile->text());
}

bool TfrmTablesPlan::eventFilter(QObject* watched, QEvent* event)
{
    auto* tile = qobject_cast<QLabel*>(watched);
    // Events for anything other than one of the plan's tiles pass through unchanged.
    if (!tile || !m_tiles.contains(tile)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) break;
        m_dragged = tile;
        // The grab offset is where the press landed inside the tile, so during a drag the tile
        // stays under the pointer instead of jumping to its top-left.
        m_grabOffset = m->position().toPoint();
        m_pressAt = m->globalPosition().toPoint();
        m_moved = false;
        tile->raise();
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragged != tile || m_mode != Mode::Layout) break;
        auto* m = static_cast<QMouseEvent*>(event);
        // Once the threshold is reached, the press stays a drag, e.g. 3 px right plus 1 px down
        // reaches 4.
        if ((m->globalPosition().toPoint() - m_pressAt).manhattanLength() >= kDragThreshold) m_moved = true;
        // The pointer is mapped into canvas coordinates, and the grab offset is subtracted to get
        // the tile's new top-left.
        if (m_moved) tile->move(tile->mapToParent(m->position().toPoint()) - m_grabOffset);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragged != tile) break;
        auto* m = static_cast<QMouseEvent*>(event);
        m_dragged = nullptr;
        if (m_mode == Mode::Layout) {
            // A press released before the threshold is reached stores nothing.
            if (m_moved) dropTile(tile, tile->mapToParent(m->position().toPoint()) - m_grabOffset);
        } else if ((m->globalPosition().toPoint() - m_pressAt).manhattanLength() < kDragThreshold * 4) {
            chooseTile(tile);
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
