// The placeholder engine of the HTML report pages: "{$name}" in a template is replaced by a value.
// There are no loops or conditions; a report fills a row template once per row.
#pragma once

#include <QString>

namespace velmora {

class TTemplateEngine
{
public:
    explicit TTemplateEngine(QString tmpl = {});

    // Back to the template as given.
    void Reset();
    // Replaces every "{$name}" of the current text by value in one left-to-right pass: text that
    // a replacement inserts is not searched again.
    void SetValue(const QString& name, const QString& value);
    QString GetText() const { return m_text; }

private:
    QString m_template;
    QString m_text;
};

} // namespace velmora
