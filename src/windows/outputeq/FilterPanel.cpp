/*
 * Lays out the controls of one EQ band and binds them to the band's parameters. The constructor
 * looks up the band's fields in the output's group, adds the header button, has the base class add
 * the rows, and then adds the bypass button. Caption, Spin and Drop override the base class's
 * hooks: each makes one skinned widget and places it by row number alone, so the vertical layout
 * rests on RowTop.
 */
#include "windows/outputeq/FilterPanel.h"

#include "gui/XImage.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinControls.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SpinBox.h"
#include "windows/outputeq/OutputEqParams.h"

using qx::win::Image;

namespace {
constexpr int kCaptionHeight = 10;

// Row 0 starts at 19 and row 3 at 19 + 29 * 3 = 106. Row 3 ends at 135, which leaves 18 of the 153
// pixels for the bypass button.
int RowTop(int row) { return FilterPanel::kHeaderHeight + FilterPanel::kRowPitch * row; }
} // namespace

FilterPanel::FilterPanel(int outputIndex, int bandIndex, XParamGroup& group, OutputEqParams& local)
    : EqBandPanel("FilterPanel", bandIndex, local.Focus(outputIndex)), output(outputIndex)
{
    using qx::BandField;
    using qx::OutputBandId;
    SetTransparent(true);
    setSize(kWidth, kHeight);
    const int band = Band();
    const int b = band + 1; // the output's bands are numbered 1..5
    // The lambda hands over the 1-based number b, while the header, the focus and the pass slope
    // below use the 0-based band.
    const Fields fields = FindFields(group, [b](BandField f) { return OutputBandId(f, b); });

    header = qx::win::AddImageButton(*this, "BandHeader", "ChannelEq\\Band" + std::to_string(band) + "Dim.png",
                                     "ChannelEq\\Band" + std::to_string(band) + "Lit.png", 2, 0);
    // The headers of an output's bands share one focus parameter and differ only in the value they
    // match, so a focus of 2 belongs to the third panel.
    header->SetMatchValue(band);
    header->SetParam(local.Focus(output));

    // Called here and not from the base constructor, because virtual calls made while the base is
    // being built would not reach this class's Caption, Spin and Drop.
    AddRows(fields, local.PassSlope(output, band), "FREQUENCY");

    bypass = qx::win::AddImageButton(*this, "BypassButton", "buttons\\bypassDim.png", "buttons\\bypassLit.png", 0, 0);
    bypass->setTopLeftPosition((kWidth - bypass->getWidth()) / 2, kHeight - bypass->getHeight() - 1);
    bypass->SetParam(fields.bypass);

    WatchBand(fields);
}

XText* FilterPanel::Caption(const char* text, int row)
{
    auto* caption = new XText("Caption");
    caption->SetLabel(text);
    caption->SetTransparent(true);
    const juce::Colour c = qx::gui::KeyColour("windowLabel", juce::Colour(210, 210, 210));
    caption->SetTextColor({c.getRed(), c.getGreen(), c.getBlue(), 255});
    if (XFont* f = qx::win::Font("buttonSmall"))
        caption->SetFont(f);
    caption->setBounds(14, RowTop(row) + 1, kWidth - 20, kCaptionHeight);
    // The caption is only text, so clicks on it pass to what lies beneath.
    caption->setInterceptsMouseClicks(false, false);
    AddChildView(caption);
    return caption;
}

SpinBox* FilterPanel::Spin(const char* name, XParam* param, int row)
{
    auto* box = new SpinBox(name, Image("widget\\SpinnerMediumTextField.png"), Image("widget\\SpinnerSmall.png"),
                            Image("widget\\SpinnerSmallUp.png"), Image("widget\\SpinnerSmallDown.png"));
    box->SetFieldColours(qx::gui::KeyColour("widgetText", juce::Colour(245, 245, 245)),
                         qx::gui::KeyColour("widgetBack", juce::Colour(41, 43, 44)));
    if (XFont* f = qx::win::Font("medium"))
        box->Field()->SetFont(f);
    box->setTopLeftPosition((kWidth - box->getWidth()) / 2, RowTop(row) + kCaptionHeight + 1);
    box->SetParam(param);
    AddChildView(box);
    return box;
}

XComboBox* FilterPanel::Drop(const char* name, XParam* param, int row)
{
    auto* box = new XComboBox(name);
    XMessage m;
    m.AddString("imagename", "widget\\DropDownLong.png");
    // The skin's drop-downs are dark wells: their text takes the light widget colour.
    const juce::Colour text = qx::gui::KeyColour("widgetText", juce::Colour(240, 240, 242));
    m.AddRGB("textcolor", {text.getRed(), text.getGreen(), text.getBlue(), 255});
    m.AddString("textjustify", "center");
    if (XFont* f = qx::win::Font("medium"))
        m.AddPointer("font", f);
    box->Configure(m);
    const XImage* img = Image("widget\\DropDownLong.png");
    // Without the picture the width falls back to 122, which puts the left edge at (150 - 122) / 2
    // = 14, in line with the caption.
    const int w = img != nullptr ? img->Width() : 122;
    // In row 0 the box spans y 30 to 48, ending exactly where row 1 begins, so a taller box would
    // run into the next caption.
    box->setBounds((kWidth - w) / 2, RowTop(row) + kCaptionHeight + 1, w, 18);
    box->SetParam(param);
    AddChildView(box);
    return box;
}
