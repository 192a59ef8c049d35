// The reservations list and the stays list as a grid reads them: newest first, one page at a
// time. Loading reads the first page only, whatever the hotel's history; the grid asks for the
// next page (canFetchMore/fetchMore) as the user scrolls to the end, and each page continues
// below the last key already listed, so no header is listed twice or skipped. A search reads
// its matches the same way.
#pragma once

#include "core/Prompter.h"
#include "hotel/TfrmDMHotel.h"

#include <QAbstractTableModel>

namespace velmora {

// Rows of one page: about a screen of the list.
constexpr int kHeaderPageRows = 25;

class HeaderListModel : public QAbstractTableModel
{
public:
    HeaderListModel(const TfrmDMHotel& dm, Prompter& prompter, HeaderKind kind,
                    int pageRows = kHeaderPageRows, QObject* parent = nullptr);

    // Starts the list again from the newest header matching the search (trimmed; empty lists
    // every header) and reads its first page. A database error is shown and leaves the list
    // empty.
    void Load(const QString& search);
    // Forgets the rows (a hidden list keeps none).
    void Clear();
    // The row of the header, reading further pages until it is listed or the list has passed
    // its key; -1 when it is not in the list (deleted, or not matching the search).
    int RowOf(int id);
    // The header of a row; 0 outside the list.
    int IdAt(int row) const;
    const QList<HeaderListRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Appends the next page. A database error is shown once and ends the list where it is.
    void fetchMore(const QModelIndex& parent) override;

private:
    QStringList cellsOf(const HeaderListRow& r) const;

    const TfrmDMHotel& m_dm;
    Prompter& m_prompter;
    HeaderKind m_kind;
    int m_pageRows;
    QStringList m_headers;
    QString m_search;
    QList<HeaderListRow> m_rows;
    bool m_atEnd = true;
};

} // namespace velmora
