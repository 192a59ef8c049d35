// The translation table: numbered texts with English fallbacks, replaced from "*.lng" files
// (ini text: section "Strings" with LanguageName, LanguageLocales and the numbered entries,
// plus one section per window class for window translation).
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

namespace velmora {

struct LanguageFile
{
    QString name; // LanguageName
    QString path;
    QStringList locales; // LanguageLocales, lower case
};

class Translator
{
public:
    // Lists the languages in folder (sorted by name); loads none.
    void scan(const QString& folder);
    const QList<LanguageFile>& languages() const { return m_languages; }

    // The language for a system locale ("de_DE", "de-de" or "1031"): the one whose locales
    // hold it, else "English", else the first by name; empty when there is none.
    QString pickLanguage(const QString& systemLocale) const;
    bool load(const QString& languageName);
    void clear();
    QString currentLanguage() const { return m_current; }

    // The entry for number, or fallback when missing or empty; "||" becomes a line break.
    QString text(int number, const QString& fallback) const;
    // The entry key in section (a window class) or empty; "||" becomes a line break.
    QString sectionText(const QString& section, const QString& key) const;

    // The numbered texts asked for so far with their English fallbacks, so that a window open
    // when the language changes can find its texts again. Asked from the report server's thread
    // too.
    void noteAsked(int number, const QString& fallback);
    QHash<QString, int> shownTexts() const; // shown text -> number, in the current language
    QString askedFallback(int number) const;

private:
    QList<LanguageFile> m_languages;
    QString m_current;
    QHash<QString, QHash<QString, QString>> m_sections; // lower-case section -> lower-case key -> text
    mutable QMutex m_askedLock;
    QHash<int, QString> m_asked;
};

// The process translator and the one way texts are looked up.
Translator& AppTranslator();
QString Translate(int number, const QString& fallback);

// Parses ini text into lower-case section -> lower-case key -> value (order not kept).
QHash<QString, QHash<QString, QString>> ParseIniSections(const QString& text);

} // namespace velmora
