#pragma once
// The description-file loader: fills a view from a description file (includes,
// comments, variables, macros, then blocks of "key:value" lines, each block one view,
// optionally repeated as an array). Description files are installation data of any
// content: includes are bounded in depth and total size, arrays in size, and a file
// never includes itself.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <map>
#include <optional>

class XMessage;
class XView;

class XDescriptionLoader
{
public:
    static constexpr int kMaxIncludeDepth = 8;
    static constexpr size_t kMaxTextSize = 4 * 1024 * 1024;
    static constexpr int32_t kMaxArraySize = 256;
    static constexpr int32_t kMaxViews = 4096;

    /** depth: how many loads enclose this one (nested loads of "addtoview"). */
    explicit XDescriptionLoader(XView* root, int depth = 0);

    /** Reads the file through the skin folders and loads it; X_FAILURE when it cannot be
        read or is empty (nothing is done). */
    XStatus LoadFile(const XString& file);
    /** Loads a description text ("file" names it for self-include checks). */
    XStatus LoadText(const XString& text, const XString& file = XString());

    // Steps exposed for tests and the fuzz target.
    /** Includes ("addfile", "macro") and block comments, recursively. */
    XString ExpandIncludes(const XString& text, int depth);
    /** "var:" lines removed; lines whose whole value names a variable rewritten. */
    XString ApplyVariables(const XString& text);
    /** "[name]" replaced by the macro's value; undefined names kept as written. */
    XString ApplyMacros(const XString& text) const;

    const std::map<XString, XString>& Macros() const { return macros; }
    const std::map<XString, XString>& Variables() const { return variables; }
    int32_t ViewsCreated() const { return viewsCreated; }
    XView* LastView() const { return lastView; }

    /** The value rules for one "key:value" line at array index a. */
    void AddItem(XMessage& items, const XString& key, const XString& value, int32_t a);
    /** A value used as a format whose integer conversions take n. */
    static XString FormatWith(const XString& format, int64_t n);

    /** The previous rectangle of "next" and "down" (process-wide, never reset by a load). */
    static XRect PreviousRect();
    static void SetPreviousRect(const XRect& r);

private:
    struct Block
    {
        XList<XString> lines;
    };

    void ReadBlocks(const XString& text);
    void ProcessBlock(const Block& block);
    void ProcessBlockAt(const Block& block, int32_t a);
    void CreateParam(const Block& block);
    void FinishView(int32_t a);
    void TakeImmediateKey(const XString& key, const XString& value);
    bool ReadRect(const XString& key, const XString& value, int32_t a, XRect* out);
    bool ReadText(const XString& file, XString* text) const;
    /** An included file's text, tabs removed; read once per load (`key` is its normalised name). */
    const XString* IncludedText(const XString& file, const XString& key);

    XView* root;
    int depth;
    XList<XString> includeStack;
    size_t expandedSize = 0;
    std::map<XString, std::optional<XString>> includedTexts; // by normalised name; empty: unreadable

    XList<XView*> parents;
    XView* lastView = nullptr;
    bool rootConfigured = false;
    XString viewType;
    bool haveViewType = false;
    XMessage* items = nullptr;
    int32_t arraySize = 1;
    int32_t arrayBaseIndex = 0;
    int32_t arrayWidth = 100;
    int32_t arrayHeight = 0;
    XString scratch;
    XString paramScratch;
    std::map<XString, XString> variables;
    std::map<XString, XString> macros;
    int32_t viewsCreated = 0;
    bool stopped = false;
    int32_t* budget = nullptr; // the enclosing load's view count, shared by nested loads

public:
    ~XDescriptionLoader();
    XDescriptionLoader(const XDescriptionLoader&) = delete;
    XDescriptionLoader& operator=(const XDescriptionLoader&) = delete;
};

/** Loads a description file into a view with a fresh loader. */
XStatus LoadDescription(XView* view, const XString& file);
