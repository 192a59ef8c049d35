// The base of the HTML reports: a page with a heading, a style sheet and a body that the report
// collects from its own queries. Every value put into a page is escaped; the page declares UTF-8.
#pragma once

#include "core/Db.h"
#include "reports/ReportSettings.h"
#include "reports/TTemplateEngine.h"

#include <QDate>
#include <QSqlRecord>
#include <functional>

namespace velmora {

// The body of a report whose query returned no row.
QString NoDataText();

class TReport
{
public:
    TReport(const Db& db, ReportSettings settings);
    virtual ~TReport() = default;
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    QString title;
    QString style;
    QString body;
    QString dateColumn = QStringLiteral("SOrder.edate");
    // The day filter of the sales statements; its bounds are the parameters of DateParams().
    QString whereClause;
    QDate reportDate;
    bool titleFlag = false;
    bool dateFormFlag = true;
    double itemSum = 0;
    double totalSum = 0;

    void AddToBody(const QString& text) { body += text; }
    // The form by which a browser sets the report date.
    void AddDateForm();
    virtual void MakeDateFilter();
    virtual void MakeBody();
    // The whole page.
    QString Render();

    // The parameters of whereClause: the report day's first instant and the next day's.
    Params DateParams() const;

protected:
    // Appends rowTemplate once per row, with its placeholders set by fill.
    void AddRows(const QList<QSqlRecord>& rows, const QString& rowTemplate,
                 const std::function<void(TTemplateEngine&, const QSqlRecord&)>& fill);
    // The escaped display text of a column.
    QString Cell(const QSqlRecord& r, const char* column) const;
    QString MoneyCell(const QSqlRecord& r, const char* column) const;
    QString QtyCell(const QSqlRecord& r, const char* column) const;

    const Db& m_db;
    ReportSettings m_settings;
    TTemplateEngine m_page;
};

} // namespace velmora
