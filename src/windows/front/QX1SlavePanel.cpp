/*
 * Builds a fixed picture of the front with live meters. The constructor places everything at pixel
 * positions, mostly through Picture and Stick, and children added later lie above earlier ones, so
 * each background comes before what stands on it. A meter stick gets its parameter once and reads
 * the level from it at every paint.
 */
#include "windows/front/QX1SlavePanel.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/base/SkinImages.h"

using qx::win::Image;

namespace {
XPict* Picture(XView& parent, const char* image, int x, int y)
{
    auto* pict = new XPict("Picture", Image(image));
    pict->SetTransparent(true);
    const XImage* img = pict->ImageAt(0);
    // A missing image gives a picture of size zero instead of a null result, so callers use the
    // pointer unchecked.
    pict->setBounds(x, y, img != nullptr ? img->Width() : 0, img != nullptr ? img->Height() : 0);
    pict->setInterceptsMouseClicks(false, false);
    parent.AddChildView(pict);
    return pict;
}

ImageMeterStick* Stick(XView& parent, const char* dim, const char* lit, int x, int y, XParam* param)
{
    auto* stick = new ImageMeterStick("SlaveMeter", Image(dim), Image(lit));
    const XImage* img = Image(lit);
    stick->setBounds(x, y, img != nullptr ? img->Width() : 12, img != nullptr ? img->Height() : 80);
    stick->SetParam(param);
    parent.AddChildView(stick);
    return stick;
}
} // namespace

ImageMeterStick::ImageMeterStick(const XString& name, XImage* dim, XImage* lit)
    : XMeterStick(name), dimImage(dim), litImage(lit)
{
    SetTransparent(true);
    setInterceptsMouseClicks(false, false);
}

void ImageMeterStick::paint(juce::Graphics& g)
{
    const double fraction = Param() != nullptr ? Param()->GetNormalised() : 0.0;
    if (dimImage != nullptr)
        dimImage->DrawAt(g, 0, 0);
    const auto lit = FillBounds(fraction);
    if (litImage != nullptr && !lit.isEmpty())
    {
        juce::Graphics::ScopedSaveState keep(g);
        // Clipping reveals the lit picture up to the level without scaling it, so it stays aligned
        // with the dim one; the saved state restores the clip afterwards.
        g.reduceClipRegion(lit);
        litImage->DrawAt(g, 0, 0);
    }
}

QX1SlavePanel::QX1SlavePanel() : XView("QX1SlavePanel")
{
    SetTransparent(true);
    XPict* bg = Picture(*this, "qx1DeviceBg.png", 0, 0);
    // The minimum of 1004 x 150 keeps room for the controls even when the background image is
    // missing and its size is zero.
    setSize(std::max(bg->getWidth(), 1004), std::max(bg->getHeight(), 150));

    for (int k = 0; k < 6; ++k)
    {
        XPict* nameBg = Picture(*this, "Device\\deviceLableBg.png", 496 + 85 * k, 3);
        auto* name = new XText("SlaveOutputName");
        name->SetTransparent(true);
        name->SetTextColor({255, 255, 255, 255});
        name->SetJustification(X_JUSTIFY_CENTER);
        name->SetLabel("Output " + std::to_string(k + 1));
        name->setBounds(nameBg->getBounds().reduced(2));
        AddChildView(name);

        // Counts on the six output meter ids being consecutive from slaveMeterOut1; k = 5 takes
        // the last one, at x 508 + 425 = 933.
        outputs[k] = Stick(*this, "Device\\deviceMeterDim.png", "Device\\deviceMeterLit.png", 508 + 85 * k, 30,
                           qx::FindSlaveParam(qx::SlaveId::slaveMeterOut1 + k));
        Picture(*this, "Device\\deviceFaderBg.png", 538 + 85 * k, 27);
        // The knob picture is bound to no parameter and stays 36 pixels below the top of its
        // track.
        Picture(*this, "Device\\deviceFaderSlider_disabled.png", 538 + 85 * k, 27 + 36);
        Picture(*this, "Device\\deviceButtonMute_disabled.png", 496 + 85 * k, 120);
    }
    inputs[0] = Stick(*this, "Device\\deviceLedMeterDim.png", "Device\\deviceLEdMeterLit.png", 76, 28,
                      qx::FindSlaveParam(qx::SlaveId::slaveMeterInA));
    inputs[1] = Stick(*this, "Device\\deviceLedMeterDim.png", "Device\\deviceLEdMeterLit.png", 103, 28,
                      qx::FindSlaveParam(qx::SlaveId::slaveMeterInB));
    slaveText = Picture(*this, "Device\\SLAVE_text.png", 169, 55);
    slaveText->SetShowParam(qx::FindAppParam(qx::AppId::MSState), 0);
}
