/*
 * Translates a Delphi date-time format into Qt's by walking runs of the same letter, ignoring
 * case, and mapping each run. Quoted text passes through in single quotes. A flag remembers
 * whether the last letter run was an hour, so that "m" can mean minutes.
 */
#include "core/DateFormat.h"

namespace velmora {

QString DelphiToQtFormat(const QString& f)
{
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i).toLower();
        qsizetype n = 1;
        while (i + n < f.size() && f.at(i + n).toLower() == c)
            ++n;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { // quoted literal
            // An unclosed quote takes the rest of the text as a literal.
            const qsizetype end = f.indexOf(f.at(i), i + 1);
            const QString lit = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        const QString run = f.mid(i, n);
        if (c == QLatin1Char('m')) {
            // Delphi: "m" right after an hour is minutes
            out += lastWasHour ? QString(n, QLatin1Char('m')) : QString(n, QLatin1Char('M'));
        } else if (c == QLatin1Char('n')) {
            out += QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('h')) {
            out += QString(n, QLatin1Char('h'));
        } else if (c == QLatin1Char('a') &&
                   f.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            // "am/pm" in any case becomes Qt's "AP" and consumes all five characters.
            out += QLatin1String("AP");
            n = 5;
        } else if (c == QLatin1Char('z')) {
            out += QString(n, QLatin1Char('z'));
        } else if (c.isLetter()) {
            out += run.toLower() == run ? run : run.toLower();
        } else {
            out += run;
        }
        if (c == QLatin1Char('h'))
            lastWasHour = true;
        else if (c.isLetter())
            lastWasHour = false;
        i += n;
    }
    return out;
}

} // namespace velmora
