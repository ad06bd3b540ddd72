#pragma once
// Settings in the shape of the registry: key paths ("SOFTWARE\Brenvik\Qorvex Editor\Prefs") holding
// named 32-bit numbers and strings. Kept in one XML file under $XDG_CONFIG_HOME so the key paths and
// value names stay what the rest of the program uses.

#include "runtime/XTypes.h"

#include <map>
#include <mutex>
#include <optional>

class SettingsRegistry
{
public:
    /** The process-wide settings, in $XDG_CONFIG_HOME/Brenvik/Qorvex Editor/registry.xml. */
    static SettingsRegistry& instance();

    /** Settings kept in `file`; loads it when it exists. */
    explicit SettingsRegistry(const XString& file);

    /** Creates the key (and its parents) so it exists even without values. */
    void createKey(const XString& keyPath);
    bool keyExists(const XString& keyPath) const;

    /** A missing value, or one of the other type, reads as the caller's default. */
    int32_t readNumber(const XString& keyPath, const XString& valueName, int32_t defaultValue) const;
    XString readString(const XString& keyPath, const XString& valueName, const XString& defaultValue) const;

    /** Each write is saved at once; false when the file could not be written. */
    bool writeNumber(const XString& keyPath, const XString& valueName, int32_t value);
    bool writeString(const XString& keyPath, const XString& valueName, const XString& value);

    /** The key path as stored: hive first ("HKEY_LOCAL_MACHINE" when none is named), single backslashes. */
    static XString normaliseKey(const XString& keyPath);

    const XString& file() const { return path; }

private:
    struct Value
    {
        bool isNumber = false;
        int32_t number = 0;
        XString text;
    };
    using Key = std::map<XString, Value>;

    void load();
    bool save() const;
    static XString lower(const XString& s);

    XString path;
    mutable std::mutex lock;
    // Key and value names compare without case, as the registry does; the first spelling is kept.
    std::map<XString, std::pair<XString, Key>> keys;
    std::map<XString, std::map<XString, XString>> valueSpelling;
};
