#pragma once
// A switch cell of the flag tables: an image toggle button that shows an "on" or an "off"
// picture and, when clicked, hands (row, column, new state) to its table model. The table
// re-uses one cell for other rows; the model sets its row and shown state at every refresh.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class XImage;

class ListBoxButtonComponent : public juce::Component
{
public:
    using Handler = std::function<void(int row, int column, bool newState)>;

    ListBoxButtonComponent(const char* onImage, const char* offImage, int column, Handler handler);

    void SetRow(int newRow) { row = newRow; }
    int Row() const { return row; }
    int Column() const { return column; }
    void SetState(bool on);
    bool State() const { return state; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    XImage* onPicture;
    XImage* offPicture;
    int column;
    int row = 0;
    bool state = false;
    bool pressed = false;
    Handler handler;
};
