/*
 * Creates the tooltip window on mouse activity in a watched window and drops it after a quiet
 * period. The mouse callbacks all lead to Activity, which notes the time and starts the timer if
 * it is idle; timerCallback then decides between waiting longer and closing.
 */
#include "gui/XTooltips.h"

#include <algorithm>

namespace {
XTooltips* gInstalled = nullptr;
}

XTooltips::XTooltips(int delayMs, int lingerMs) : delay(delayMs), linger(lingerMs) {}

XTooltips::~XTooltips()
{
    if (gInstalled == this)
        gInstalled = nullptr;
    stopTimer();
    for (auto& w : watched)
        if (w != nullptr)
            w->removeMouseListener(this);
    tip.reset();
}

void XTooltips::Watch(juce::Component& window)
{
    for (auto& w : watched)
        if (w == &window)
            return;
    // Safe pointers turn null when their component dies; clearing them here keeps the list from
    // growing.
    watched.erase(std::remove_if(watched.begin(), watched.end(), [](const auto& w) { return w == nullptr; }),
                  watched.end());
    watched.emplace_back(&window);
    // The true also brings events from nested children.
    window.addMouseListener(this, true);
}

void XTooltips::Unwatch(juce::Component& window)
{
    window.removeMouseListener(this);
    watched.erase(
        std::remove_if(watched.begin(), watched.end(), [&](const auto& w) { return w == nullptr || w == &window; }),
        watched.end());
}

void XTooltips::Activity()
{
    if (tip == nullptr)
        tip = std::make_unique<juce::TooltipWindow>(nullptr, delay);
    // Restarting the countdown on every move would wake the timer thread each time; checking
    // the age of the last event when the timer fires is enough.
    lastActivity = juce::Time::getMillisecondCounter();
    if (!isTimerRunning())
        startTimer(linger);
}

void XTooltips::timerCallback()
{
    // Unsigned subtraction stays right when the millisecond counter wraps.
    const auto idle = int(juce::Time::getMillisecondCounter() - lastActivity);
    if (idle < linger)
    {
        // With a linger of 6000 and 2000 idle, the timer fires again 4000 later.
        startTimer(std::max(1, linger - idle));
        return;
    }
    stopTimer();
    tip.reset();
}

XTooltips* XTooltips::Installed() { return gInstalled; }

void XTooltips::Install(XTooltips* tooltips) { gInstalled = tooltips; }
