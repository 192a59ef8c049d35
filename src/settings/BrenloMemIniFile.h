// The in-memory settings store: ini text kept as ordered sections of ordered key=value lines,
// names compared without regard to letter case, with typed reads that fall back to a default.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// A font as the settings keep it: "charset;color;name;pitch;size;styles".
struct TFontSettings
{
    int charset = 1; // DEFAULT_CHARSET
    int color = 0;   // 0x00BBGGRR, or 0xFF0000nn for a system colour
    QString name;
    int pitch = 0;  // 0 default, 1 variable, 2 fixed
    int size = 8;   // points
    QString styles; // any of "b", "i", "u", "s", in that order

    bool bold() const { return styles.contains(QLatin1Char('b')); }
    bool italic() const { return styles.contains(QLatin1Char('i')); }
    bool underline() const { return styles.contains(QLatin1Char('u')); }
    bool strikeOut() const { return styles.contains(QLatin1Char('s')); }
    // Builds the style letters in their fixed order.
    static QString stylesText(bool bold, bool italic, bool underline, bool strikeOut);

    QString toText() const;
    static std::optional<TFontSettings> fromText(const QString& text);
    friend bool operator==(const TFontSettings&, const TFontSettings&) = default;
};

struct TTurnoverPair
{
    double turnover = 0;
    double discount = 0; // percent
    friend bool operator==(const TTurnoverPair&, const TTurnoverPair&) = default;
};
using TTurnoverList = QList<TTurnoverPair>;

// "1000;5;5000;10": two fields at a time, an empty or missing field counts as 0.
TTurnoverList ParseTurnoverDiscount(const QString& text);
QString TurnoverDiscountText(const TTurnoverList& list);
// The discount of the last pair whose turnover is strictly below the given one, 0 when none.
double TurnoverDiscountFor(const TTurnoverList& list, double turnover);

// Settings numbers are always written with "." whatever the locale.
QString SettingsFloatText(double value);
std::optional<double> ParseSettingsFloat(const QString& text);
// Decimal, or hexadecimal after "$" or "0x".
std::optional<qint64> ParseSettingsInteger(const QString& text);

class TBrenloMemIniFile
{
public:
    explicit TBrenloMemIniFile(const QString& fileName = {});

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Replaces the whole content with ini text / returns the content as ini text.
    void setText(const QString& text);
    QString text() const;
    void clear() { m_sections.clear(); }

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    double readFloat(const QString& section, const QString& key, double def) const;
    // Colours are signed 32-bit values; "$FF000005" reads back as the system colour 5.
    qint32 readColor(const QString& section, const QString& key, qint32 def) const;
    // Unset when the key is missing or its text is not a font.
    std::optional<TFontSettings> readFont(const QString& section, const QString& key) const;
    TTurnoverList readTurnoverDiscount(const QString& section, const QString& key) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeFloat(const QString& section, const QString& key, double value);
    void writeColor(const QString& section, const QString& key, qint32 value);
    // An unset font removes the key.
    void writeFont(const QString& section, const QString& key, const std::optional<TFontSettings>& font);
    void writeTurnoverDiscount(const QString& section, const QString& key, const TTurnoverList& list);

private:
    struct Line
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Line> lines;
    };
    const Section* findSection(const QString& name) const;
    Section& sectionFor(const QString& name);
    const Line* findLine(const QString& section, const QString& key) const;

    QString m_fileName;
    QList<Section> m_sections;
};

} // namespace velmora
