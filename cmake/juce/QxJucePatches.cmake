# Small changes to the GUI library's sources, made on copies in the build folder.
#
# Repaint on demand (X11): each native window of the GUI library runs a repaint timer at
# the display's refresh rate for as long as it exists (100 Hz when the display server
# reports no rate), waking the GUI thread that often even when nothing is to be drawn. The
# copy starts that timer (from the event loop, after the current event) when something
# asks to be repainted and the window has not been painted since, and stops it on the
# first tick that finds nothing left to draw, or when the window is painted at once
# (performAnyPendingRepaintsNow) and nothing is left. The drawing itself is unchanged. (The window's
# back buffer is kept while the timer sleeps; the library let it go after 3 s unused.)
#
# qx_patch_juce_gui_basics(<modules-dir> <out-dir> <out-var>) copies the module's unity
# source and the patched file into <out-dir>/juce_gui_basics and sets <out-var> to the
# unity source to compile (with -iquote <modules-dir>/juce_gui_basics for everything
# else). When the library's text is not what the change expects (another version), the
# original source is used and a warning says so.
#
# Nested dispatch (Linux event loop, juce_events): the run loop collects the callbacks of the
# ready descriptors into one member list and calls them from it. A callback that runs a nested
# event loop (a modal dialog asked from a message, a responsive wait) dispatches again, which
# empties and refills that same list under the outer pass: when the refill grows the list,
# the outer pass goes on through freed memory and the editor ends with a segmentation fault
# (seen during the first synchronisation, while the connect question was up). The copy gives
# each pass a list of its own. qx_patch_juce_events(<modules-dir> <out-dir> <out-var>) works
# as the function above, for juce_events; when the text is not the expected one, the original
# is used and a warning says so.

function(_qx_replace_once text_var old new what)
  string(FIND "${${text_var}}" "${old}" _at)
  if(_at EQUAL -1)
    set(_qx_patch_failed "${what}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "${old}" "${new}" _out "${${text_var}}")
  set(${text_var} "${_out}" PARENT_SCOPE)
endfunction()

function(qx_patch_juce_gui_basics modules out_dir out_var)
  set(_src ${modules}/juce_gui_basics)
  set(_dst ${out_dir}/juce_gui_basics)
  file(READ ${_src}/native/juce_linux_Windowing.cpp _w)
  set(_qx_patch_failed "")

  _qx_replace_once(_w
"            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }"
"        {
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
            startRepaintTimerSoon();
        }
    }

    // The repaint timer is started from the event loop, after the current event: whoever
    // asked for the repaint may paint the window at once (performAnyPendingRepaintsNow), and
    // then the timer is not needed at all.
    void startRepaintTimerSoon()
    {
        if (repaintTimerStartPending || vBlankManager.isTimerRunning())
            return;

        repaintTimerStartPending = true;
        MessageManager::callAsync ([safe = Component::SafePointer<Component> (&component)]
        {
            if (safe == nullptr)
                return;

            if (auto* p = dynamic_cast<LinuxComponentPeer*> (safe->getPeer()))
            {
                p->repaintTimerStartPending = false;

                if (p->repainter != nullptr && ! p->repainter->isIdle() && ! p->vBlankManager.isTimerRunning())
                    p->updateVBlankTimer();
            }
        });
    }

    bool repaintTimerStartPending = false;"
    "peer repaint")
  _qx_replace_once(_w
"        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }"
"        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))
            vBlankManager.stopTimer();
    }"
    "vblank tick")
  _qx_replace_once(_w
"        void repaint (Rectangle<int> area)
        {"
"        bool isIdle() const    { return regionsNeedingRepaint.isEmpty(); }

        void repaint (Rectangle<int> area)
        {"
    "repaint manager")
  _qx_replace_once(_w
"        if (repainter != nullptr)
            repainter->performAnyPendingRepaintsNow();
    }"
"        if (repainter != nullptr)
            repainter->performAnyPendingRepaintsNow();

        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))
            vBlankManager.stopTimer();
    }"
    "paint now")

  if(NOT _qx_patch_failed STREQUAL "")
    message(WARNING "JUCE's X11 windowing source is not the expected version (${_qx_patch_failed}): "
                    "building it unchanged; idle windows keep their fixed-rate repaint timer.")
    set(${out_var} ${_src}/juce_gui_basics.cpp PARENT_SCOPE)
    return()
  endif()

  file(MAKE_DIRECTORY ${_dst}/native)
  file(COPY_FILE ${_src}/juce_gui_basics.cpp ${_dst}/juce_gui_basics.cpp ONLY_IF_DIFFERENT)
  # Write only when changed so that a re-configure does not rebuild the module.
  set(_target ${_dst}/native/juce_linux_Windowing.cpp)
  set(_old "")
  if(EXISTS ${_target})
    file(READ ${_target} _old)
  endif()
  if(NOT _old STREQUAL _w)
    file(WRITE ${_target} "${_w}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_src}/native/juce_linux_Windowing.cpp ${_src}/juce_gui_basics.cpp ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set(${out_var} ${_dst}/juce_gui_basics.cpp PARENT_SCOPE)
endfunction()

function(qx_patch_juce_events modules out_dir out_var)
  set(_src ${modules}/juce_events)
  set(_dst ${out_dir}/juce_events)
  file(READ ${_src}/native/juce_linux_Messaging.cpp _w)
  set(_qx_patch_failed "")

  _qx_replace_once(_w
"    bool dispatchPendingEvents()
    {
        callbackStorage.clear();
        getFunctionsToCallThisTime (callbackStorage);

        // CriticalSection should be available during the callback
        for (auto& fn : callbackStorage)
            (*fn)();

        return ! callbackStorage.empty();
    }"
"    bool dispatchPendingEvents()
    {
        // Each pass has its own list: a callback may run a nested event loop, whose passes
        // would otherwise empty and refill the list this one is walking through.
        std::vector<SharedCallback> toCall;
        getFunctionsToCallThisTime (toCall);

        // CriticalSection should be available during the callback
        for (auto& fn : toCall)
            (*fn)();

        return ! toCall.empty();
    }"
    "nested dispatch")

  if(NOT _qx_patch_failed STREQUAL "")
    message(WARNING "JUCE's Linux event loop source is not the expected version (${_qx_patch_failed}): "
                    "building it unchanged; a modal loop run from an event callback may crash.")
    set(${out_var} ${_src}/juce_events.cpp PARENT_SCOPE)
    return()
  endif()

  file(MAKE_DIRECTORY ${_dst}/native)
  file(COPY_FILE ${_src}/juce_events.cpp ${_dst}/juce_events.cpp ONLY_IF_DIFFERENT)
  set(_target ${_dst}/native/juce_linux_Messaging.cpp)
  set(_old "")
  if(EXISTS ${_target})
    file(READ ${_target} _old)
  endif()
  if(NOT _old STREQUAL _w)
    file(WRITE ${_target} "${_w}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_src}/native/juce_linux_Messaging.cpp ${_src}/juce_events.cpp ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set(${out_var} ${_dst}/juce_events.cpp PARENT_SCOPE)
endfunction()
