/*
 * Reads translation files written as ini text and answers numbered lookups from the one that is
 * loaded. scan lists the "*.lng" files with their names and locales, pickLanguage chooses among
 * them, load parses the whole chosen file into m_sections, and text and sectionText read from
 * that. Translate records every number it is asked for, with its fallback, in m_asked under a
 * mutex. From that record shownTexts can map the texts the current language shows back to their
 * numbers after the language changes.
 */
#include "core/Translation.h"

#include "core/TranslationMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace velmora {

namespace {
QString unescape(QString s)
{
    // Pairs are replaced from the left, so "|||" becomes a line break followed by "|".
    return s.replace(QLatin1String("||"), QLatin1String("\n"));
}

QString readFileText(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives empty text, which parses to no sections.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

// Keys that appear before any section go under the empty section name. Values keep their spaces
// apart from a trailing "\r", so " Name = Foo " stores key "name" with value " Foo". For a
// repeated key the later line wins. Lines without "=", or starting with it, are skipped.
QHash<QString, QHash<QString, QString>> ParseIniSections(const QString& text)
{
    QHash<QString, QHash<QString, QString>> out;
    QString section;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        out[section].insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1));
    }
    return out;
}

void Translator::scan(const QString& folder)
{
    // A rescan replaces the list; the loaded language and m_sections are left as they are.
    m_languages.clear();
    const QDir dir(folder);
    const auto files = dir.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        const auto sections = ParseIniSections(readFileText(fi.absoluteFilePath()));
        const auto strings = sections.value(QStringLiteral("strings"));
        LanguageFile lf;
        lf.path = fi.absoluteFilePath();
        lf.name = strings.value(QStringLiteral("languagename")).trimmed();
        // A file with no LanguageName, such as "de.lng", is listed as "de".
        if (lf.name.isEmpty()) lf.name = fi.completeBaseName();
        for (const QString& l : strings.value(QStringLiteral("languagelocales")).split(QLatin1Char(','))) {
            if (!l.trimmed().isEmpty())
                lf.locales << l.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
        }
        m_languages << lf;
    }
    std::sort(m_languages.begin(), m_languages.end(), [](const LanguageFile& a, const LanguageFile& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

QString Translator::pickLanguage(const QString& systemLocale) const
{
    if (m_languages.isEmpty()) return {};
    // A numeric locale such as "1031" matches only when a file lists it literally. When several
    // files list the same locale, the first by name wins.
    const QString want = systemLocale.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const auto& l : m_languages) {
        if (!want.isEmpty() && l.locales.contains(want)) return l.name;
    }
    for (const auto& l : m_languages) {
        if (l.name.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0) return l.name;
    }
    return m_languages.first().name;
}

// The name is matched case-insensitively and the file is parsed again on every load. An unknown
// name leaves the current language as it was.
bool Translator::load(const QString& languageName)
{
    for (const auto& l : m_languages) {
        if (l.name.compare(languageName, Qt::CaseInsensitive) == 0) {
            m_sections = ParseIniSections(readFileText(l.path));
            m_current = l.name;
            return true;
        }
    }
    return false;
}

// The recorded numbers and the language list stay, so text returns fallbacks until the next load.
void Translator::clear()
{
    m_sections.clear();
    m_current.clear();
}

QString Translator::text(int number, const QString& fallback) const
{
    // The key is the number in decimal, so 7054 looks up "7054" in the strings section.
    const QString t = m_sections.value(QStringLiteral("strings")).value(QString::number(number));
    // An entry that is present but empty also gives the fallback, and the fallback is returned
    // without unescaping.
    return t.isEmpty() ? fallback : unescape(t);
}

QString Translator::sectionText(const QString& section, const QString& key) const
{
    // Both names are lower-cased to match how ParseIniSections stored them.
    return unescape(m_sections.value(section.toLower()).value(key.toLower()));
}

Translator& AppTranslator()
{
    static Translator t;
    return t;
}

void Translator::noteAsked(int number, const QString& fallback)
{
    // The fallback stays as it was first recorded for a number; numbers 0 and below are never
    // recorded.
    if (number <= 0) return;
    const QMutexLocker lock(&m_askedLock);
    if (!m_asked.contains(number)) m_asked.insert(number, fallback);
}

QHash<QString, int> Translator::shownTexts() const
{
    const QMutexLocker lock(&m_askedLock);
    QHash<QString, int> shown;
    for (auto it = m_asked.cbegin(); it != m_asked.cend(); ++it) {
        // When two numbers show the same text, the hash keeps only one of them, chosen by
        // iteration order. Texts that come out empty are skipped.
        const QString t = text(it.key(), it.value());
        if (!t.isEmpty()) shown.insert(t, it.key());
    }
    return shown;
}

QString Translator::askedFallback(int number) const
{
    const QMutexLocker lock(&m_askedLock);
    return m_asked.value(number);
}

QHash<QString, int> ShownTexts()
{
    return AppTranslator().shownTexts();
}

QString AskedFallback(int number)
{
    return AppTranslator().askedFallback(number);
}

QString Translate(int number, const QString& fallback)
{
    // Recording comes before the lookup, so numbers without any entry are remembered too.
    AppTranslator().noteAsked(number, fallback);
    return AppTranslator().text(number, fallback);
}

} // namespace velmora
