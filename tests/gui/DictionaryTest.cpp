// Colour and font dictionaries, their files, and the font face and size rules.
#include "GuiTestSupport.h"

#include "gui/XTokenizer.h"

TEST_F(GuiTest, ColourFileStopsAtAFourNumberEntryKeepingEarlierOnes)
{
    auto& colours = XColorDictionary::Get();
    // The comment line is passed over without counting, so two entries are read before statusBar.
    // Its four numbers end the reading, and listBack is lost although it is well formed.
    int read = colours.LoadFromText("windowBackground = 64,64,65\n"
                                    "// a comment line\n"
                                    "windowText=200,201,202\n"
                                    "statusBar = 1,2,3,4\n"
                                    "listBack = 9,9,9\n");
    EXPECT_EQ(read, 2);
    // Keys match in any case, and a colour of three numbers gets alpha 255.
    EXPECT_EQ(colours.Color("WINDOWBACKGROUND"), (XRGB{64, 64, 65, 255}));
    EXPECT_EQ(colours.Color("windowtext"), (XRGB{200, 201, 202, 255}));
    EXPECT_FALSE(colours.Has("statusBar"));
    EXPECT_FALSE(colours.Has("listBack"));
}

TEST_F(GuiTest, MissingColourIsOpaqueRedAndTheReportingLookupFails)
{
    auto& colours = XColorDictionary::Get();
    // Color() cannot tell a missing key from a stored opaque red; FindColor() reports the
    // difference through its result.
    EXPECT_EQ(colours.Color("noSuchKey"), (XRGB{255, 0, 0, 255}));
    XRGB out{1, 2, 3, 4};
    EXPECT_EQ(colours.FindColor("noSuchKey", &out), X_FAILURE);
    colours.SetColor("Mixed", {5, 6, 7, 8});
    EXPECT_EQ(colours.FindColor("mIXED", &out), X_OK);
    EXPECT_EQ(out, (XRGB{5, 6, 7, 8}));
}

TEST_F(GuiTest, FontSizesGivePixelHeightsOfTwelveTenths)
{
    struct Case
    {
        int size, pixels;
    };
    // The height is size * 12 / 10 with the fraction dropped: 9 gives 10.8 and so 10, 18 gives
    // 21.6 and so 21. Rounding would give 11 and 22.
    for (auto c : {Case{15, 18}, Case{12, 14}, Case{10, 12}, Case{9, 10}, Case{18, 21}})
    {
        EXPECT_EQ(XFont::PixelHeight(c.size), c.pixels) << c.size;
        XFont f("arial", c.size);
        EXPECT_EQ(f.Height(), c.pixels);
        EXPECT_FLOAT_EQ(f.Font().getHeight(), static_cast<float>(c.pixels));
    }
    // Sizes from hostile files are kept within 0 ... 1000 points (a size near the integer limit
    // overflowed the pixel height: found by the description fuzz target).
    for (auto c : {Case{-1807905224, 0}, Case{-3, 0}, Case{2000000000, 1200}, Case{1000, 1200}})
    {
        XFont f("arial", c.size);
        EXPECT_EQ(f.Height(), c.pixels) << c.size;
    }
}

TEST_F(GuiTest, FaceNamesAreMappedToTheFrameworkFacesAndThenToInstalledOnes)
{
    struct Case
    {
        const char* in;
        const char* mapped;
    };
    // Older face names become framework faces, while a name without a mapping, such as Verdana,
    // comes back unchanged with its capitals.
    for (auto c : {Case{"geneva", "arial"}, Case{"Espy", "tahoma"}, Case{"charcoal", "tahoma"},
                   Case{"lcd", "HalvornLCD"}, Case{"arialblack", "arial black"}, Case{"Verdana", "Verdana"}})
        EXPECT_EQ(XFont::MapFace(c.in), c.mapped) << c.in;
    // The second step, from a framework face to one installed on the machine.
    EXPECT_EQ(XFont::SystemTypeface("arial"), "Liberation Sans");
    EXPECT_EQ(XFont::SystemTypeface("tahoma"), "DejaVu Sans");
    // The stand-in faces are installed, so text is not drawn in a fallback face.
    auto names = juce::Font::findAllTypefaceNames();
    EXPECT_TRUE(names.contains("Liberation Sans"));
    EXPECT_TRUE(names.contains("DejaVu Sans"));
}

TEST_F(GuiTest, FontFileBlocksDefaultsCopiesAndCache)
{
    auto& fonts = XFontDictionary::Get();
    // "dup" starts a block from an earlier one and the entries after it override: Big Bold takes
    // its face from small, then sets its own size through "pt" and bold through "bo". The empty
    // block shows the defaults.
    ASSERT_EQ(fonts.LoadFromText("font: small { face = \"geneva\" size = 10 }\n"
                                 "font: \"Big Bold\" { dup = small pt = 15 bo = true italic = false }\n"
                                 "font: plain { }\n"),
              X_OK);
    XFontDesc d;
    // Font names are matched in any case too, and quotes allow a space in them.
    ASSERT_TRUE(fonts.FindDesc("SMALL", &d));
    EXPECT_EQ(d.face, "geneva");
    ASSERT_TRUE(fonts.FindDesc("big bold", &d));
    EXPECT_EQ(d.face, "geneva");
    EXPECT_EQ(d.size, 15);
    EXPECT_TRUE(d.bold);
    ASSERT_TRUE(fonts.FindDesc("plain", &d));
    EXPECT_EQ(d.face, "arial");
    EXPECT_EQ(d.size, 12);
    EXPECT_FALSE(d.bold || d.italic || d.underline);

    // The description keeps the face as written, geneva; mapping shows only in the font made from
    // it.
    XFont* big = fonts.FindFont("Big Bold");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Height(), 18);
    EXPECT_EQ(big->Face(), "arial"); // geneva maps to arial
    // Fonts are shared by description, not by name: asking with the same face, size and style
    // flags returns the very object found as "Big Bold".
    EXPECT_EQ(fonts.GetFont({"geneva", 15, true, false, false}), big) << "one font per description";
    EXPECT_EQ(fonts.FindFont("absent"), nullptr);
    // Passing true makes a font for an unknown name instead of returning null. Its size is 10, not
    // the 12 of an empty block.
    XFont* created = fonts.FindFont("absent", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Size(), 10);
}

TEST_F(GuiTest, FontFileFaultsKeepEarlierBlocksOrFallBackToTheThreeDefaults)
{
    auto& fonts = XFontDictionary::Get();
    // A missing equals sign is reported as a syntax error. Block a was complete and stays; b is
    // not stored half read.
    EXPECT_EQ(fonts.LoadFromText("font: a { size = 9 }\nfont: b { size 9 }\n"), X_FONT_FILE_SYNTAX);
    // A null second argument asks only whether the name exists.
    EXPECT_TRUE(fonts.FindDesc("a", nullptr));
    EXPECT_FALSE(fonts.FindDesc("b", nullptr));

    // Without this, the "a" left from the first text would satisfy the check below.
    fonts.Clear();
    // A value of the wrong kind also ends the reading, but the result is still X_OK, so a caller
    // cannot learn from it that c was dropped.
    EXPECT_EQ(fonts.LoadFromText("font: a { size = 9 }\nfont: b { size = nine }\nfont: c { }"), X_OK);
    EXPECT_TRUE(fonts.FindDesc("a", nullptr));
    EXPECT_FALSE(fonts.FindDesc("c", nullptr)) << "reading stops quietly at the fault";

    // No System folder at all: LoadFonts defines the three defaults.
    fonts.Clear();
    // Relies on this test never having set an image source.
    fonts.LoadFonts();
    XFontDesc d;
    ASSERT_TRUE(fonts.FindDesc("small", &d));
    EXPECT_EQ(d.size, 12);
    ASSERT_TRUE(fonts.FindDesc("medium", &d));
    EXPECT_EQ(d.size, 13);
    ASSERT_TRUE(fonts.FindDesc("large", &d));
    EXPECT_EQ(d.size, 18);
}

TEST_F(GuiTest, FontDescriptionsInConfigurationText)
{
    // The fields are face, size, bold, italic and underline, in that order. With the face alone
    // the size is 10.
    XFontDesc d = XFontDictionary::ParseDescription("tahoma,14,1,0,1");
    EXPECT_EQ(d.face, "tahoma");
    EXPECT_EQ(d.size, 14);
    EXPECT_TRUE(d.bold);
    EXPECT_FALSE(d.italic);
    EXPECT_TRUE(d.underline);
    EXPECT_EQ(XFontDictionary::ParseDescription("arial").size, 10);
}

TEST(Tokenizer, NumberKindsWordsStringsAndComments)
{
    // Each call to next() consumes one token, so the checks must follow the order of this text.
    // Numbers joined by commas form a single token whose kind depends on their count: two make a
    // point, three a colour, four a rectangle.
    XTokenizer t("12 -3 4.5 10,20 1,2,3 1,2,3,4 -1,5 name true \"a b\" = /* skip */ // line\n{ -x ;");
    auto next = [&] { return t.Next(); };
    XToken k = next();
    EXPECT_EQ(k.kind, XTokenKind::Integer);
    EXPECT_EQ(k.integer, 12);
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Integer);
    EXPECT_EQ(k.integer, -3);
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Real);
    EXPECT_DOUBLE_EQ(k.real, 4.5);
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Point);
    EXPECT_EQ(k.point, (XPoint{10, 20}));
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Colour);
    EXPECT_EQ(k.colour, (XRGB{1, 2, 3, 255}));
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Rect);
    EXPECT_EQ(k.rect, (XRect{1, 2, 3, 4}));
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Point);
    EXPECT_EQ(k.point, (XPoint{-1, 5}));
    EXPECT_EQ(next().kind, XTokenKind::Identifier);
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Boolean);
    EXPECT_TRUE(k.boolean);
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::String);
    EXPECT_EQ(k.text, "a b");
    EXPECT_EQ(next().punct, '=');
    // Both comments between the two signs vanish; the line comment ends at the newline, so the
    // brace is still seen.
    EXPECT_EQ(next().punct, '{');
    // A minus sign without a digit after it spoils the whole word, and reading goes on behind it.
    k = next();
    EXPECT_EQ(k.kind, XTokenKind::Invalid);
    EXPECT_EQ(k.text, "-x");
    EXPECT_EQ(next().punct, ';');
    EXPECT_EQ(next().kind, XTokenKind::End);

    // A keyword must be the whole word: "Begin" counts despite its capital, "end_x" does not.
    XTokenizer kw("Begin end_x", false);
    EXPECT_EQ(kw.Next().kind, XTokenKind::Keyword);
    EXPECT_EQ(kw.Next().kind, XTokenKind::Identifier);
    // A string that is never closed becomes an Invalid token.
    XTokenizer open("\"unterminated");
    EXPECT_EQ(open.Next().kind, XTokenKind::Invalid);
}

TEST(Tokenizer, LiteralColoursByNumbersOrLetters)
{
    struct Case
    {
        const char* text;
        XRGB colour;
    };
    // Here four numbers are a colour with alpha, whereas the tokenizer reads "1,2,3,4" as a
    // rectangle. Spaces after commas are accepted, and so are capitals. The unlisted word "purple"
    // comes out as opaque black, the same result as "black".
    for (auto c :
         {Case{"1, 2, 3", {1, 2, 3, 255}}, Case{"1,2,3,4", {1, 2, 3, 4}}, Case{"black", {0, 0, 0, 255}},
          Case{"Blue", {0, 0, 255, 255}}, Case{"dark", {50, 50, 50, 255}}, Case{"green", {0, 255, 0, 255}},
          Case{"gray", {100, 100, 100, 255}}, Case{"light", {190, 190, 190, 255}},
          Case{"offwhite", {230, 230, 230, 255}}, Case{"red", {255, 0, 0, 255}}, Case{"white", {255, 255, 255, 255}},
          Case{"yellow", {255, 255, 0, 255}}, Case{"purple", {0, 0, 0, 255}}})
        EXPECT_EQ(XTokenizer::LiteralColour(c.text), c.colour) << c.text;
}
