// The typed keys of a settings holder as a table: each member named as its key, read with the
// holder's initial value as the default. Shared by the holders of the settings library.
#pragma once

#include "settings/BrenloMemIniFile.h"

#include <QVariant>
#include <variant>
#include <vector>

namespace velmora::settingsfields {

// One typed key of a holder: the member is named as the key, its initial value is the default.
template <class T> struct Field
{
    // Latin-1 key text. fieldValue also compares it, ignoring letter case.
    const char* key;
    // The alternative this pointer holds picks the typed ini call in readFields and writeFields.
    std::variant<bool T::*, int T::*, double T::*, QString T::*> member;
};
// Turns the member name into the key text, so renaming a member also renames its settings key.
#define VF(T, name)                                                                                          \
    Field<T>                                                                                                 \
    {                                                                                                        \
#name, &T::name                                                                                      \
    }

template <class T>
void readFields(const TBrenloMemIniFile& ini, const QString& section, T& obj,
                const std::vector<Field<T>>& fields)
{
    // One value-initialised T per holder type provides every fallback, so T must be
    // default-constructible, and its member initialisers are the defaults.
    static const T defaults{};
    for (const Field<T>& f : fields) {
        const QString key = QString::fromLatin1(f.key);
        std::visit(
            [&](auto m) {
                using V = std::remove_reference_t<decltype(obj.*m)>;
                // if constexpr picks the reader from the member's type at compile time. QString is
                // the only alternative left for the final else.
                if constexpr (std::is_same_v<V, bool>)
                    obj.*m = ini.readBool(section, key, defaults.*m);
                else if constexpr (std::is_same_v<V, int>)
                    obj.*m = ini.readInteger(section, key, defaults.*m);
                else if constexpr (std::is_same_v<V, double>)
                    obj.*m = ini.readFloat(section, key, defaults.*m);
                else
                    obj.*m = ini.readString(section, key, defaults.*m);
            },
            f.member);
    }
}

// Writes every field in table order, even when the value equals its default.
template <class T>
void writeFields(TBrenloMemIniFile& ini, const QString& section, const T& obj,
                 const std::vector<Field<T>>& fields)
{
    for (const Field<T>& f : fields) {
        const QString key = QString::fromLatin1(f.key);
        std::visit(
            [&](auto m) {
                using V = std::remove_cvref_t<decltype(obj.*m)>;
                if constexpr (std::is_same_v<V, bool>)
                    ini.writeBool(section, key, obj.*m);
                else if constexpr (std::is_same_v<V, int>)
                    ini.writeInteger(section, key, obj.*m);
                else if constexpr (std::is_same_v<V, double>)
                    ini.writeFloat(section, key, obj.*m);
                else
                    ini.writeString(section, key, obj.*m);
            },
            f.member);
    }
}

// Linear scan: the first key that matches, ignoring case, wins. The QVariant holds the member's
// own type.
template <class T> QVariant fieldValue(const T& obj, const std::vector<Field<T>>& fields, const QString& key)
{
    for (const Field<T>& f : fields)
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
            return std::visit([&](auto m) { return QVariant::fromValue(obj.*m); }, f.member);
    return {};
}

} // namespace velmora::settingsfields
