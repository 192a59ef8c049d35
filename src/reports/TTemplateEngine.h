// The placeholder engine of the HTML report pages: "{$name}" in a template is replaced by a value.
// There are no loops or conditions; a report fills a row template once per row.
#pragma once

#include <QHash>
#include <QString>

namespace velmora {

class TTemplateEngine
{
public:
    explicit TTemplateEngine(QString tmpl = {});

    // Back to the template as given, with no values.
    void Reset();
    // Gives "{$name}" its value; a name given twice keeps its first value.
    void SetValue(const QString& name, const QString& value);
    // The template read once from left to right with every placeholder that has a value replaced.
    // Inserted values are never read as template, so a value holding "{$total}" shows as typed.
    QString GetText() const;

private:
    QString m_template;
    QHash<QString, QString> m_values;
};

} // namespace velmora
