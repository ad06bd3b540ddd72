#pragma once
// Ids of the contact closure window's own parameters (group "ContactClosure", never saved or
// sent): the state of each of the eight contact-closure inputs.

#include <cstdint>

namespace qx::ContactWindowId {
inline constexpr int32_t kContactCount = 8;
/** ContactState1 ... ContactState8: 1 while the contact is open. */
inline constexpr int32_t ContactState1 = 0;
inline constexpr int32_t ContactState(int32_t contact) { return ContactState1 + contact; }
} // namespace qx::ContactWindowId
