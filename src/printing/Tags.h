// The values of the tags, by lower-case name, and the text helpers the layouts share.
#pragma once

#include "printing/TemplateEngine.h"

#include <QHash>
#include <QVariantHash>
#include <optional>

namespace velmora {

// Private-use characters that stand for a script block while the tags are expanded; stripped from
// every inserted value so that data can never forge one.
inline constexpr char16_t kScriptOpen = 0xE000;
inline constexpr char16_t kScriptClose = 0xE001;

QString StripScriptMarks(QString text);

class TagValues
{
public:
    explicit TagValues(bool html) : m_html(html) {}
    bool html() const { return m_html; }

    // A plain value: escaped in HTML output.
    void put(const QString& name, const QString& plain);
    // Text that is already in the output's form (markup, escaped pieces).
    void putRaw(const QString& name, const QString& text);
    bool contains(const QString& name) const { return m_values.contains(name); }
    std::optional<QString> find(const QString& lowerName) const;
    const QHash<QString, QString>& all() const { return m_values; }

    QString escape(const QString& plain) const;

private:
    bool m_html;
    QHash<QString, QString> m_values;
};

// Layout context of one expansion.
struct TagContext
{
    const BillSnapshot& s;
    TemplateKind kind;
    const TBillConfig& cfg;
    bool html;
    bool fixedWidth() const { return IsFixedWidthKind(kind); }
    QString money(double x) const { return FormatMoney(x, s.formats.money); }
    QString secondMoney(double x) const;
    QString qty(double q) const { return QtyText(q, s.formats.invQtyFormat); }
    QString date(const QDateTime& t) const;
    QString time(const QDateTime& t) const;
};

void AddPropertyTags(TagValues& v, const TagContext& c);
void AddOrderTags(TagValues& v, const TagContext& c);
void AddClientTags(TagValues& v, const TagContext& c);
void AddTotalsTags(TagValues& v, const TagContext& c);
void AddPaymentTags(TagValues& v, const TagContext& c);
// The value of "<totalnet%N>" for the name "totalnet%N", when it is one.
std::optional<QString> TotalNetPercentTag(const QString& lowerName, const TagContext& c);

// What script blocks read: every tag of v as its output text, and the amounts, rates and counts
// as numbers.
QVariantHash ScriptTagValues(const TagValues& v, const TagContext& c);

// Item row tags of one line (1-based number).
void AddItemTags(TagValues& v, const TagContext& c, const BillLine& line, int number);

// Text cut to width and padded with blanks on the right (names) or left (numbers); a width
// below one is taken as one.
QString PadRight(const QString& text, int width);
QString PadLeft(const QString& text, int width);
// Padded on the left to width without cutting (the totals tags).
QString AlignRight(const QString& text, int width);
// Formats an integer with a number format such as "0000"; the run of "0" and "#" is the number.
QString FormatWholeNumber(qint64 n, const QString& format);
// The integer and fractional digits of a number formatted with format.
void SplitNumberText(const QString& number, QString& whole, QString& fraction);

} // namespace velmora
