/*
 * Paints a 100 by 20 label into an image and checks the image's width; JUCE must be initialised
 * before the label exists.
 */
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

TEST(GuiSmoke, ComponentPaintsIntoImage)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Label label("l", "Qorvex");
    label.setBounds(0, 0, 100, 20);
    auto img = label.createComponentSnapshot(label.getLocalBounds());
    EXPECT_EQ(img.getWidth(), 100);
}
