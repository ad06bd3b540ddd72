// Counted as a stand-alone application, the GUI library installs its X error handlers (as
// the editor's own start does). Without them, the first window put on the bare test
// display ends the program: the display has no window manager, so atoms the library
// expects from one do not exist and Xlib's default handler exits on the error.
#include <juce_events/juce_events.h>

namespace {
const bool gStandalone = [] {
    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
    return true;
}();
} // namespace
