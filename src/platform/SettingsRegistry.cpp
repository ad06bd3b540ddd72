/*
 * Keeps keys and their typed values in memory and mirrors them to one XML file. Creating, testing,
 * reading and writing take the lock, bring the key path to its normal form and look it up in lower
 * case, so different spellings reach the same entry. Reads are answered from the maps alone, while
 * a write changes the maps and then rewrites the whole file before the lock is released. load()
 * fills the maps during construction; neither it nor save() locks, so save() relies on its caller
 * holding the mutex.
 */
#include "platform/SettingsRegistry.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>

namespace {
const char* const kHives[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG",   "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                              "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_DYN_DATA"};

juce::File configHome()
{
    auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    // A relative value is passed over like an unset one; otherwise the location would depend on
    // the working directory.
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath(xdg))
        return juce::File(xdg);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}
} // namespace

SettingsRegistry& SettingsRegistry::instance()
{
    // Built on the first call, which also reads the file; the language makes this initialisation
    // run once even when several threads arrive together.
    static SettingsRegistry registry(configHome()
                                         .getChildFile("Brenvik")
                                         .getChildFile("Qorvex Editor")
                                         .getChildFile("registry.xml")
                                         .getFullPathName()
                                         .toStdString());
    return registry;
}

// Loading without the lock works here because no other thread can hold the object yet.
SettingsRegistry::SettingsRegistry(const XString& file) : path(file) { load(); }

XString SettingsRegistry::lower(const XString& s)
{
    XString out(s);
    // The parameter is unsigned because tolower is undefined for negative values, which bytes
    // above 0x7F would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Splits at backslashes and joins the non-empty parts again, so leading, doubled and trailing
// backslashes vanish: "hkey_users\\A\" becomes "HKEY_USERS\A", and "Software\A" becomes
// "HKEY_LOCAL_MACHINE\Software\A". The result is never empty.
XString SettingsRegistry::normaliseKey(const XString& keyPath)
{
    XString parts;
    XString first;
    size_t start = 0;
    bool firstPart = true;
    bool hasHive = false;
    while (start <= keyPath.size())
    {
        size_t end = keyPath.find('\\', start);
        if (end == XString::npos)
            end = keyPath.size();
        XString part = keyPath.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (firstPart)
        {
            // Only the first non-empty part can name a hive; it takes the spelling from the table,
            // while later parts keep the caller's.
            for (auto* hive : kHives)
                if (lower(part) == lower(hive))
                {
                    part = hive;
                    hasHive = true;
                }
            firstPart = false;
        }
        if (!parts.empty())
            parts += '\\';
        parts += part;
    }
    if (!hasHive)
        parts = parts.empty() ? XString("HKEY_LOCAL_MACHINE") : "HKEY_LOCAL_MACHINE\\" + parts;
    return parts;
}

void SettingsRegistry::createKey(const XString& keyPath)
{
    std::lock_guard<std::mutex> g(lock);
    auto key = normaliseKey(keyPath);
    // The lookup inserts a missing key. An empty stored path marks it as new, since a normalised
    // path is never empty, and a key that already exists causes no file write.
    auto& entry = keys[lower(key)];
    if (entry.first.empty())
    {
        entry.first = key;
        save();
    }
}

bool SettingsRegistry::keyExists(const XString& keyPath) const
{
    std::lock_guard<std::mutex> g(lock);
    return keys.count(lower(normaliseKey(keyPath))) != 0;
}

int32_t SettingsRegistry::readNumber(const XString& keyPath, const XString& valueName, int32_t defaultValue) const
{
    std::lock_guard<std::mutex> g(lock);
    auto k = keys.find(lower(normaliseKey(keyPath)));
    if (k == keys.end())
        return defaultValue;
    // The value name is lowered just as the writers do it; a name stored in any other form would
    // not be found.
    auto v = k->second.second.find(lower(valueName));
    return (v == k->second.second.end() || !v->second.isNumber) ? defaultValue : v->second.number;
}

XString SettingsRegistry::readString(const XString& keyPath, const XString& valueName,
                                     const XString& defaultValue) const
{
    std::lock_guard<std::mutex> g(lock);
    auto k = keys.find(lower(normaliseKey(keyPath)));
    if (k == keys.end())
        return defaultValue;
    auto v = k->second.second.find(lower(valueName));
    return (v == k->second.second.end() || v->second.isNumber) ? defaultValue : v->second.text;
}

// The lock is held until save() returns, because save() walks both maps. The value in memory is
// already changed by then, so later reads see it even when this returns false.
bool SettingsRegistry::writeNumber(const XString& keyPath, const XString& valueName, int32_t value)
{
    std::lock_guard<std::mutex> g(lock);
    auto key = normaliseKey(keyPath);
    auto& entry = keys[lower(key)];
    if (entry.first.empty())
        entry.first = key;
    auto& v = entry.second[lower(valueName)];
    v.isNumber = true;
    v.number = value;
    v.text.clear();
    // emplace leaves an existing entry alone: after writing "Width" and then "width", the file
    // still says "Width".
    valueSpelling[lower(key)].emplace(lower(valueName), valueName);
    return save();
}

// Replaces whatever the name held, a number included, so a later readNumber of it gives the
// default.
bool SettingsRegistry::writeString(const XString& keyPath, const XString& valueName, const XString& value)
{
    std::lock_guard<std::mutex> g(lock);
    auto key = normaliseKey(keyPath);
    auto& entry = keys[lower(key)];
    if (entry.first.empty())
        entry.first = key;
    auto& v = entry.second[lower(valueName)];
    v.isNumber = false;
    v.number = 0;
    v.text = value;
    valueSpelling[lower(key)].emplace(lower(valueName), valueName);
    return save();
}

// Leaves the maps empty when the file is absent, larger than 16 MiB, not parsable or has another
// root element.
void SettingsRegistry::load()
{
    juce::File f{juce::String(path)};
    if (!f.existsAsFile() || f.getSize() > 16 * 1024 * 1024)
        return;
    auto xml = juce::XmlDocument::parse(f);
    if (xml == nullptr || !xml->hasTagName("registry"))
        return;
    for (auto* k : xml->getChildWithTagNameIterator("key"))
    {
        // Paths from the file are normalised again, so elements that spell one key differently
        // merge into one entry.
        auto name = normaliseKey(k->getStringAttribute("path").toStdString());
        auto& entry = keys[lower(name)];
        entry.first = name;
        for (auto* v : k->getChildWithTagNameIterator("value"))
        {
            auto valueName = v->getStringAttribute("name").toStdString();
            Value value;
            // Any type other than "dword" is read as text. Numbers are parsed as 64 bits and then
            // narrowed, so an unsigned "4294967295" loads as -1.
            value.isNumber = v->getStringAttribute("type") == "dword";
            if (value.isNumber)
                value.number = int32_t(v->getStringAttribute("data").getLargeIntValue());
            else
                value.text = v->getStringAttribute("data").toStdString();
            entry.second[lower(valueName)] = value;
            valueSpelling[lower(name)].emplace(lower(valueName), valueName);
        }
    }
}

// Builds the complete document from the maps on each call; the caller must hold the lock.
bool SettingsRegistry::save() const
{
    juce::XmlElement root("registry");
    for (auto& [lowerKey, entry] : keys)
    {
        auto* k = root.createNewChildElement("key");
        k->setAttribute("path", juce::String(entry.first));
        // Keys made by createKey alone have no spelling entry, hence the check before it is used.
        auto spelling = valueSpelling.find(lowerKey);
        for (auto& [lowerName, value] : entry.second)
        {
            auto* v = k->createNewChildElement("value");
            XString name = lowerName;
            if (spelling != valueSpelling.end())
                if (auto s = spelling->second.find(lowerName); s != spelling->second.end())
                    name = s->second;
            v->setAttribute("name", juce::String(name));
            v->setAttribute("type", value.isNumber ? "dword" : "string");
            v->setAttribute("data", value.isNumber ? juce::String(value.number) : juce::String(value.text));
        }
    }
    juce::File f{juce::String(path)};
    // Creates missing parent directories and also succeeds when they exist, so the first save
    // needs no preparation.
    if (!f.getParentDirectory().createDirectory())
        return false;
    // Written beside the old file and moved over it, so a failed write never loses the settings.
    juce::TemporaryFile tmp(f);
    // On an early return the TemporaryFile destructor removes the partial file and the target
    // stays as it was.
    if (!root.writeTo(tmp.getFile()))
        return false;
    return tmp.overwriteTargetFileWithTemporary();
}
