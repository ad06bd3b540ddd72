/*
 * Keeps a bounded history of preset files in one folder, with the file names as the only index.
 * FileName puts time, unit and cause into the name and Scan reads them back through NamePattern,
 * so the two formats have to change together. Keep parses the text, compares it with the unit's
 * newest snapshot, writes it and then prunes; List reports what a Scan finds. Both hold the
 * store's lock throughout and scan afresh, so files added or deleted by hand show up on the next
 * call.
 */
#include "documents/PosixNames.h"
#include "documents/SnapshotStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <utility>

#include "documents/SafeFileWriter.h"

namespace fs = std::filesystem;

namespace qx {
namespace {
// "2027-01-04T10-13-02 unit0 before Editor to unit.qx1", with " (2)" before the extension
// for a second snapshot of the same second and cause.
const std::regex& NamePattern()
{
    // The lazy cause group stops as early as it can, so a trailing " (2)" lands in its own group
    // and the cause reads the same for both files.
    static const std::regex pattern(
        R"(^(\d{4}-\d{2}-\d{2})T(\d{2})-(\d{2})-(\d{2}) (\S+) before (.+?)( \(\d+\))?\.qx1$)");
    return pattern;
}

/** Letters that would make a file name a path, or unreadable, become '-'. */
XString FileNamePart(const XString& text)
{
    XString s = text;
    for (char& c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '-';
    return s.empty() ? XString("-") : s;
}

struct Entry
{
    SnapshotInfo info;
    // Fixed width, largest unit first, so comparing the text compares the times.
    XString sortTime; // "2027-01-04T10-13-02"
    fs::file_time_type modified;
    bool ours = false;
};

XString TimeText(std::time_t when, const char* format)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

/** The folder's ".qx1" files, newest first, without reading them. */
std::vector<Entry> Scan(const XString& folder)
{
    std::vector<Entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& p = it->path();
        const XString name = p.filename().string();
        if (p.extension() != ".qx1" || name.front() == '.' || !it->is_regular_file(ec))
            continue;
        Entry e;
        e.info.path = p.string();
        e.info.fileName = name;
        e.modified = it->last_write_time(ec);
        std::smatch m;
        if (std::regex_match(name, m, NamePattern()))
        {
            e.ours = true;
            e.sortTime = m[1].str() + "T" + m[2].str() + "-" + m[3].str() + "-" + m[4].str();
            e.info.time = m[1].str() + " " + m[2].str() + ":" + m[3].str() + ":" + m[4].str();
            e.info.unit = m[5].str();
            e.info.cause = m[6].str();
        }
        else
        {
            // The file clock may count from another epoch than the system clock, so the file's age
            // relative to now is carried over.
            const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                e.modified - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
            const std::time_t when = std::chrono::system_clock::to_time_t(system);
            e.sortTime = TimeText(when, "%Y-%m-%dT%H-%M-%S");
            e.info.time = TimeText(when, "%Y-%m-%d %H:%M:%S");
            e.info.cause = name;
        }
        out.push_back(std::move(e));
    }
    // Snapshots of one second share sortTime, so the modification time decides before the name: by
    // name alone " (2)" would count as older than the plain file, because a space sorts before the
    // dot.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.sortTime != b.sortTime)
            return a.sortTime > b.sortTime;
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.info.fileName > b.info.fileName;
    });
    return out;
}
} // namespace

SnapshotStore::SnapshotStore(XString folder) : folder_(folder.empty() ? DefaultFolder() : std::move(folder)) {}

XString SnapshotStore::DefaultFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is invalid by the base-directory rules and is ignored.
    XString base;
    if (state != nullptr && state[0] == '/')
        base = state;
    else
    {
        const char* home = std::getenv("HOME");
        base = XString(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.local/state";
    }
    return base + "/qorvex/snapshots";
}

XString SnapshotStore::UnitName(const XString& devicePath)
{
    XString path = devicePath;
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    const XString name = slash == XString::npos ? path : path.substr(slash + 1);
    return name.empty() ? XString("unit") : FileNamePart(name);
}

XString SnapshotStore::FileName(std::time_t when, const XString& unit, const XString& cause)
{
    XString unitPart = FileNamePart(unit);
    // The unit must stay one word: the pattern matches it as \S+ and Keep cuts it off at the next
    // space.
    std::replace(unitPart.begin(), unitPart.end(), ' ', '_');
    return TimeText(when, "%Y-%m-%dT%H-%M-%S") + " " + unitPart + " before " + FileNamePart(cause) + ".qx1";
}

SnapshotResult SnapshotStore::Keep(const XString& presetXml, const XString& unit, const XString& cause,
                                   std::time_t when)
{
    std::lock_guard guard(lock);
    SnapshotResult result;
    // Parsed before the folder is touched, so text that is no preset neither creates it nor pushes
    // out an old snapshot.
    const auto values = PresetValues::Parse(presetXml.data(), presetXml.size());
    if (values == nullptr)
    {
        result.error = "the settings to keep are not a preset";
        return result;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (!fs::is_directory(folder_, ec))
    {
        result.error = "cannot create the snapshot folder " + folder_;
        return result;
    }

    const XString fileName = FileName(when, unit, cause);
    // The time takes 19 characters and a space, so the unit starts at 20; with "unit0" the next
    // space is at 25, which leaves 5 characters. Taken from the name because Scan reports units in
    // that cleaned form.
    const XString unitPart = fileName.substr(20, fileName.find(' ', 20) - 20);
    const std::vector<Entry> existing = Scan(folder_);
    for (const Entry& e : existing)
    {
        if (!e.ours || e.info.unit != unitPart)
            continue;
        // A newest file that no longer parses counts as different, so a fresh snapshot is written.
        const auto previous = PresetValues::ReadFile(e.info.path);
        if (previous != nullptr && DiffPresets(*previous, *values).empty())
        {
            result.outcome = SnapshotResult::Outcome::SameAsPrevious;
            result.path = e.info.path;
            return result;
        }
        break; // only the newest one counts
    }

    XString path = folder_ + "/" + fileName;
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = folder_ + "/" + fileName.substr(0, fileName.size() - 4) + " (" + std::to_string(n) + ").qx1";
    if (WriteFileReplacing(path, presetXml) != X_OK)
    {
        result.error = "cannot write a snapshot in " + folder_;
        return result;
    }
    result.outcome = SnapshotResult::Outcome::Kept;
    result.path = path;

    // Scanned again to include the file just written. The count runs over all units together,
    // newest first, so what passes kKeep is the oldest; a failed removal does not change the
    // result.
    size_t kept = 0;
    for (const Entry& e : Scan(folder_))
        if (e.ours && ++kept > kKeep)
            fs::remove(e.info.path, ec);
    return result;
}

std::vector<SnapshotInfo> SnapshotStore::List(bool withValues) const
{
    std::lock_guard guard(lock);
    std::vector<SnapshotInfo> out;
    for (Entry& e : Scan(folder_))
    {
        // Read even without withValues, since that is how damage is found; the flag is set before
        // the move empties values.
        auto values = PresetValues::ReadFile(e.info.path);
        e.info.damaged = values == nullptr;
        if (withValues)
            e.info.values = std::move(values);
        out.push_back(std::move(e.info));
    }
    return out;
}
} // namespace qx
