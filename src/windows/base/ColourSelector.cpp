/*
 * Draws the bound parameter's value as a colour image and lets the user change it by menu or
 * wheel. No copy of the index is kept here: painting, menu ticks and wheel steps each read it
 * afresh through ColourIndex. Both ways of editing end in Choose, which holds the checks before
 * the parameter is written.
 */
#include "windows/base/ColourSelector.h"

#include "gui/XImage.h"
#include "params/XParam.h"
#include "windows/base/SkinImages.h"

#include <cmath>

const char* const ColourSelector::kNames[kColours] = {"Red", "Yellow", "Blue", "Magenta", "Green", "Purple"};
const char* const ColourSelector::kImages[kColours] = {"colorblocks\\red.png",   "colorblocks\\yellow.png",
                                                       "colorblocks\\blue.png",  "colorblocks\\magenta.png",
                                                       "colorblocks\\green.png", "colorblocks\\purple.png"};

ColourSelector::ColourSelector(const XString& name) : XControl(name)
{
    SetTransparent(true);
    setSize(16, 16);
    setTooltip("Output colour");
}

int32_t ColourSelector::ColourIndex() const
{
    XParam* p = Param();
    const double v = p != nullptr ? p->GetValue() : -1.0;
    // The range is tested before the cast, since converting NaN or an out-of-range double to an
    // integer is undefined. Fractions are cut off: 2.7 gives 2, 6.0 gives -1.
    return std::isfinite(v) && v >= 0.0 && v < kColours ? int32_t(v) : -1;
}

bool ColourSelector::Choose(int32_t index)
{
    XParam* p = Param();
    // Checked again here because the menu answers later, when the parameter or the input state may
    // have changed.
    if (p == nullptr || index < 0 || index >= kColours || !AcceptsInput())
        return false;
    return p->SetValue(index, true);
}

void ColourSelector::paint(juce::Graphics& g)
{
    const int32_t c = ColourIndex();
    if (c < 0)
        return;
    if (!AcceptsInput())
        g.setOpacity(0.5f);
    if (XImage* image = qx::win::Image(kImages[c]))
        image->DrawInto(g, juce::RectanglePlacement(juce::RectanglePlacement::centred)
                               .appliedTo(image->Image().getBounds().toFloat(), getLocalBounds().toFloat()));
}

void ColourSelector::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
    {
        XView::mouseDown(e);
        return;
    }
    if (!AcceptsInput() || Param() == nullptr)
        return;
    juce::PopupMenu menu;
    for (int i = 0; i < kColours; ++i)
    {
        juce::PopupMenu::Item item(kNames[i]);
        // Ids start at 1 because the menu reports 0 when it is dismissed without a choice.
        item.itemID = i + 1;
        item.isTicked = i == ColourIndex();
        if (XImage* image = qx::win::Image(kImages[i]))
        {
            auto drawable = std::make_unique<juce::DrawableImage>();
            drawable->setImage(image->Image());
            item.image = std::move(drawable);
        }
        menu.addItem(std::move(item));
    }
    // The menu returns at once and may outlive this control; the safe pointer then reads null and
    // the choice is dropped.
    juce::Component::SafePointer<ColourSelector> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [safe](int result) {
        if (safe != nullptr && result > 0)
            safe->Choose(result - 1);
    });
}

void ColourSelector::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const int32_t c = ColourIndex();
    if (c < 0 || wheel.deltaY == 0.0f)
        return;
    // Stepping down adds 5 instead of subtracting 1, so the remainder stays non-negative: 0 goes
    // to 5, and stepping up from 5 gives 0.
    Choose((c + (wheel.deltaY > 0 ? 1 : kColours - 1)) % kColours);
}
