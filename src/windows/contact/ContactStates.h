#pragma once
// The eight contact-closure inputs as the window shows them: one two-state parameter per contact
// ("OPEN" while 1, "CLOSED" while 0) that follows the unit's "ContactsValue" bit field.

#include "runtime/XHandler.h"

#include <memory>

class XParam;
class XParamGroup;

class ContactStates : public XHandler
{
public:
    /** Builds the group and watches "QX1_ZEBL\ContactsValue" (not notified at once). */
    ContactStates();
    ~ContactStates() override;

    /** State parameter of contact 0 ... 7, or null. */
    XParam* State(int32_t contact) const;
    /** Sets every state from the bits of mask (bit i = contact i + 1), notifying each change. */
    void Apply(uint32_t mask);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    std::unique_ptr<XParamGroup> group;
    XParam* contacts = nullptr;
};
