#pragma once
// Base of the equaliser windows ("Input Graphic Eq", "Input Parametric Eq", "Output
// Parametric Eq"): the parameters a window watches and how their notifications reach it, the
// graph's background well, the dB range button and its two ranges, the EQ switches, the tab
// bar, the "EQ Flat" button with its question, and the "Compare Mode" texts.

#include "windows/base/SubWindow.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class CompareModeText;
class XButton;
class XEQViewBg;

namespace qx::win {
/** Holds a window's own parameters; a base listed before the window's SubWindow, so that they
    outlive the window's views, which watch them. */
template <class Params> struct LocalParams
{
    std::unique_ptr<Params> local = std::make_unique<Params>();
};
} // namespace qx::win

class EqWindow : public SubWindow
{
public:
    /** dB range of the graphs for the two positions of the range toggle. */
    static constexpr double kWideRange = 25.5;
    static constexpr double kNarrowRange = 12.75;

    EqWindow(const XString& windowName, const XString& backgroundImage);
    ~EqWindow() override;

    // Pieces of the built window (null before the first showing).
    XEQViewBg* GraphBackground() const { return graphBg; }
    XPict* TabBar() const { return tabBar; }
    XButton* RangeButton() const { return rangeButton; }
    /** The EQ switch of a channel (input or output). */
    XButton* EqOnButton(int channel) const;
    XButton* FlatButton() const { return flatButton; }
    CompareModeText* CompareText(int index) const;

    /** The colour of an input ("inputA" / "inputB" of the colour dictionary). */
    static XRGB InputColour(int input);
    /** A colour with red, green and blue scaled by factor (kept to 255). */
    static XRGB Scaled(const XRGB& colour, double factor);
    /** The graphs' dB range for the range toggle (null: the wide range). */
    static double Range(XParam* toggle);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    /** Watches a parameter (null: nothing); its notifications reach WatchedChanged with key. */
    void Watch(XParam* param, int32_t key);
    /** Ends the watching and the pending calls into the window; the destructor does it too. */
    void StopWatching();
    /** Finds and watches "QX1\currentPresetLockMode"; its changes reach ApplyStyles. */
    void WatchPresetLock();
    bool PresetLocked() const;
    /** Guards calls that run later: false once the window is going away. */
    std::weak_ptr<bool> AliveFlag() const { return alive; }

    XEQViewBg* AddGraphBackground(juce::Rectangle<int> area);
    void SetTabBar(XPict* bar) { tabBar = bar; }
    XButton* AddRangeButton(XParam* toggle, int x, int y);
    /** The next channel's EQ switch, shown while selected holds that channel. */
    XButton* AddEqOnButton(const char* name, XParam* bypass, XParam* selected);
    /** The "EQ Flat" button; flatten runs after the click, from the event loop. */
    void AddFlatButton(std::function<void()> flatten);
    void AddCompareTexts(std::initializer_list<juce::Rectangle<int>> areas);

    /** "EQ Flat": when any of gains is set, asks; true on "Yes". Runs the question modally:
        call it from the event loop, not from a notification. */
    bool ConfirmFlat(const std::vector<XParam*>& gains);

    /** Curve colours and input of the graphs, after the preset lock or a selection changed. */
    virtual void ApplyStyles() = 0;
    /** A watched parameter other than the preset lock changed or was edited. */
    virtual void WatchedChanged(XParam* param, int32_t key) = 0;
    /** A watched parameter is going away. */
    virtual void WatchedDestroyed(XParam*) {}

private:
    XEQViewBg* graphBg = nullptr;
    XPict* tabBar = nullptr;
    XButton* rangeButton = nullptr;
    XButton* flatButton = nullptr;
    std::vector<XButton*> eqOn;
    std::vector<CompareModeText*> compareTexts;
    XParam* presetLock = nullptr;
    XList<XParam*> watchedParams;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
