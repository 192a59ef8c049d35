#include "reports/TTemplateEngine.h"

namespace velmora {

TTemplateEngine::TTemplateEngine(QString tmpl) : m_template(std::move(tmpl)), m_text(m_template) {}

void TTemplateEngine::Reset()
{
    m_text = m_template;
}

void TTemplateEngine::SetValue(const QString& name, const QString& value)
{
    const QString placeholder = QStringLiteral("{$") + name + QLatin1Char('}');
    qsizetype at = m_text.indexOf(placeholder);
    if (at < 0) return;
    QString out;
    out.reserve(m_text.size() + value.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += QStringView(m_text).mid(from, at - from);
        out += value;
        from = at + placeholder.size();
        at = m_text.indexOf(placeholder, from);
    }
    out += QStringView(m_text).mid(from);
    m_text = out;
}

} // namespace velmora
