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

#include <algorithm>

using qx::win::Image;

namespace {
constexpr int kCaptionHeight = 10;

int RowTop(int row) { return FilterPanel::kHeaderHeight + FilterPanel::kRowPitch * row; }
} // namespace

FilterPanel::FilterPanel(int outputIndex, int bandIndex, XParamGroup& group, OutputEqParams& local)
    : XView("FilterPanel"), output(outputIndex), band(bandIndex), focus(local.Focus(outputIndex))
{
    using qx::BandField;
    using qx::OutputBandId;
    SetTransparent(true);
    setSize(kWidth, kHeight);
    const int b = band + 1; // the output's bands are numbered 1..5
    XParam* typeParam = group.FindParam(OutputBandId(BandField::Type, b));
    XParam* passSlope = local.PassSlope(output, band);

    header = qx::win::AddImageButton(*this, "BandHeader", "ChannelEq\\Band" + std::to_string(band) + "Dim.png",
                                     "ChannelEq\\Band" + std::to_string(band) + "Lit.png", 2, 0);
    header->SetMatchValue(band);
    header->SetParam(focus);

    Caption("TYPE", 0);
    type = Drop("TypeBox", typeParam, 0);

    XText* gainCaption = Caption("GAIN", 1);
    gain = Spin("GainBox", group.FindParam(OutputBandId(BandField::Gain, b)), 1);
    for (XView* v : {static_cast<XView*>(gainCaption), static_cast<XView*>(gain)})
    {
        v->SetShowParam(typeParam, 0);
        v->AddShowValue(1);
        v->AddShowValue(2);
    }
    XText* passQCaption = Caption("RESP / Q", 1);
    passQ = Spin("PassQBox", group.FindParam(OutputBandId(BandField::Q, b)), 1);
    for (XView* v : {static_cast<XView*>(passQCaption), static_cast<XView*>(passQ)})
        v->SetShowParam(passSlope, 1);

    XText* slopeCaption = Caption("SLOPE", 2);
    slope = Drop("SlopeBox", group.FindParam(OutputBandId(BandField::Slope, b)), 2);
    for (XView* v : {static_cast<XView*>(slopeCaption), static_cast<XView*>(slope)})
    {
        v->SetShowParam(typeParam, 0);
        for (int t : {1, 3, 4})
            v->AddShowValue(t);
    }
    XText* qCaption = Caption("RESP / Q", 2);
    q = Spin("QBox", group.FindParam(OutputBandId(BandField::Q, b)), 2);
    for (XView* v : {static_cast<XView*>(qCaption), static_cast<XView*>(q)})
        v->SetShowParam(typeParam, 2);

    Caption("FREQUENCY", 3);
    freq = Spin("FreqBox", group.FindParam(OutputBandId(BandField::Freq, b)), 3);

    bypass = qx::win::AddImageButton(*this, "BypassButton", "buttons\\bypassDim.png", "buttons\\bypassLit.png", 0, 0);
    bypass->setTopLeftPosition((kWidth - bypass->getWidth()) / 2, kHeight - bypass->getHeight() - 1);
    bypass->SetParam(group.FindParam(OutputBandId(BandField::Bypass, b)));

    for (BandField f :
         {BandField::Type, BandField::Gain, BandField::Freq, BandField::Q, BandField::Slope, BandField::Bypass})
        if (XParam* p = group.FindParam(OutputBandId(f, b)))
        {
            p->AddWatcher(this, 0, false);
            bandParams.push_back(p);
        }
}

FilterPanel::~FilterPanel()
{
    for (XParam* p : bandParams)
        p->RemoveWatcher(this);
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
    const int w = img != nullptr ? img->Width() : 122;
    box->setBounds((kWidth - w) / 2, RowTop(row) + kCaptionHeight + 1, w, 18);
    box->SetParam(param);
    AddChildView(box);
    return box;
}

void FilterPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (code == PN_VALUE_EDITED && focus != nullptr &&
        std::find(bandParams.begin(), bandParams.end(), param) != bandParams.end())
    {
        if (focus->GetValue() != band)
            focus->SetValueRaw(band, true);
        return;
    }
    if (code == PN_DESTROYED)
        bandParams.erase(std::remove(bandParams.begin(), bandParams.end(), param), bandParams.end());
    XView::ParamChanged(code, param, key);
}
