/*
 * Holds an INI text in memory as ordered sections of ordered key/value lines, matching both
 * section names and keys case-insensitively. setText parses, text writes out with CRLF line ends,
 * and the typed read/write helpers convert through the integer, float, font and turnover text
 * formats defined here. Reads never fail: a missing or unparsable value gives the caller's default
 * (nullopt for fonts). The file name is only kept; nothing here reads or writes disk.
 */
#include "settings/BrenloMemIniFile.h"

#include <QLocale>
#include <limits>

namespace velmora {

// The fixed b, i, u, s order makes equal styles always give equal text.
QString TFontSettings::stylesText(bool bold, bool italic, bool underline, bool strikeOut)
{
    QString s;
    if (bold) s += QLatin1Char('b');
    if (italic) s += QLatin1Char('i');
    if (underline) s += QLatin1Char('u');
    if (strikeOut) s += QLatin1Char('s');
    return s;
}

QString TFontSettings::toText() const
{
    // Six fields joined by ';' in the order charset, color, name, pitch, size, styles, which
    // fromText reads back.
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(charset)
        .arg(color)
        .arg(name)
        .arg(pitch)
        .arg(size)
        .arg(styles);
}

std::optional<TFontSettings> TFontSettings::fromText(const QString& text)
{
    const QStringList f = text.split(QLatin1Char(';'));
    // Exactly six fields are required; any bad integer rejects the whole font.
    if (f.size() != 6) return std::nullopt;
    const auto charset = ParseSettingsInteger(f[0]);
    const auto color = ParseSettingsInteger(f[1]);
    const auto pitch = ParseSettingsInteger(f[3]);
    const auto size = ParseSettingsInteger(f[4]);
    if (!charset || !color || !pitch || !size) return std::nullopt;
    TFontSettings font;
    font.charset = int(*charset);
    font.color = qint32(*color);
    font.name = f[2];
    font.pitch = int(*pitch);
    font.size = int(*size);
    // Styles are normalized: "BU" becomes "bu", "sib" becomes "bis", and letters other than b, i,
    // u, s are dropped.
    const QString styles = f[5].trimmed().toLower();
    font.styles = stylesText(styles.contains(QLatin1Char('b')), styles.contains(QLatin1Char('i')),
                             styles.contains(QLatin1Char('u')), styles.contains(QLatin1Char('s')));
    return font;
}

// Reads turnover;discount pairs: "100;5;500;10" gives (100, 5) and (500, 10). An unparsable number
// becomes 0, and an odd trailing turnover gets discount 0.
TTurnoverList ParseTurnoverDiscount(const QString& text)
{
    TTurnoverList list;
    if (text.trimmed().isEmpty()) return list;
    const QStringList f = text.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < f.size(); i += 2) {
        TTurnoverPair p;
        p.turnover = ParseSettingsFloat(f[i]).value_or(0.0);
        p.discount = i + 1 < f.size() ? ParseSettingsFloat(f[i + 1]).value_or(0.0) : 0.0;
        list << p;
    }
    return list;
}

QString TurnoverDiscountText(const TTurnoverList& list)
{
    QStringList f;
    for (const TTurnoverPair& p : list)
        f << SettingsFloatText(p.turnover) << SettingsFloatText(p.discount);
    return f.join(QLatin1Char(';'));
}

// Takes the last pair whose turnover lies strictly below the given one, in list order. With (100,
// 5), (500, 10): 50 gives 0, 300 gives 5, 500 gives 5 and 600 gives 10.
double TurnoverDiscountFor(const TTurnoverList& list, double turnover)
{
    double discount = 0;
    for (const TTurnoverPair& p : list)
        if (p.turnover < turnover) discount = p.discount;
    return discount;
}

QString SettingsFloatText(double value)
{
    // Fifteen significant digits when they read back to the same double (0.1 gives "0.1"),
    // otherwise 17, enough to hold any double exactly.
    QString t = QString::number(value, 'g', 15);
    if (t.toDouble() != value) t = QString::number(value, 'g', 17);
    return t;
}

std::optional<double> ParseSettingsFloat(const QString& text)
{
    QString t = text.trimmed();
    // Commas are dropped and the C locale reads '.' as the decimal point: "1,234.5" gives 1234.5,
    // and "1,5" gives 15.
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<qint64> ParseSettingsInteger(const QString& text)
{
    QString t = text.trimmed();
    bool negative = false;
    // One leading sign is taken off first; a second sign is rejected below.
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    bool ok = false;
    qint64 v = 0;
    // "$" or "0x" hexadecimal takes one to eight digits as a 32-bit pattern: "$FFFFFFFF" is -1 and
    // "-$10" is -16.
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2);
        if (digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('-')) ||
            digits.startsWith(QLatin1Char('+')))
            return std::nullopt;
        const quint32 u = digits.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        v = qint32(u); // hexadecimal spells the 32-bit pattern: $FF000005 is negative
    } else {
        if (t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            return std::nullopt;
        v = t.toLongLong(&ok, 10);
        if (!ok) return std::nullopt;
    }
    v = negative ? -v : v;
    // The result must fit qint32: "3000000000" is rejected, and so is "-0x80000000", since its
    // pattern is already the minimum and negating it overflows.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return std::nullopt;
    return v;
}

TBrenloMemIniFile::TBrenloMemIniFile(const QString& fileName) : m_fileName(fileName) {}

// Replaces all content. Blank lines and ';' comments are skipped, as are lines before the first
// section and lines without a key before '='. The key is trimmed but the value after '=' is kept
// as is. A repeated section header merges into the first section of that name.
void TBrenloMemIniFile::setText(const QString& text)
{
    m_sections.clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            current = &sectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        bool replaced = false;
        for (Line& l : current->lines)
            if (l.key.compare(key, Qt::CaseInsensitive) == 0) {
                l.value = value; // the last of duplicate keys wins, as a later write would
                replaced = true;
                break;
            }
        if (!replaced) current->lines << Line{key, value};
    }
}

// Each section is followed by a blank line. Comments and blank lines from the parsed text are not
// kept.
QString TBrenloMemIniFile::text() const
{
    QString out;
    for (const Section& s : m_sections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Line& l : s.lines)
            out += l.key + QLatin1Char('=') + l.value + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

const TBrenloMemIniFile::Section* TBrenloMemIniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

// An existing section keeps its first spelling; a new one is appended at the end.
TBrenloMemIniFile::Section& TBrenloMemIniFile::sectionFor(const QString& name)
{
    for (Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return s;
    m_sections << Section{name, {}};
    return m_sections.last();
}

const TBrenloMemIniFile::Line* TBrenloMemIniFile::findLine(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s) return nullptr;
    for (const Line& l : s->lines)
        if (l.key.compare(key, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

QStringList TBrenloMemIniFile::sections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

QStringList TBrenloMemIniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            out << l.key;
    return out;
}

bool TBrenloMemIniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool TBrenloMemIniFile::valueExists(const QString& section, const QString& key) const
{
    return findLine(section, key) != nullptr;
}

// Removes every matching key in every section whose name matches.
void TBrenloMemIniFile::deleteKey(const QString& section, const QString& key)
{
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            s.lines.removeIf([&](const Line& l) { return l.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void TBrenloMemIniFile::eraseSection(const QString& section)
{
    m_sections.removeIf([&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QString TBrenloMemIniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Line* l = findLine(section, key);
    return l ? l->value : def;
}

int TBrenloMemIniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const Line* l = findLine(section, key);
    if (!l) return def;
    const auto v = ParseSettingsInteger(l->value);
    // The cast to int keeps the value, since ParseSettingsInteger allows only the qint32 range.
    return v ? int(*v) : def;
}

bool TBrenloMemIniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const Line* l = findLine(section, key);
    if (!l) return def;
    const auto v = ParseSettingsInteger(l->value);
    // Any nonzero integer is true; text such as "true" does not parse, so it gives the default.
    return v ? *v != 0 : def;
}

double TBrenloMemIniFile::readFloat(const QString& section, const QString& key, double def) const
{
    const Line* l = findLine(section, key);
    if (!l) return def;
    return ParseSettingsFloat(l->value).value_or(def);
}

qint32 TBrenloMemIniFile::readColor(const QString& section, const QString& key, qint32 def) const
{
    // Colors use the integer format, so a hexadecimal "$00FF00" reads as 65280.
    return readInteger(section, key, def);
}

std::optional<TFontSettings> TBrenloMemIniFile::readFont(const QString& section, const QString& key) const
{
    const Line* l = findLine(section, key);
    if (!l) return std::nullopt;
    // A malformed font text gives nullopt, the same as a missing key.
    return TFontSettings::fromText(l->value);
}

TTurnoverList TBrenloMemIniFile::readTurnoverDiscount(const QString& section, const QString& key) const
{
    // A missing key reads as empty text and so gives an empty list.
    return ParseTurnoverDiscount(readString(section, key, QString()));
}

void TBrenloMemIniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break in a value would split the line on the next load.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An existing key keeps its spelling and position and only its value changes; a new key goes
    // at the end of the section.
    Section& s = sectionFor(section);
    for (Line& l : s.lines)
        if (l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = v;
            return;
        }
    s.lines << Line{key, v};
}

void TBrenloMemIniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void TBrenloMemIniFile::writeBool(const QString& section, const QString& key, bool value)
{
    // "1" and "0" read back through readBool.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TBrenloMemIniFile::writeFloat(const QString& section, const QString& key, double value)
{
    writeString(section, key, SettingsFloatText(value));
}

void TBrenloMemIniFile::writeColor(const QString& section, const QString& key, qint32 value)
{
    writeInteger(section, key, value);
}

void TBrenloMemIniFile::writeFont(const QString& section, const QString& key,
                                  const std::optional<TFontSettings>& font)
{
    // nullopt removes the key, so a later readFont gives nullopt.
    if (font)
        writeString(section, key, font->toText());
    else
        deleteKey(section, key);
}

void TBrenloMemIniFile::writeTurnoverDiscount(const QString& section, const QString& key,
                                              const TTurnoverList& list)
{
    // An empty list writes an empty value, which reads back as an empty list.
    writeString(section, key, TurnoverDiscountText(list));
}

} // namespace velmora
