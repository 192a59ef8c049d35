// The reservations list and the stays list: a search over the guests' names and the room codes
// that remembers what was searched, the grid of headers, and their buttons.
#pragma once

#include "hotel/ui/FrontDeskContext.h"

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QTableWidget;

namespace velmora {

class TfrmHeaderList : public QWidget
{
    Q_OBJECT
public:
    TfrmHeaderList(FrontDeskContext& ctx, HeaderKind kind, QWidget* parent);
    // Reads the list again with the current search text.
    void reload();
    // Trims and remembers the search text, then reloads.
    void find();
    void clearSearch();
    // The header of the selected row; 0 when the list is empty.
    int currentId() const;
    QTableWidget* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Opens the selected header (nothing on an empty list).
    virtual void openCurrent() = 0;
    QHBoxLayout* buttonRow() const { return m_buttons; }

    FrontDeskContext& m_ctx;
    HeaderKind m_kind;
    QList<HeaderListRow> m_rows;

private:
    QComboBox* m_search;
    QPushButton* m_find;
    QPushButton* m_clear;
    QTableWidget* m_grid;
    QHBoxLayout* m_buttons;
};

class TfrmStayResList : public TfrmHeaderList
{
    Q_OBJECT
public:
    TfrmStayResList(FrontDeskContext& ctx, QWidget* parent = nullptr);
    void deleteCurrent();

protected:
    void openCurrent() override;
};

class TfrmStays : public TfrmHeaderList
{
    Q_OBJECT
public:
    TfrmStays(FrontDeskContext& ctx, QWidget* parent = nullptr);
    void deleteCurrent();

protected:
    void showEvent(QShowEvent* event) override;
    void openCurrent() override;

private:
    QPushButton* m_delete;
};

} // namespace velmora
