#pragma once
// Picture views: XPict draws one of its images; TiledPict repeats its first image
// over the whole view.

#include "gui/XView.h"

class XImage;

class XPict : public XView
{
public:
    explicit XPict(const XString& name = XString());
    XPict(const XString& name, XImage* image);

    /** "imagename" (every element) and "imageDesc" images, after the view's items. A picture
        without a frame takes its first image's size. */
    XStatus Configure(const XMessage& message) override;

    void AddImage(XImage* image);
    void SetImage(XImage* image);
    void ClearImages()
    {
        images.clear();
        repaint();
    }
    int32_t CountImages() const { return static_cast<int32_t>(images.size()); }
    XImage* ImageAt(int32_t index) const;
    void SetImageIndex(int32_t index);
    int32_t ImageIndex() const { return current; }

    void paint(juce::Graphics& g) override;

protected:
    XList<XImage*> images;
    int32_t current = 0;
};

class TiledPict : public XPict
{
public:
    using XPict::XPict;
    void paint(juce::Graphics& g) override;
};
