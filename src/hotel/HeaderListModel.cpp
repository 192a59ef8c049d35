/*
 * Serves the reservations list or the stays list to a Qt grid one page at a time, newest key
 * first, reading each page with HeaderPage. Load resets the model and reads the first page.
 * fetchMore appends the page below the last listed key for as long as m_atEnd is false, and RowOf
 * calls fetchMore itself while it looks for a key. Every read goes through GuardDb, and a failed
 * read sets m_atEnd so that no further page is requested. cellsOf turns one row into display text
 * for data, and its columns follow the kind.
 */
#include "hotel/HeaderListModel.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelValues.h"

#include <algorithm>

namespace velmora {

namespace {
QStringList headersOf(HeaderKind kind)
{
    // Both kinds have seven columns. Stays add the reservation key and show check-in and check-out
    // dates in place of Total Days, and the order here must match cellsOf.
    if (kind == HeaderKind::Reservation)
        return {
            Translate(15166, QStringLiteral("Reservation Code")), Translate(15167, QStringLiteral("Status")),
            Translate(15157, QStringLiteral("Client")),           Translate(15154, QStringLiteral("Rooms")),
            Translate(15052, QStringLiteral("From Date")),        Translate(15053, QStringLiteral("To Date")),
            Translate(15171, QStringLiteral("Total Days"))};
    return {Translate(15153, QStringLiteral("Stay Code")),
            Translate(15166, QStringLiteral("Reservation Code")),
            Translate(15167, QStringLiteral("Status")),
            Translate(15157, QStringLiteral("Client")),
            Translate(15154, QStringLiteral("Rooms")),
            Translate(15173, QStringLiteral("Check In Date")),
            Translate(15174, QStringLiteral("Check Out Date"))};
}
} // namespace

// A pageRows below 1 is raised to 1, so each read asks for at least one row and a short page can
// stand for the end of the list.
HeaderListModel::HeaderListModel(const TfrmDMHotel& dm, Prompter& prompter, HeaderKind kind, int pageRows,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_dm(dm), m_prompter(prompter), m_kind(kind),
      m_pageRows(std::max(pageRows, 1)), m_headers(headersOf(kind))
{
}

void HeaderListModel::Load(const QString& search)
{
    beginResetModel();
    m_search = search.trimmed();
    m_rows.clear();
    m_atEnd = false;
    QList<HeaderListRow> page;
    // The page is read into a local list so that a failed read leaves m_rows empty. A page shorter
    // than m_pageRows (18 of 25, say) means no older header follows.
    if (GuardDb(m_prompter, [&] { page = m_dm.HeaderPage(m_kind, m_search, 0, m_pageRows); })) {
        m_rows = page;
        m_atEnd = page.size() < m_pageRows;
    } else {
        // After an error the list counts as ended, so the grid does not retry the read as the user
        // scrolls.
        m_atEnd = true;
    }
    endResetModel();
}

void HeaderListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_atEnd = true;
    endResetModel();
}

int HeaderListModel::RowOf(int id)
{
    if (id <= 0) return -1;
    // Each pass searches the loaded rows and then reads one more page. The loop ends because
    // fetchMore either appends rows or sets m_atEnd, including on an empty page or an error.
    for (;;) {
        const auto it =
            std::find_if(m_rows.cbegin(), m_rows.cend(), [id](const HeaderListRow& r) { return r.id == id; });
        if (it != m_rows.cend()) return int(it - m_rows.cbegin());
        // Newest first: once the list is below the key, the header is not in it.
        if (m_atEnd || (!m_rows.isEmpty() && m_rows.last().id < id)) return -1;
        fetchMore({});
    }
}

int HeaderListModel::IdAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0;
}

int HeaderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HeaderListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QStringList HeaderListModel::cellsOf(const HeaderListRow& r) const
{
    if (m_kind == HeaderKind::Reservation) {
        const std::optional<int> days = TotalDays(r.fromdate, r.todate);
        return {QString::number(r.id),
                ReservationStatusLabel(r.status),
                r.clientfullname(),
                r.roomcode,
                HotelDateTimeText(r.fromdate),
                HotelDateTimeText(r.todate),
                days ? QString::number(*days) : QString()};
    }
    return {QString::number(r.id),
            r.stayresid > 0 ? QString::number(r.stayresid) : QString(),
            StayStatusLabel(r.status),
            r.clientfullname(),
            r.roomcode,
            HotelDateTimeText(r.fromdate),
            HotelDateTimeText(r.todate)};
}

QVariant HeaderListModel::data(const QModelIndex& index, int role) const
{
    // Other roles and rows past the list give an empty QVariant. A column past the cells also
    // gives an empty value through value().
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size()) return {};
    return cellsOf(m_rows.at(index.row())).value(index.column());
}

QVariant HeaderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return m_headers.value(section);
}

bool HeaderListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void HeaderListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // The next page starts below the last listed key. With no rows this is 0, the same request
    // Load makes for the first page.
    const int before = m_rows.isEmpty() ? 0 : m_rows.last().id;
    QList<HeaderListRow> page;
    if (!GuardDb(m_prompter, [&] { page = m_dm.HeaderPage(m_kind, m_search, before, m_pageRows); })) {
        m_atEnd = true;
        return;
    }
    // The end is set before the empty check, so an empty page also stops further fetches.
    m_atEnd = page.size() < m_pageRows;
    if (page.isEmpty()) return;
    // The new rows are announced after the current last row: with 25 rows loaded, a page of 25
    // inserts rows 25 to 49.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}

} // namespace velmora
