#pragma once
// The "Contact Closure" window: the contact-closure inputs and the remote port.

#include "windows/base/SubWindow.h"

class ContactClosureWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Contact Closure";
    ContactClosureWindow();
};
