/*
 * Fills a fixed template. SetValue records a value per placeholder name, GetText writes the
 * template with the known placeholders replaced, and Reset clears the values so one engine can
 * serve row after row.
 */
#include "reports/TTemplateEngine.h"

namespace velmora {

TTemplateEngine::TTemplateEngine(QString tmpl) : m_template(std::move(tmpl)) {}

void TTemplateEngine::Reset()
{
    m_values.clear();
}

void TTemplateEngine::SetValue(const QString& name, const QString& value)
{
    // A name set twice keeps its first value, so callers must Reset before filling a new row.
    if (!m_values.contains(name)) m_values.insert(name, value);
}

QString TTemplateEngine::GetText() const
{
    const QStringView text(m_template);
    const QLatin1StringView open("{$");
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    qsizetype at = text.indexOf(open);
    while (at >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), at + open.size());
        // An unclosed "{$" stops the scan, and the rest of the template is copied unchanged.
        if (close < 0) break;
        const auto value =
            m_values.constFind(text.mid(at + open.size(), close - at - open.size()).toString());
        if (value != m_values.constEnd()) {
            out += text.mid(from, at - from);
            out += *value;
            from = close + 1;
            // The scan resumes in the template after the closing brace, so text from an inserted
            // value is never searched for placeholders.
            at = text.indexOf(open, from);
        } else {
            // An unknown name is left as written, and the search resumes one character on. In
            // "{${$a}", the outer one stays and "{$a}" is still found.
            at = text.indexOf(open, at + 1);
        }
    }
    out += text.mid(from);
    return out;
}

} // namespace velmora
