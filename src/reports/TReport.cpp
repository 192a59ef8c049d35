/*
 * Builds the HTML page shared by every report. Render calls the subclass's MakeBody to fill body,
 * then puts the escaped title, the style sheet and the body into the page template. The sales
 * reports call MakeDateFilter to build whereClause and bind DateParams to its two placeholders.
 * AddRows and the cell helpers turn query rows into escaped table text.
 */
#include "reports/TReport.h"

namespace velmora {

namespace {
const QString kDefaultStyle = QStringLiteral(
    "table {border: 1px solid black; background-color: gray; box-shadow: 5px 5px 3px #888888;}\n"
    "th {padding:3px; text-align: center; background-color: #E6E6E6;}\n"
    "td {padding:3px; text-align: center; background-color: #F6F6F6;}\n"
    "h1 { box-shadow: 5px 5px 3px #888888;}\n");

// The title fills two places. The body goes in as given, so each report escapes its own values
// before adding them.
const QString kPageTemplate =
    QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{$title}</title>"
                   "<style>{$style}</style></head><body><h1>{$title}</h1>{$childbody}</body></html>");
} // namespace

QString NoDataText()
{
    return QStringLiteral("<p>No data</p>");
}

TReport::TReport(const Db& db, ReportSettings settings)
    : style(kDefaultStyle), m_db(db), m_settings(std::move(settings)), m_page(kPageTemplate)
{
}

void TReport::AddDateForm()
{
    // TSalesByItemByOrderStatus clears this flag on the reports it embeds, so its page shows a
    // single form.
    if (!dateFormFlag) return;
    AddToBody(QStringLiteral(
                  "<form method=\"post\" action=\"\">Date: <input name=\"ForDate\" size=\"20\" type=\"text\" "
                  "value=\"") +
              Html(ShortDateText(reportDate, m_settings)) +
              QStringLiteral("\"> <input value=\"Set\" type=\"submit\"></form>"));
}

void TReport::MakeDateFilter()
{
    // A range on the column rather than its day, month and year: the column's index then finds
    // the day's orders without reading the others.
    whereClause = QStringLiteral(" where ") + dateColumn + QStringLiteral(" >= :daybegin and ") + dateColumn +
                  QStringLiteral(" < :dayend ");
}

void TReport::MakeBody()
{
    // Every override calls this first, so calling Render again rebuilds the body rather than
    // appending to it.
    body.clear();
}

QString TReport::Render()
{
    MakeBody();
    // Reset is needed because SetValue keeps the first value it is given: without it, a second
    // Render would show the old title and body.
    m_page.Reset();
    m_page.SetValue(QStringLiteral("title"), Html(title));
    m_page.SetValue(QStringLiteral("style"), style);
    m_page.SetValue(QStringLiteral("childbody"), body);
    return m_page.GetText();
}

Params TReport::DateParams() const
{
    const QDateTime begin(reportDate, QTime(0, 0));
    return {{QStringLiteral("daybegin"), begin}, {QStringLiteral("dayend"), begin.addDays(1)}};
}

void TReport::AddRows(const QList<QSqlRecord>& rows, const QString& rowTemplate,
                      const std::function<void(TTemplateEngine&, const QSqlRecord&)>& fill)
{
    // One engine serves all rows. It is reset before each row because a placeholder that is
    // already set ignores later values, so every row would otherwise repeat the first row.
    TTemplateEngine row(rowTemplate);
    for (const QSqlRecord& r : rows) {
        row.Reset();
        fill(row, r);
        AddToBody(row.GetText());
    }
}

QString TReport::Cell(const QSqlRecord& r, const char* column) const
{
    return Html(ValueText(r.value(QLatin1String(column)), m_settings));
}

QString TReport::MoneyCell(const QSqlRecord& r, const char* column) const
{
    const QVariant v = r.value(QLatin1String(column));
    // A null value, such as a sum over no lines, gives an empty cell instead of a zero.
    return v.isNull() ? QString() : MoneyText(v.toDouble(), m_settings);
}

QString TReport::QtyCell(const QSqlRecord& r, const char* column) const
{
    const QVariant v = r.value(QLatin1String(column));
    return v.isNull() ? QString() : QuantityText(v.toDouble(), m_settings);
}

} // namespace velmora
