/*
 * Converts the turnover table to and from its settings text and applies it to one client.
 * UpdateTurnoverDiscount reads the client's sales total and current disc_perc in one query, looks
 * the total up in the table, and writes disc_perc back only when the new discount is positive and
 * not already stored.
 */
#include "payments/TurnoverDiscount.h"

#include "core/Money.h"

namespace velmora {

namespace {
// The inner join and the clientid filter leave one client, so grouping by disc_perc yields one row
// holding both the sum and the current discount; a client without orders of ordertype 1 gives no
// row at all.
const QString kTurnover = QStringLiteral(
    "select sum(SOrder.total) as totalsales, Client.disc_perc from SOrder inner join Client  on "
    "SOrder.clientid=Client.clientid  where SOrder.clientid=:clientid and SOrder.ordertype+0=1 group by "
    "Client.disc_perc ");
const QString kSetDiscount =
    QStringLiteral("update client set disc_perc=:disc_perc where clientid=:clientid");
} // namespace

TTurnoverDiscount TTurnoverDiscount::FromText(const QString& text)
{
    // A separator after the last number ends the list; it starts no pair of its own.
    QString t = text.trimmed();
    // For example "100;5;;" becomes "100;5" before it is parsed.
    while (t.endsWith(QLatin1Char(';')))
        t.chop(1);
    return TTurnoverDiscount(ParseTurnoverDiscount(t));
}

QString TTurnoverDiscount::text() const
{
    return TurnoverDiscountText(m_pairs);
}

double TTurnoverDiscount::DiscountFor(double turnover) const
{
    return TurnoverDiscountFor(m_pairs, turnover);
}

bool UpdateTurnoverDiscount(Db& db, int clientId, const TTurnoverDiscount& table)
{
    const auto rows = db.rows(kTurnover, {{QStringLiteral("clientid"), clientId}});
    if (rows.isEmpty()) return false;
    const double sales = rows.first().value(0).toDouble();
    const QVariant current = rows.first().value(1);
    const double d = table.DiscountFor(sales);
    if (d <= 0) return false;
    // A null disc_perc never counts as equal, so any positive discount is written for it; a stored
    // value that SameMoney treats as equal leaves the row untouched and returns false.
    if (!current.isNull() && SameMoney(current.toDouble(), d)) return false;
    db.exec(kSetDiscount, {{QStringLiteral("disc_perc"), d}, {QStringLiteral("clientid"), clientId}});
    return true;
}

} // namespace velmora
