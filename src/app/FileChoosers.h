#pragma once
// The GUI library's native file and folder choosers, with one hook through which tests and
// automated runs answer instead of a person.

#include "runtime/XTypes.h"

#include <functional>

namespace qx::app {
enum class ChooserKind
{
    Open,
    Save,
    Folder,
};

struct ChooserRequest
{
    ChooserKind kind = ChooserKind::Open;
    XString title;
    XString startFolder;
    XString proposedName; // the file name a save chooser offers ("Untitled.qx1"); may be empty
    XString pattern;      // "*.qx1"; empty for folders
    bool warnAboutOverwriting = true;
};

/** A scripted answer: returns false for "cancelled", else fills the chosen path. */
using ChooserHook = std::function<bool(const ChooserRequest&, XString& chosen)>;

class FileChoosers
{
public:
    /** Shows the chooser (modal, GUI thread); false when cancelled. */
    static bool Choose(const ChooserRequest& request, XString& chosen);
    static void SetHook(ChooserHook hook);
    static bool HasHook();
};
} // namespace qx::app
