/*
 * Builds the column of controls for one band of one input and binds them to parameters. The
 * constructor looks up the band's fields in the input's group, places the header and the bypass
 * button itself, and leaves the rows between them to the base class's AddRows. Caption, Spin and
 * Drop are the overrides that give those rows this panel's fonts, pictures and positions. The
 * focus and pass-slope parameters come from the window-local set, not from the input's group.
 */
#include "windows/inputpeq/PEQFilterPanel.h"

#include "gui/XImage.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SpinBox.h"
#include "windows/inputpeq/InputPEQParams.h"

using qx::win::Image;

namespace {
// Rows of the panel: a caption, then its control; the rows share places by type (gain or the
// pass types' Q in row 2, slope or the peaking Q in row 3).
constexpr int kRowTop[4] = {24, 55, 86, 117};
// Distance from a caption's top to its control: in row 0 the caption is at 24 and a drop-down at
// 34.
constexpr int kControlOffset = 10;
constexpr int kBypassTop = 147;
const XRGB kCaptionColour{210, 210, 210, 255};

XButton* ImageButton(const char* name, const XString& off, const XString& on)
{
    auto* b = new XButton(name);
    XMessage m;
    m.AddString("imagename", off);
    m.AddString("imagename", on);
    b->Configure(m);
    const XImage* img = Image(off);
    // The size comes from the unlit picture alone; 60 x 16 stands in when it cannot be loaded.
    b->setSize(img != nullptr ? img->Width() : 60, img != nullptr ? img->Height() : 16);
    return b;
}
} // namespace

PEQFilterPanel::PEQFilterPanel(int inputIndex, int bandIndex, XParamGroup& group, InputPEQParams& local)
    : EqBandPanel("PEQFilterPanel", bandIndex, local.Focus(inputIndex)), input(inputIndex)
{
    using qx::BandField;
    using qx::InputBandId;
    SetTransparent(true);
    setSize(kWidth, kHeight);
    const int band = Band();
    const Fields fields = FindFields(group, [band](BandField f) { return InputBandId(f, band); });

    header = ImageButton("BandHeader", "InputParametricEq\\ParametricBand" + std::to_string(band) + "Dim.png",
                         "InputParametricEq\\ParametricBand" + std::to_string(band) + "Lit.png");
    header->setTopLeftPosition(0, 0);
    // The header is bound to the input's focus parameter with its own band number as the match
    // value, so the number has to agree with the values that parameter takes.
    header->SetMatchValue(band);
    header->SetParam(local.Focus(input));
    AddChildView(header);

    // Runs in the constructor body, when the base is complete, so virtual calls made from here
    // reach this class's Caption, Spin and Drop. From the base constructor they would not.
    AddRows(fields, local.PassSlope(input, band), "FREQ");

    bypass =
        ImageButton("BypassButton", "InputParametricEq\\bypassSmallDim.png", "InputParametricEq\\bypassSmallLit.png");
    // Centred from the button's real width: the fallback width of 60 gives a left edge of (74 -
    // 60) / 2 = 7.
    bypass->setTopLeftPosition((kWidth - bypass->getWidth()) / 2, kBypassTop);
    bypass->SetParam(fields.bypass);
    AddChildView(bypass);

    WatchBand(fields);
}

XText* PEQFilterPanel::Caption(const char* text, int row)
{
    // The row indexes kRowTop directly and must be 0 to 3.
    const int y = kRowTop[row];
    auto* caption = new XText("Caption");
    caption->SetLabel(text);
    caption->SetTransparent(true);
    caption->SetTextColor(kCaptionColour);
    if (XFont* f = qx::win::Font("buttonTiny"))
        caption->SetFont(f);
    caption->setBounds(6, y, kWidth - 8, 11);
    // Neither the caption nor its children take clicks, so these pass to what lies beneath.
    caption->setInterceptsMouseClicks(false, false);
    AddChildView(caption);
    return caption;
}

SpinBox* PEQFilterPanel::Spin(const char* name, XParam* param, int row)
{
    const int y = kRowTop[row];
    auto* box = new SpinBox(name, Image("widget\\SpinnerTextFieldExtraSmall.png"), Image("widget\\SpinnerSmall.png"),
                            Image("widget\\SpinnerSmallUp.png"), Image("widget\\SpinnerSmallDown.png"));
    box->SetFieldColours(juce::Colour(245, 245, 245), juce::Colour(41, 43, 44));
    if (XFont* f = qx::win::Font("tiny"))
        box->Field()->SetFont(f);
    // One pixel lower than a drop-down in the same row: row 2 puts a spin box at 86 + 10 + 1 = 97.
    box->setTopLeftPosition((kWidth - box->getWidth()) / 2, y + kControlOffset + 1);
    box->SetParam(param);
    AddChildView(box);
    return box;
}

XComboBox* PEQFilterPanel::Drop(const char* name, XParam* param, int row)
{
    const int y = kRowTop[row];
    auto* box = new XComboBox(name);
    XMessage m;
    m.AddString("imagename", "widget\\DropDownExtraSmall.png");
    // The skin's drop-downs are dark wells: their text takes the light widget colour.
    const juce::Colour text = qx::gui::KeyColour("widgetText", juce::Colour(240, 240, 242));
    m.AddRGB("textcolor", {text.getRed(), text.getGreen(), text.getBlue(), 255});
    m.AddString("textjustify", "center");
    if (XFont* f = qx::win::Font("tiny"))
        m.AddPointer("font", f);
    // Configure comes after the message is complete, as the font is added only when the skin has
    // one.
    box->Configure(m);
    // 2 + 72 reaches the panel's right edge at 74, so a wider box would be cut off.
    box->setBounds(2, y + kControlOffset, 72, 19);
    box->SetParam(param);
    AddChildView(box);
    return box;
}
