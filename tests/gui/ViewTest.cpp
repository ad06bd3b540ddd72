// View configuration from description messages, the parameter-driven visibility
// rules, the export of a view tree, and picture views.
#include "GuiTestSupport.h"

#include "gui/XPict.h"
#include "gui/XView.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

#include <memory>

namespace {
// The visibility tests bind a view to an integer parameter whose values are its indices, walk that
// parameter through its whole range and collect the values at which the view is visible. The other
// tests drive a view through its messages, setters or properties and read the result back from its
// getters, its XML or a snapshot. The colour and font dictionaries are shared by all views, and a
// view configured without a font or justification takes those of the view configured before it.
// The order of the Configure calls therefore matters.
struct IndexParam
{
    explicit IndexParam(double max)
    {
        desc.type = PT_INTEGER;
        desc.min = 0;
        desc.max = max;
        // One step for each whole number, both ends included: a maximum of 5 gives 6 steps for the
        // values 0 to 5.
        desc.steps = static_cast<int32_t>(max) + 1;
        param = std::make_unique<FloatParam>(&desc);
    }
    void Set(double v) { param->SetValue(v, true); }
    ParamDesc desc;
    std::unique_ptr<FloatParam> param;
};

// Returns the values in ascending order, so the expected lists must be ascending too.
std::vector<int> VisibleFor(XView& view, IndexParam& p, int max)
{
    std::vector<int> shown;
    for (int v = 0; v <= max; ++v)
    {
        // Nothing else is called on the view between the change and the check, so the view has to
        // hear of the new value from the parameter itself.
        p.Set(v);
        if (view.isVisible())
            shown.push_back(v);
    }
    return shown;
}
} // namespace

// A range includes both ends ("2-4" shows 2, 3 and 4), a comma list names single values, and a
// hide list shows everything else: hiding 1 and 3 of 0 to 5 leaves 0, 2, 4 and 5.
TEST_F(GuiTest, VisibilityItemsFollowTheParameter)
{
    struct Case
    {
        const char* item;
        const char* value;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"showvaluerange", "2-4", {2, 3, 4}},
        {"showvalue", "0,5", {0, 5}},
        {"hidevalue", "1,3", {0, 2, 4, 5}},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own parameter and view, so no rule carries over from the case before.
        // The parameter is declared first and thus outlives the view bound to it.
        IndexParam p(5);
        XView view("v");
        view.AttachToWindow();
        XMessage m;
        m.AddPointer("showparam", p.param.get());
        m.AddString(c.item, c.value);
        view.Configure(m);
        EXPECT_EQ(VisibleFor(view, p, 5), c.shown) << c.item << " " << c.value;
    }

    IndexParam p(5);
    XView view("v");
    view.AttachToWindow();
    XMessage m;
    m.AddPointer("showparam", p.param.get());
    // The same item is accepted as a number as well as text; 3 then means that single value.
    m.AddInt32("showvalue", 3);
    view.Configure(m);
    EXPECT_EQ(VisibleFor(view, p, 5), std::vector<int>{3});

    // Replaces the rule from the message instead of adding to it: 3 no longer shows the view, only
    // 1 does.
    view.SetShowParam(p.param.get(), 1);
    EXPECT_EQ(VisibleFor(view, p, 5), std::vector<int>{1});
}

TEST_F(GuiTest, AViewForgetsAVisibilityParameterThatIsDestroyed)
{
    auto p = std::make_unique<IndexParam>(3);
    XView view("v");
    view.AttachToWindow();
    view.SetShowParam(p->param.get(), 2);
    // Deletes the parameter while the view still lives. The view holds a plain pointer, which
    // would dangle if it were not cleared.
    p.reset();
    EXPECT_EQ(view.ShowParam(), nullptr);
}

TEST_F(GuiTest, ConfigureReadsFrameLabelColoursStyleAndResizeWords)
{
    // Gives the name a known colour before the message refers to it.
    XColorDictionary::Get().SetColor("windowText", {10, 20, 30, 255});
    XView view;
    XMessage m;
    m.AddString("name", "OKButton");
    // The message gives left, top, right and bottom, while the bounds hold a size: 110 - 10 is the
    // width 100, and 50 - 20 the height 30.
    m.AddRect("frame", {10, 20, 110, 50});
    m.AddString("label", "Out %d of %d");
    // The one index fills both placeholders of the label, which becomes "Out 3 of 3".
    m.AddInt32("currentArrayIndex", 3);
    m.AddString("forecolor", "windowText");
    m.AddRGB("backcolor", {1, 2, 3, 255});
    m.AddString("style", "transparent,swipeable");
    // The space after the first comma is deliberate: words are recognised with or without it.
    m.AddString("resizemask", "left, right,bottom");
    m.AddString("textjustify", "right");
    view.Configure(m);

    EXPECT_EQ(view.Name(), "OKButton");
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(10, 20, 100, 30));
    EXPECT_EQ(view.Label(), "Out 3 of 3");
    EXPECT_EQ(view.ForeColor(), (XRGB{10, 20, 30, 255}));
    EXPECT_EQ(view.TextColor(), (XRGB{10, 20, 30, 255})) << "forecolor also sets the text colour";
    EXPECT_EQ(view.BackColor(), (XRGB{1, 2, 3, 255}));
    EXPECT_TRUE(view.IsTransparent());
    EXPECT_TRUE(view.IsSwipeable());
    EXPECT_EQ(view.ResizeMask(), uint32_t(X_RESIZE_LEFT | X_RESIZE_RIGHT | X_RESIZE_BOTTOM));
    EXPECT_EQ(view.Justification(), X_JUSTIFY_RIGHT);

    // Justification and font left out are taken from the view configured before.
    XFontDictionary::Get().DefineFont("small", {"arial", 10});
    XMessage withFont;
    withFont.AddString("font", "small");
    withFont.AddString("textjustify", "center");
    XView first, second;
    first.Configure(withFont);
    // Even an empty message makes the view take over what was configured last. Configuring another
    // view between these two calls would change what the second one gets.
    second.Configure(XMessage());
    EXPECT_EQ(second.Justification(), X_JUSTIFY_CENTER);
    EXPECT_EQ(second.Font(), first.Font());
    ASSERT_NE(first.Font(), nullptr);
    EXPECT_EQ(first.Font()->Height(), 12);

    XMessage described;
    // A font can be described in place, as face, size and bold flag, without a dictionary entry.
    // The height is larger than the size given: 10 became 12 above, and 15 becomes 18 here.
    described.AddString("font", "tahoma,15,1");
    XView third;
    third.Configure(described);
    ASSERT_NE(third.Font(), nullptr);
    EXPECT_EQ(third.Font()->Face(), "tahoma");
    EXPECT_TRUE(third.Font()->Bold());
    EXPECT_EQ(third.Font()->Height(), 18);
}

TEST_F(GuiTest, ViewsFollowTheirParentByTheResizeMask)
{
    XView parent;
    parent.setBounds(0, 0, 200, 100);
    // The children are created with new and not deleted here, because a parent view deletes the
    // children added to it.
    auto* fixed = new XView;
    auto* stretch = new XView;
    auto* right = new XView;
    fixed->setBounds(10, 10, 20, 20);
    stretch->setBounds(10, 40, 180, 20);
    stretch->SetResizeMask(X_RESIZE_ALL);
    right->setBounds(170, 70, 20, 20);
    right->SetResizeMask(X_RESIZE_RIGHT | X_RESIZE_BOTTOM);
    parent.AddChildView(fixed);
    parent.AddChildView(stretch);
    parent.AddChildView(right);
    // The parent grows by 100 across and 50 down. Without a mask a child stays put; with all edges
    // it takes up the growth (180 + 100 = 280 wide, 20 + 50 = 70 high); with right and bottom
    // alone it keeps its size and moves to 170 + 100 = 270 and 70 + 50 = 120.
    parent.setSize(300, 150);
    EXPECT_EQ(fixed->getBounds(), juce::Rectangle<int>(10, 10, 20, 20));
    EXPECT_EQ(stretch->getBounds(), juce::Rectangle<int>(10, 40, 280, 70));
    EXPECT_EQ(right->getBounds(), juce::Rectangle<int>(270, 120, 20, 20));
}

TEST_F(GuiTest, ADeepViewTreeGoesWithoutTellingItsDyingViewsOfHierarchyChanges)
{
    // Each view of a chain counts the hierarchy notices it gets and its own end. Removing each
    // child before deleting it told the whole chain below it, at every level: a tree of depth
    // D took D * D / 2 notices, each walking up the tree, on views about to go.
    struct Counted : XView
    {
        Counted(int& notices, int& ended) : notices(notices), ended(ended) {}
        ~Counted() override { ++ended; }
        void parentHierarchyChanged() override
        {
            ++notices;
            XView::parentHierarchyChanged();
        }
        int& notices;
        int& ended;
    };
    constexpr int kDepth = 40;
    int notices = 0, ended = 0;
    auto root = std::make_unique<Counted>(notices, ended);
    XView* parent = root.get();
    // Starts at 1 because the root is already the first of the 40 views.
    for (int i = 1; i < kDepth; ++i)
    {
        auto* child = new Counted(notices, ended);
        parent->AddChildView(child);
        parent = child;
    }
    // Building the chain sends notices as well; only those sent during destruction are to be
    // counted.
    notices = 0;
    root.reset();
    EXPECT_EQ(ended, kDepth);
    EXPECT_EQ(notices, 0);
}

TEST_F(GuiTest, DescribeWritesTheViewTree)
{
    XView root("root");
    root.setBounds(1, 2, 30, 40);
    root.SetResizeMask(X_RESIZE_ALL);
    auto* child = new XView("child");
    child->SetTransparent(true);
    child->SetLabel("Caption");
    root.AddChildView(child);
    auto xml = root.Describe();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "View");
    EXPECT_EQ(xml->getStringAttribute("name"), "root");
    EXPECT_EQ(xml->getStringAttribute("resizeMask"), "all");
    auto* frame = xml->getChildByName("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getIntAttribute("w"), 30);
    auto* back = xml->getChildByName("backcolor");
    ASSERT_NE(back, nullptr);
    // The background was never set, so this is the default grey, which is exported all the same.
    EXPECT_EQ(back->getIntAttribute("r"), 240);
    auto* childXml = xml->getChildByName("View");
    ASSERT_NE(childXml, nullptr);
    EXPECT_EQ(childXml->getStringAttribute("label"), "Caption");
    EXPECT_EQ(childXml->getStringAttribute("transparent"), "true");
    // Views are found by name regardless of case.
    EXPECT_EQ(root.FindView("CHILD"), child);
}

TEST_F(GuiTest, PropertiesReadAndWriteTheViewColours)
{
    XView view;
    XVariant v;
    ASSERT_EQ(view.GetProperty("BackColor", &v), X_OK);
    EXPECT_EQ(std::get<XRGB>(v), (XRGB{240, 240, 240, 255}));
    EXPECT_EQ(view.SetProperty("forecolor", XRGB{1, 1, 1, 255}), X_OK);
    EXPECT_EQ(view.ForeColor(), (XRGB{1, 1, 1, 255}));
    // The property exists but holds a colour, so a value of another type is refused.
    EXPECT_EQ(view.SetProperty("ForeColor", int32_t(3)), X_FAILURE);
    EXPECT_EQ(view.GetProperty("NoSuch", &v), X_FAILURE);
}

TEST_F(GuiTest, TiledPictureCoversTheViewWithItsImage)
{
    juce::Image tile(juce::Image::ARGB, 3, 2, true);
    // One red pixel in an otherwise transparent image marks where each copy begins.
    tile.setPixelAt(0, 0, juce::Colours::red);
    XImage image(tile);
    TiledPict pict("tiles", &image);
    // Neither side is a multiple of the tile: columns start at 0, 3, 6 and 9 and rows at 0, 2 and
    // 4, which leaves the last column and the last row one pixel each.
    pict.setBounds(0, 0, 10, 5);
    auto snap = pict.createComponentSnapshot(pict.getLocalBounds());
    // Tiles start at multiples of the image size, the last ones clipped.
    for (int x : {0, 3, 6, 9})
        for (int y : {0, 2, 4})
            EXPECT_EQ(snap.getPixelAt(x, y), juce::Colours::red) << x << "," << y;
    // Tells repeated tiles from a view simply filled with red.
    EXPECT_NE(snap.getPixelAt(1, 0), juce::Colours::red);
}
