/*
 * SplitScript reads the script line by line and gathers lines until one ends with the current
 * terminator. A SET TERM line that stands between statements switches the terminator.
 * RunScriptText executes the pieces in order through Db::execRaw and stops at the first DbError.
 */
#include "db/ScriptRunner.h"

#include <QRegularExpression>

namespace velmora {

QStringList SplitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S*)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) out << s;
        current.clear();
    };
    QString text = script;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // Only whole-line comments are skipped; "--" after code stays in the statement.
        if (t.startsWith(QLatin1String("--"))) continue;
        // "SET TERM ^ ;" is itself ended by the old terminator.
        QString candidate = t;
        // With ";" active, "SET TERM ^ ;" becomes "SET TERM ^ " and "^" is taken. Later, "SET TERM
        // ; ^" switches back.
        if (candidate.endsWith(term)) candidate.chop(term.size());
        const auto m = setTerm.match(candidate.trimmed());
        // A SET TERM inside an unfinished statement is kept as statement text.
        if (m.hasMatch() && current.trimmed().isEmpty()) {
            term = m.captured(1);
            continue;
        }
        current += line + QLatin1Char('\n');
        // A statement ends where a line ends with the terminator.
        if (t.endsWith(term)) {
            current = current.trimmed();
            // After trimming, the terminator is the last characters, so chop removes exactly it.
            current.chop(term.size());
            flush();
        }
    }
    // A final statement without a terminator is still returned.
    flush();
    return out;
}

QString RunScriptText(const Db& db, const QString& script, int* executed)
{
    int n = 0;
    const QStringList statements = SplitScript(script);
    for (const QString& s : statements) {
        try {
            db.execRaw(s);
        } catch (const DbError& e) {
            // On failure, executed counts only the statements that succeeded before it.
            if (executed) *executed = n;
            return e.message();
        }
        ++n;
    }
    if (executed) *executed = n;
    return {};
}

} // namespace velmora
