// Defaults of new rows and checks before a row is posted, per table. Each subsystem adds the
// rows of its own tables; editors and import ask here instead of repeating the rules.
#pragma once

#include "core/Db.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace velmora {

class RecordRules
{
public:
    // Fills the defaults of a new row (keys in lower case).
    using DefaultsFn = std::function<void(QVariantMap& row)>;
    // Returns the refusal text, or an empty text when the row may be posted. It may also
    // normalise the row (a NULL price becomes 0).
    using CheckFn = std::function<QString(QVariantMap& row, const Db& db)>;

    static RecordRules& instance();

    void addDefaults(const QString& table, DefaultsFn fn);
    void addCheck(const QString& table, CheckFn fn);

    QVariantMap newRow(const QString& table) const;
    QString check(const QString& table, QVariantMap& row, const Db& db) const;

private:
    QHash<QString, QList<DefaultsFn>> m_defaults;
    QHash<QString, QList<CheckFn>> m_checks;
};

// Registers the rules of the tables the foundation knows (Item, Worker, PayOption, ...).
// Settings-dependent defaults read their values through the given getter.
void RegisterCoreRecordRules(std::function<QVariant(const QString& key)> setting);

} // namespace velmora
