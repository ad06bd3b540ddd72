/*
 * Builds a column of captioned text fields for the preset's details and, below them, a number that
 * can only be read. The constructor does everything: the fields come from one table and edit their
 * preset parameters directly, while the last row is put together by hand from a picture and a
 * plain text bound to an application parameter.
 */
#include "windows/config/ProgramPanel.h"

#include "gui/controls/ControlSupport.h"
#include "gui/controls/XText.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinnedParts.h"

namespace {
constexpr const char* kFieldImage = "Configuration\\SpinnerTextFieldLong.png";
constexpr int kLeft = 23;
// Fields sit at y = 62, 98, 134 and 170, with captions 14 pixels higher; the unit memory takes the
// next step, 62 + 36 * 4 = 206.
constexpr int kFirstFieldY = 62;
constexpr int kPitch = 36;
constexpr int kCaptionAbove = 14;

XRGB DimText()
{
    const juce::Colour c = qx::gui::KeyColour("windowTextDim", juce::Colour(150, 152, 156));
    return {c.getRed(), c.getGreen(), c.getBlue(), 255};
}
} // namespace

ProgramPanel::ProgramPanel(juce::Rectangle<int> windowArea) : XView("ProgramPanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, true);

    struct Row
    {
        const char* caption;
        int32_t param;
    };
    // The rows must keep the order of the Field enum, because TextField(Author) simply returns the
    // second field made here.
    const Row rows[kFieldCount] = {
        {"PROGRAM NAME", qx::PresetId::programName},
        {"AUTHOR", qx::PresetId::authorStr},
        {"REVISION", qx::PresetId::revisionStr},
        {"DATE", qx::PresetId::programDateStr},
    };
    for (int i = 0; i < kFieldCount; ++i)
    {
        const int y = kFirstFieldY + kPitch * i;
        qx::win::AddCaption(*this, rows[i].caption, {kLeft, y - kCaptionAbove, 131, 13}, "smallbold", DimText(),
                            X_JUSTIFY_LEFT);
        fields[i] = qx::win::AddTextField(*this, kFieldImage, kLeft, y, GetPresetParam(rows[i].param), "medium");
        fields[i]->setName(rows[i].caption);
    }

    // The unit memory sits on the same picture but only shows the number.
    const int y = kFirstFieldY + kPitch * kFieldCount;
    qx::win::AddCaption(*this, "UNIT MEMORY", {kLeft, y - kCaptionAbove, 131, 13}, "smallbold", DimText(),
                        X_JUSTIFY_LEFT);
    // The picture goes in before the text, so that the number is drawn on top of it.
    qx::win::AddPicture(*this, kFieldImage, kLeft, y);
    unitMemory = new XText("UNIT MEMORY");
    unitMemory->SetTransparent(true);
    // If the font is not found, the text keeps the one it already has.
    if (XFont* f = qx::win::Font("medium"))
        unitMemory->SetFont(f);
    unitMemory->SetTextColor({240, 240, 242, 255});
    // Inset by 3 and 1 pixels to keep the digits inside the picture's frame.
    unitMemory->setBounds(kLeft + 3, y + 1, 125, 17);
    unitMemory->SetParam(GetAppParam(qx::AppId::CurrentPreset));
    AddChildView(unitMemory);
}
