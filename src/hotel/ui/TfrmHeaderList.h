// The reservations list and the stays list: a search over the guests' names and the room codes
// that remembers what was searched, the grid of headers (newest first, read a page at a time as
// the user scrolls), and their buttons.
#pragma once

#include "hotel/HeaderListModel.h"
#include "hotel/ui/FrontDeskContext.h"

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QTableView;

namespace velmora {

class TfrmHeaderList : public QWidget
{
    Q_OBJECT
public:
    TfrmHeaderList(FrontDeskContext& ctx, HeaderKind kind, QWidget* parent, int pageRows = kHeaderPageRows);
    // Reads the list again with the current search text and stays on the selected header.
    void reload();
    // Selects the header (a new one, or the one a window shows) when the list is next read: at
    // once when it is shown, else when it is shown again.
    void positionOn(int id);
    // Trims and remembers the search text, then reloads.
    void find();
    void clearSearch();
    // The header of the selected row; 0 when the list is empty.
    int currentId() const;
    QTableView* grid() const { return m_grid; }
    HeaderListModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Opens the selected header (nothing on an empty list).
    virtual void openCurrent() = 0;
    QHBoxLayout* buttonRow() const { return m_buttons; }

    FrontDeskContext& m_ctx;
    HeaderKind m_kind;

private:
    QComboBox* m_search;
    QPushButton* m_find;
    QPushButton* m_clear;
    HeaderListModel* m_model;
    QTableView* m_grid;
    QHBoxLayout* m_buttons;
    int m_positionOn = 0;
};

class TfrmStayResList : public TfrmHeaderList
{
    Q_OBJECT
public:
    TfrmStayResList(FrontDeskContext& ctx, QWidget* parent = nullptr, int pageRows = kHeaderPageRows);
    void deleteCurrent();

protected:
    void openCurrent() override;
};

class TfrmStays : public TfrmHeaderList
{
    Q_OBJECT
public:
    TfrmStays(FrontDeskContext& ctx, QWidget* parent = nullptr, int pageRows = kHeaderPageRows);
    void deleteCurrent();

protected:
    void showEvent(QShowEvent* event) override;
    void openCurrent() override;

private:
    QPushButton* m_delete;
};

} // namespace velmora
