/*
 * Draws a grid of lamps whose pictures follow the light parameters of the ConfigLights object
 * passed in. The constructor does all the work: band captions on top, then for each output a
 * caption and its lamps, each bound directly to one parameter. Nothing is polled or copied here,
 * so the lights object must already exist when the panel is built.
 */
#include "windows/config/ConfigLightsPanel.h"

#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "windows/base/SkinnedParts.h"
#include "windows/config/ConfigLayout.h"
#include "windows/config/ConfigLights.h"

using qx::ConfigLayout::RowTop;

namespace {
constexpr int kFirstLampX = 716;
constexpr int kLampPitch = 18;
constexpr int kLampSize = 12;
} // namespace

ConfigLightsPanel::ConfigLightsPanel(juce::Rectangle<int> windowArea, const ConfigLights& lights)
    : XView("ConfigLightsPanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, false);

    const char* const bands[kBandCount] = {"Sub", "Lo", "Mid", "Hi"};
    // Captions are centred on their lamps: the first lamp's centre is 716 + 6 = 722, so a 24 pixel
    // wide caption starts at 710, the next at 728.
    for (int b = 0; b < kBandCount; ++b)
        qx::win::AddCaption(*this, bands[b], {kFirstLampX + kLampSize / 2 - 12 + kLampPitch * b, 45, 24, 11}, "tiny",
                            {220, 220, 220, 255}, X_JUSTIFY_CENTER);

    const juce::Colour dim = qx::gui::KeyColour("windowTextDim", juce::Colour(150, 152, 156));
    for (int k = 0; k < kOutputCount; ++k)
    {
        const int top = RowTop(k);
        qx::win::AddCaption(*this, "OUT " + std::to_string(k + 1), {665, top, 46, qx::ConfigLayout::kRowHeight},
                            "smallbold", {dim.getRed(), dim.getGreen(), dim.getBlue(), 255}, X_JUSTIFY_LEFT);
        for (int b = 0; b < kBandCount; ++b)
        {
            // Centres the lamp in its row: (30 - 12) / 2 = 9 pixels below the row top, so y = 67
            // for the first output.
            lamps[k][b] = qx::win::AddPictureButton(
                *this, "block\\blockLedDim.png", "block\\blockLedYellow.png", kFirstLampX + kLampPitch * b,
                top + (qx::ConfigLayout::kRowHeight - kLampSize) / 2, lights.Light(k, b));
            lamps[k][b]->setInterceptsMouseClicks(false, false);
        }
    }
}
