/*
 * Draws one table switch from two pictures, or as a plain box without them, and turns a left click
 * into a callback. The model pushes the row and the state in; a click released inside the cell
 * flips the state here first and then reports it with the cell's current row.
 */
#include "windows/frontpanel/ListBoxButtonComponent.h"

#include "gui/XImage.h"
#include "windows/base/SkinImages.h"

ListBoxButtonComponent::ListBoxButtonComponent(const char* onImage, const char* offImage, int columnId,
                                               Handler onToggle)
    : onPicture(qx::win::Image(onImage)), offPicture(qx::win::Image(offImage)), column(columnId),
      handler(std::move(onToggle))
{
    setRepaintsOnMouseActivity(false);
}

void ListBoxButtonComponent::SetState(bool on)
{
    if (state == on)
        return;
    state = on;
    repaint();
}

void ListBoxButtonComponent::paint(juce::Graphics& g)
{
    const XImage* picture = state ? onPicture : offPicture;
    if (picture == nullptr || picture->IsEmpty())
    {
        // Without the skin: a plain box, filled while on.
        auto box = getLocalBounds().toFloat().withSizeKeepingCentre(12.0f, 12.0f);
        g.setColour(juce::Colours::grey);
        if (state)
            g.fillRect(box);
        else
            g.drawRect(box);
        return;
    }
    const int x = (getWidth() - picture->Width()) / 2;
    const int y = (getHeight() - picture->Height()) / 2 + (pressed ? 1 : 0);
    picture->DrawAt(g, x, y);
}

void ListBoxButtonComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    pressed = true;
    repaint();
}

void ListBoxButtonComponent::mouseUp(const juce::MouseEvent& e)
{
    if (!pressed)
        return;
    pressed = false;
    repaint();
    if (!getLocalBounds().contains(e.getPosition()))
        return;
    const bool newState = !state;
    // Set before the handler runs, so that a SetState made from within it compares with the new
    // state and repaints only on a difference. The repaint asked for above is drawn later, so it
    // shows this state too.
    state = newState;
    if (handler)
        handler(row, column, newState);
}
