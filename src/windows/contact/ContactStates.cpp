/*
 * Splits one numeric bit field into eight two-state parameters. A change of the watched field
 * reaches ParamChanged, which turns the value into a mask, and Apply writes each bit to its state
 * parameter. Nothing here flows back from the states to the field.
 */
#include "windows/contact/ContactStates.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/contact/ContactIds.h"

#include <cmath>

namespace {
const char* StateText(XParam*, double value, ParamUserWord) { return value != 0.0 ? "OPEN" : "CLOSED"; }

const ParamHooks kStateHooks{StateText};

const ParamDesc kContactTable[] = {
    {qx::ContactWindowId::ContactState1, "ContactState[8]", PT_SWITCH, 0, 1, 0, 2, PF_TRANSIENT, &kStateHooks},
    {},
};
} // namespace

ContactStates::ContactStates() : XHandler("ContactStates"), group(std::make_unique<XParamGroup>("ContactClosure"))
{
    group->AddParams(kContactTable, "ContactClosure");
    // If the field is not found, nothing is watched and the states change only when Apply is
    // called from elsewhere.
    contacts = qx::FindAppParam(qx::AppId::ContactsValue);
    if (contacts != nullptr)
        contacts->AddWatcher(this, 0, false);
}

ContactStates::~ContactStates()
{
    // The unit's group may be gone first during shutdown; this finds only live subscriptions.
    XParam::RemoveWatcherEverywhere(this);
}

XParam* ContactStates::State(int32_t contact) const
{
    return contact >= 0 && contact < qx::ContactWindowId::kContactCount
               ? group->FindParam(qx::ContactWindowId::ContactState(contact))
               : nullptr;
}

void ContactStates::Apply(uint32_t mask)
{
    for (int32_t i = 0; i < qx::ContactWindowId::kContactCount; ++i)
        if (XParam* state = State(i))
            state->SetValueRaw((mask >> i) & 1u ? 1.0 : 0.0, true);
}

void ContactStates::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    (void)key;
    if (param == nullptr || param != contacts)
        return;
    // Dropping the pointer makes the identity test above turn away later notifications.
    if (code == PN_DESTROYED)
        contacts = nullptr;
    else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
    {
        const double v = param->GetValue();
        // The limit keeps the rounded value within 32 bits, and negative values or NaN give 0. A
        // value of 5 sets contacts 0 and 2 to 1 and the other six to 0.
        Apply(v > 0.0 ? uint32_t(std::llround(std::min(v, 4294967295.0))) : 0u);
    }
}
