// The "Tables Plan": each table a square tile at its place. In layout mode tiles are dragged
// (mouse or finger) and each drop stores the place at once; in choose mode tiles show whether
// their table has an open order and a tap chooses the table.
#pragma once

#include "core/Db.h"
#include "orders/RestaurantTables.h"

#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;

namespace velmora {

class Prompter;

class TfrmTablesPlan : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Layout, Choose };
    using ChooseCallback = std::function<void(int tableid, const QString& code)>;

    TfrmTablesPlan(Db& db, Prompter& prompter, QWidget* parent = nullptr);

    // Set before the plan is shown; the window title (the main window's header) follows.
    void setMode(Mode mode, ChooseCallback chosen = {});
    Mode mode() const { return m_mode; }
    // Builds the tiles again from the tables (and their open orders in choose mode).
    void rebuild();

    QLabel* tile(int tableid) const;
    QList<QLabel*> tiles() const { return m_tiles; }
    // Layout mode: the tile dropped with its top-left at point (plan coordinates).
    void dropTile(QLabel* tile, QPoint point);
    // Choose mode: the tile tapped.
    void chooseTile(QLabel* tile);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colourTile(QLabel* tile, const QColor& colour);

    Db& m_db;
    Prompter& m_prompter;
    Mode m_mode = Mode::Layout;
    ChooseCallback m_chosen;
    QScrollArea* m_scroll;
    QWidget* m_canvas;
    QList<QLabel*> m_tiles;
    QLabel* m_dragged = nullptr;
    QPoint m_grabOffset;
    QPoint m_pressAt;
    bool m_moved = false;
};

} // namespace velmora
