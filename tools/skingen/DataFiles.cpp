// The text files of the installation: the colour and font dictionaries' files and
// the dialog description files the dialogs load.
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
// One row of the colour table: the key as it appears in the file, then red, green and blue from 0
// to 255.
struct NamedColour
{
    const char* name;
    int r, g, b;
};

// Builds the whole colour file as one string, first the fixed table and then the output colours.
// The keys are referred to by name in the dialog descriptions below, for example windowBackground,
// dialogLabel and widgetBack, so renaming one here means renaming it there too.
juce::String colours()
{
    const NamedColour table[] = {
        {"windowBackground", 64, 64, 65},
        {"windowText", 228, 228, 230},
        {"windowTextDim", 150, 152, 156},
        {"windowLabel", 200, 200, 204},
        {"windowTitlebar", 60, 62, 66},
        {"windowTitlebarText", 236, 236, 238},
        {"windowTitlebarTextDim", 140, 141, 145},
        {"dialogLabel", 178, 178, 178},
        {"widgetBack", 30, 31, 34},
        {"widgetText", 240, 240, 242},
        {"menubarBack", 46, 47, 50},
        {"menubarFore", 226, 226, 229},
        {"menuItem", 30, 118, 146},
        {"popupText", 226, 226, 229},
        {"popupTextHighlight", 255, 255, 255},
        {"popupBackground", 42, 43, 46},
        {"statusBar", 34, 35, 37},
        {"statusBarText", 204, 204, 208},
        {"scrollbarBack", 34, 35, 37},
        {"progressBarBack", 30, 31, 34},
        {"progressBarFore", 0, 180, 220},
        {"listBack", 34, 35, 38},
        {"listFore", 226, 226, 229},
        {"listHeaderBack", 56, 57, 60},
        {"listHeaderText", 204, 204, 208},
        {"listRowBack", 40, 41, 44},
        {"listRowSelected", 30, 92, 110},
        {"listRowText", 220, 220, 224},
        {"listRowTextSelected", 255, 255, 255},
        {"inputA", 242, 142, 38},
        {"inputB", 38, 196, 228},
        {"button", 70, 72, 77},
        {"buttonDim", 58, 59, 63},
        {"buttonLit", 30, 92, 110},
        {"buttonText", 214, 214, 218},
        {"buttonTextLit", 255, 255, 255},
        {"genButtonTextColor", 214, 214, 218},
        {"genButtonTextLitColor", 255, 255, 255},
        {"buttonSmall", 210, 210, 210},
        {"buttonTiny", 210, 210, 210},
    };
    juce::String s;
    s << "// Colours of the QX1 skin: name = red,green,blue\n";
    // Each row becomes one line, such as "windowBackground = 64,64,65".
    for (const auto& c : table)
        s << c.name << " = " << c.r << "," << c.g << "," << c.b << "\n";
    s << "// Output colours by colour index 0..5\n";
    // These come from outputColour, which also colours the channel tabs, so the file and the
    // images stay in step. Keys count from 1: index 0 is written as outputColor1.
    for (int i = 0; i < kOutputColours; ++i)
    {
        auto c = outputColour(i).colour;
        // The casts turn the 8-bit components into plain integers, so they are written as decimal
        // digits.
        s << "outputColor" << (i + 1) << " = " << (int)c.getRed() << "," << (int)c.getGreen() << "," << (int)c.getBlue()
          << "\n";
    }
    return s;
}

// Returns the font file as one literal that the compiler joins from the adjacent pieces; a comma
// between them would break it. Blocks that copy another font stand after it, as mini does after
// tiny, and then override single values: mini keeps the face and sets size 7. The dialogs use
// small, smallbold, medium and dialogLabel by name.
juce::String fonts()
{
    return "// Fonts of the QX1 skin. Sizes are points; the pixel height is size * 12 / 10.\n"
           "font: \"tiny\" {\n  face = \"arial\"\n  size = 8\n}\n"
           "font: \"mini\" {\n  copy = \"tiny\"\n  size = 7\n}\n"
           "font: \"small\" {\n  face = \"arial\"\n  size = 10\n}\n"
           "font: \"smallbold\" {\n  copy = \"small\"\n  bold = true\n}\n"
           "font: \"medium\" {\n  face = \"arial\"\n  size = 11\n}\n"
           "font: \"large\" {\n  face = \"arial\"\n  size = 15\n  bold = true\n}\n"
           "font: \"menuItem\" {\n  face = \"arial\"\n  size = 12\n}\n"
           "font: \"statusBar\" {\n  face = \"arial\"\n  size = 10\n}\n"
           "font: \"dialogLabel\" {\n  face = \"arial\"\n  size = 11\n  bold = true\n}\n"
           "font: \"listText\" {\n  face = \"arial\"\n  size = 11\n}\n"
           "font: \"buttonTiny\" {\n  face = \"arial\"\n  size = 7\n  bold = true\n}\n"
           "font: \"buttonSmall\" {\n  face = \"arial\"\n  size = 9\n  bold = true\n}\n"
           "font: \"title\" {\n  face = \"arialblack\"\n  size = 19\n}\n";
}

// Pieces of dialog descriptions. Each block is a view; a blank line ends it.
juce::String root(const juce::String& name, int w, int h)
{
    // This block opens each dialog and gives its overall size. The name is written twice, once as
    // a comment line and once as the view's name. The double newline at the end makes the blank
    // line that closes the block.
    return "// " + name + "\nview:basic\nname:" + name + "\nframe:0,0," + juce::String(w) + "," + juce::String(h) +
           "\nbackcolor:windowBackground\nforecolor:windowText\nstyle:nonTransparent\n\n";
}

// The view gets no label, only the name DialogText, and each dialog holds exactly one. The four
// numbers are the left, top, right and bottom edges, not a width and height.
juce::String messageText(int l, int t, int r, int b)
{
    return "view:text\nname:DialogText\nframe:" + juce::String(l) + "," + juce::String(t) + "," + juce::String(r) +
           "," + juce::String(b) + "\ntextcolor:windowText\nfont:medium\ntextjustify:left\nstyle:multiline\n\n";
}

// Extra lines go in just before the blank line that closes the block, so a non-empty extra must
// end with its own newline. Without it the last newline would merely end that line, and the next
// view would run into this one. With the empty default, the newline after drawLabel is followed
// directly by the closing one.
juce::String button(const juce::String& name, const juce::String& label, int l, int t, int r, int b,
                    const juce::String& extra = {})
{
    return "view:button\nname:" + name + "\nframe:" + juce::String(l) + "," + juce::String(t) + "," + juce::String(r) +
           "," + juce::String(b) + "\nlabel:" + label + "\nfont:smallbold\ntextjustify:center\ndrawLabel:true\n" +
           extra + "\n";
}

// Unlike the other pieces, a caption writes no name line, just its fixed label.
juce::String caption(const juce::String& label, int l, int t, int r, int b)
{
    return "view:text\nframe:" + juce::String(l) + "," + juce::String(t) + "," + juce::String(r) + "," +
           juce::String(b) + "\nlabel:" + label + "\ntextcolor:dialogLabel\nfont:dialogLabel\ntextjustify:left\n\n";
}

// Joins a caption and a spinner at fixed places, from y = 60 to 104. A dialog using it has to keep
// that band free: the two preset dialogs end their message at 50 and start their buttons at 132.
// The underscore in caption_ keeps the parameter from hiding the caption function called here.
juce::String presetPicker(const juce::String& caption_, const juce::String& param)
{
    return caption(caption_, 20, 60, 200, 78) +
           "view:spinner\nname:PresetSpinner\nframe:20,82,300,104\nparam:" + param +
           "\nfont:medium\ntextcolor:widgetText\nbackcolor:widgetBack\n\n";
}

// Writes one file per dialog, each starting with its root block. The rightmost button ends 20
// pixels inside the dialog's edge, so a change of width means moving the buttons too.
void dialogs(SkinWriter& out)
{
    out.skinText("Dialogs\\OKDialog.txt", root("OKDialog", 380, 150) + messageText(20, 18, 360, 100) +
                                              button("OKButton", "OK", 280, 112, 360, 136));
    // Buttons are 80 by 24 with a gap of 8: the first ends at 272 and the next begins at 280.
    out.skinText("Dialogs\\okcanceldialog.txt", root("OKCancelDialog", 380, 150) + messageText(20, 18, 360, 100) +
                                                    button("OKButton", "OK", 192, 112, 272, 136) +
                                                    button("CancelButton", "Cancel", 280, 112, 360, 136));
    // View names stay the same while labels change: OKButton reads Yes here, and CancelButton
    // reads No in the firmware dialog. Code or files that look for a button should go by its name.
    out.skinText("Dialogs\\YesNoCancelDialog.txt", root("YesNoCancelDialog", 400, 150) + messageText(20, 18, 380, 100) +
                                                       button("OKButton", "Yes", 124, 112, 204, 136) +
                                                       button("NoButton", "No", 212, 112, 292, 136) +
                                                       button("CancelButton", "Cancel", 300, 112, 380, 136));
    out.skinText("Dialogs\\QuitDialog.txt", root("QuitDialog", 480, 200) + messageText(20, 18, 460, 150) +
                                                button("OKButton", "OK", 380, 162, 460, 186));
    // The two picture buttons have frames of 140 by 46, the exact size syncPictures draws, and an
    // empty label because the captions above them carry the text. Each extra line ends in a
    // newline, as button requires.
    out.skinText("Dialogs\\uploadPresetdialog.txt",
                 root("SyncDialog", 480, 210) + messageText(20, 16, 460, 96) +
                     caption("Unit to editor", 20, 104, 160, 120) + caption("Editor to unit", 174, 104, 314, 120) +
                     button("OKButton", "", 20, 124, 160, 170, "imagename:dialogs\\syncUpload.png\n") +
                     button("NoButton", "", 174, 124, 314, 170, "imagename:dialogs\\syncDownload.png\n") +
                     button("CancelButton", "Quit", 380, 146, 460, 170));
    out.skinText("Dialogs\\storePresetDialog.txt", root("StorePresetDialog", 380, 170) + messageText(20, 14, 360, 50) +
                                                       presetPicker("STORE TO USER PRESET", "QX1\\storeMemLocation") +
                                                       button("OKButton", "Yes", 192, 132, 272, 156) +
                                                       button("CancelButton", "Cancel", 280, 132, 360, 156));
    out.skinText("Dialogs\\recallPresetDialog.txt", root("RecallPresetDialog", 380, 170) +
                                                        messageText(20, 14, 360, 50) +
                                                        presetPicker("RECALL PRESET", "QX1\\recallMemLocation") +
                                                        button("OKButton", "Yes", 192, 132, 272, 156) +
                                                        button("CancelButton", "Cancel", 280, 132, 360, 156));
    // The checkbox and the path field are written out in full because the helpers offer no param
    // line for such views. Both strings therefore end in their own blank line. The path field
    // stops at 340, leaving 10 pixels before the Browse button.
    out.skinText("Dialogs\\FirmwareUpdatedialog.txt",
                 root("FirmwareUpdateDialog", 460, 230) + messageText(20, 16, 440, 70) +
                     "view:checkbox\nname:SaveUserPresetCheckBox\nframe:20,84,300,100\nlabel:Save User Presets\n"
                     "param:QX1\\SaveUserPreset\ntextcolor:windowText\nfont:small\n\n" +
                     caption("Path", 20, 112, 80, 130) +
                     "view:text\nname:PathText\nframe:20,134,340,156\nparam:QX1\\SaveUserPresetPath\n"
                     "textcolor:widgetText\nbackcolor:widgetBack\nfont:small\nstyle:nonTransparent\n\n" +
                     button("BrowseButton", "Browse...", 350, 133, 440, 157) +
                     button("OKButton", "Yes", 272, 192, 352, 216) + button("CancelButton", "No", 360, 192, 440, 216));
}

// Draws the two pictures named by the imagename lines of the sync dialog, so names and size must
// change together with that file.
void syncPictures(SkinWriter& out)
{
    for (bool up : {true, false})
    {
        Canvas c(140, 46);
        bevel(c.g, R(0.5f, 0.5f, 139, 45), Colour(58, 70, 76), true, 4.0f);
        // Draws a labelled box: a faint fill, then an outline in the same colour at full strength,
        // then the text over both.
        auto box = [&](R r, const char* label, Colour col) {
            c.g.setColour(col.withAlpha(0.25f));
            c.g.fillRoundedRectangle(r, 3.0f);
            c.g.setColour(col);
            c.g.drawRoundedRectangle(r, 3.0f, 1.2f);
            text(c.g, label, r, pal::text, sans(10.0f, true));
        };
        box(R(8, 11, 44, 24), "UNIT", pal::ledGreen);
        box(R(88, 11, 44, 24), "EDITOR", pal::focus);
        // The boxes leave a gap from x = 52 to 88. The arrow runs between 56 and 84, 4 pixels
        // clear of each box, at y = 23, half the height. The upload picture points from unit to
        // editor, matching the "Unit to editor" caption, and the download picture swaps the ends.
        juce::Path a;
        if (up)
            a.addArrow({56, 23, 84, 23}, 3.0f, 10.0f, 8.0f);
        else
            a.addArrow({84, 23, 56, 23}, 3.0f, 10.0f, 8.0f);
        c.g.setColour(pal::ledYellow);
        c.g.fillPath(a);
        out.image(up ? "dialogs\\syncUpload.png" : "dialogs\\syncDownload.png", c.image);
    }
}
} // namespace

// The colour and font files go out through systemText, while the dialogs use skinText and their
// pictures the ordinary image call.
void writeDataFiles(SkinWriter& out)
{
    out.systemText("GlobalColors.dat", colours());
    out.systemText("GlobalFonts.dat", fonts());
    dialogs(out);
    syncPictures(out);
}
} // namespace skin
