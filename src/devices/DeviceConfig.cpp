/*
 * Reads, edits and writes the ini-style device configuration as an ordered list of sections, each
 * an ordered list of key/value pairs, so saving keeps file order. Section and key lookups ignore
 * case. A section or key repeated in the text merges into the first one, and the later value wins.
 * Also maps device kinds to captions and section names, resolves serial port names to device
 * paths, and holds the process copy that is loaded on first use.
 */
#include "devices/DeviceConfig.h"

#include "core/AppValues.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <optional>

namespace velmora {

QString DeviceCaption(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Printer:
        return QStringLiteral("Printer");
    case DeviceKind::CashDrawer:
        return QStringLiteral("Cash Drawer");
    case DeviceKind::LineDisplay:
        return QStringLiteral("Line Display");
    case DeviceKind::Scanner:
        return QStringLiteral("Scanner");
    case DeviceKind::Msr:
        return QStringLiteral("MSR");
    case DeviceKind::FiscalPrinter:
        // A fiscal printer shares the printer caption but has its own section.
        return QStringLiteral("Printer");
    }
    return {};
}

QString DeviceSection(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Printer:
        return QStringLiteral("POSPrinter");
    case DeviceKind::CashDrawer:
        return QStringLiteral("CashDrawer");
    case DeviceKind::LineDisplay:
        return QStringLiteral("LineDisplay");
    case DeviceKind::Scanner:
        return QStringLiteral("Scanner");
    case DeviceKind::Msr:
        return QStringLiteral("MSR");
    case DeviceKind::FiscalPrinter:
        return QStringLiteral("FiscalPrinter");
    }
    return {};
}

DeviceConfig DeviceConfig::fromText(const QString& text)
{
    DeviceConfig c;
    Section* current = nullptr;
    // Splits on all three line-end styles, so files with any line endings parse alike.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Blank lines and lines opening with ; or # are comments.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A second header for an existing section reopens that section instead of adding a
            // duplicate.
            current = c.find(name);
            if (!current) {
                c.m_sections.append(Section{name, {}});
                current = &c.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines before any header, lines without =, and lines starting with = (an empty
        // key).
        if (!current || eq <= 0) continue;
        // Only the first = splits, so a value may itself contain =.
        c.setValue(current->name, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        current = c.find(current->name); // setValue may have moved the list
    }
    return c;
}

DeviceConfig DeviceConfig::fromFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives the same empty configuration as a missing one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return fromText(QString::fromUtf8(f.readAll()));
}

QString DeviceConfig::toText() const
{
    QString out;
    for (const Section& s : m_sections) {
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const auto& e : s.entries)
            out += e.first + u'=' + e.second + u'\n';
        out += u'\n';
    }
    return out;
}

bool DeviceConfig::save(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(toText().toUtf8());
    return f.commit();
}

DeviceConfig::Section* DeviceConfig::find(const QString& section)
{
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const DeviceConfig::Section* DeviceConfig::find(const QString& section) const
{
    // Shares the search with the non-const overload and hands the result back as const.
    return const_cast<DeviceConfig*>(this)->find(section);
}

QString DeviceConfig::value(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) return e.second;
    return {};
}

void DeviceConfig::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* s = find(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (auto& e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            // An existing key keeps its original spelling and position; only the value changes.
            e.second = value;
            return;
        }
    s->entries.append({key, value});
}

QStringList DeviceConfig::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            out << e.first;
    return out;
}

QString DeviceConfig::serialDevicePath(const QString& portName) const
{
    const QString configured = value(QStringLiteral("SerialPorts"), portName);
    if (!configured.isEmpty()) return configured;
    if (portName.startsWith(u'/')) return portName;
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(portName.trimmed());
    // Example: COM1 gives /dev/ttyS0 and COM12 gives /dev/ttyS11; COM0 does not match and is
    // returned unchanged.
    if (m.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return portName;
}

namespace {
std::optional<DeviceConfig>& appConfig()
{
    static std::optional<DeviceConfig> config;
    return config;
}
} // namespace

QString DeviceConfigPath()
{
    return DataDir() + QStringLiteral("devices.cfg");
}

DeviceConfig& AppDeviceConfig()
{
    auto& c = appConfig();
    // Loaded once, on the first call; later changes to the file are not read here until
    // SetAppDeviceConfig replaces the copy.
    if (!c) c = DeviceConfig::fromFile(DeviceConfigPath());
    return *c;
}

void SetAppDeviceConfig(const DeviceConfig& config)
{
    // Replaces the in-memory process copy only; nothing is written to disk.
    appConfig() = config;
}

} // namespace velmora
