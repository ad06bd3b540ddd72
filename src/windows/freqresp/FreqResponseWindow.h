#pragma once
// The "Output Frequency Response" window: for each output one row (FreqPanel, output 6 at the
// top) with the whole response that reaches it: the equalisers of the inputs routed to it, its
// crossover and its own equaliser, raised or lowered by its gain. The graphs follow the
// outputs' routing and colours; each row's fader, field and mute edit its own output.

#include "windows/base/SubWindow.h"
#include "windows/freqresp/FreqPanel.h"
#include "windows/freqresp/FreqRespParams.h"

#include <memory>

class CompareModeText;

namespace detail {
/** Holds the window's parameters; a base listed before SubWindow, so that they outlive the
    window's views, which watch them. */
struct FreqRespParamsHolder
{
    std::unique_ptr<FreqRespParams> local;
};
} // namespace detail

class FreqResponseWindow : private detail::FreqRespParamsHolder, public SubWindow
{
public:
    static constexpr const char* kTitle = "Output Frequency Response";
    static constexpr int kOutputs = 6;

    FreqResponseWindow();
    ~FreqResponseWindow() override;

    FreqRespParams& Params() const { return *local; }
    /** Output n's (0 ... 5) row and graph; null before the first showing. */
    FreqPanel* Panel(int output) const { return output >= 0 && output < kOutputs ? panels[output] : nullptr; }
    XEQView* Graph(int output) const { return output >= 0 && output < kOutputs ? graphs[size_t(output)] : nullptr; }
    CompareModeText* CompareText() const { return compareText; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void Watch(XParam* param, int32_t key);
    void ApplyColours();
    void Rebind(int output);

    FreqPanel::GraphTable graphs{};
    FreqPanel* panels[kOutputs] = {};
    CompareModeText* compareText = nullptr;
    XParam* sources[kOutputs] = {};
    XParam* colours[kOutputs] = {};
    XParam* config = nullptr;
    XList<XParam*> watched;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
