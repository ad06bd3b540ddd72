#include "app/FileChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app {
namespace {
ChooserHook& Hook()
{
    // Built on first use, so SetHook() also works during static initialisation. An empty hook
    // turns the native choosers back on.
    static ChooserHook hook;
    return hook;
}
} // namespace

void FileChoosers::SetHook(ChooserHook hook) { Hook() = std::move(hook); }
bool FileChoosers::HasHook() { return static_cast<bool>(Hook()); }

bool FileChoosers::Choose(const ChooserRequest& request, XString& chosen)
{
    if (Hook())
        return Hook()(request, chosen);
    juce::File start(juce::String(request.startFolder));
    // Given a folder alone, a save chooser offers the folder's own name as the file name.
    if (!request.proposedName.empty())
        start = start.getChildFile(juce::String(request.proposedName));
    juce::FileChooser chooser(juce::String(request.title), start, juce::String(request.pattern), true);
    bool ok = false;
    switch (request.kind)
    {
    case ChooserKind::Open: ok = chooser.browseForFileToOpen(); break;
    case ChooserKind::Save: ok = chooser.browseForFileToSave(request.warnAboutOverwriting); break;
    case ChooserKind::Folder: ok = chooser.browseForDirectory(); break;
    }
    if (ok)
        chosen = chooser.getResult().getFullPathName().toStdString();
    // The chooser's picture must not stay on the editor's windows below it.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (juce::Component* window = juce::Desktop::getInstance().getComponent(i); window->isShowing())
            window->repaint();
    return ok;
}
} // namespace qx::app
