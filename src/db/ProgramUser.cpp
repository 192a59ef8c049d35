#include "db/ProgramUser.h"

#include <QRegularExpression>

namespace velmora {

namespace {
// The rights of the program's user; columns granted one by one are granted on the whole
// table, as the schema grants them.
const QString kProgramRights = QStringLiteral(
    "select distinct trim(rdb$privilege), trim(rdb$relation_name), rdb$object_type from rdb$user_privileges "
    "where rdb$user = :user and rdb$user_type = 8 and rdb$field_name is null");

QString rightName(const QString& code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("S"), QStringLiteral("SELECT")},     {QStringLiteral("I"), QStringLiteral("INSERT")},
        {QStringLiteral("U"), QStringLiteral("UPDATE")},     {QStringLiteral("D"), QStringLiteral("DELETE")},
        {QStringLiteral("R"), QStringLiteral("REFERENCES")}, {QStringLiteral("X"), QStringLiteral("EXECUTE")},
        {QStringLiteral("G"), QStringLiteral("USAGE")}};
    return names.value(code);
}

// The kind of object a right is on, as GRANT names it (a table or view takes no keyword).
QString objectKeyword(int objectType)
{
    switch (objectType) {
    case 5:
        return QStringLiteral("PROCEDURE ");
    case 14:
        return QStringLiteral("GENERATOR ");
    default:
        return {};
    }
}
} // namespace

QString AddProgramUser(const Db& db, const QString& password, const QString& user)
{
    // Names and passwords of users cannot be parameters: the texts are checked and quoted.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    if (!plainName.match(user).hasMatch())
        return QStringLiteral(
            "The user name may hold letters, digits, \"_\" and \"$\", and starts with a letter.");
    if (password.isEmpty()) return QStringLiteral("The password must not be empty.");
    const QString name = user.toUpper();
    QString quoted = password;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    try {
        db.execRaw(
            QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp").arg(name, quoted));
        if (name == ProgramUserName) return {};
        for (const QSqlRecord& r : db.rows(kProgramRights, {{QStringLiteral("user"), ProgramUserName}})) {
            const QString right = rightName(r.value(0).toString());
            if (right.isEmpty()) continue;
            db.execRaw(QStringLiteral("GRANT %1 ON %2\"%3\" TO USER %4")
                           .arg(right, objectKeyword(r.value(2).toInt()), r.value(1).toString(), name));
        }
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

} // namespace velmora
