#pragma once
// Keeps the preset header's texts and the numbers that carry them to the unit in step: a text
// edited in the editor is reduced to what the unit can hold and packed into its numbers (which
// the device link then sends); a number that arrives from the unit, a file or a recall is read
// back into its text.

#include "runtime/XHandler.h"

#include <cstdint>
#include <vector>

class XParam;
class XParamGroup;

namespace qx {

struct PackedTextField;

class PresetTextFollower : public XHandler
{
public:
    /** Watches the texts and numbers of the preset group (not notified at once). */
    explicit PresetTextFollower(XParamGroup& preset);
    ~PresetTextFollower() override;

    /** Runs on the thread that changed the parameter unless the follower is given a looper:
        the application adds it to its own, so that the texts are only ever set there. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

    /** A text into its numbers (the text itself is set to the form the unit holds). */
    void StoreText(const PackedTextField& field);
    /** The numbers into their text. */
    void ReadText(const PackedTextField& field);

private:
    XParamGroup& preset_;
    std::vector<XParam*> watched;
    // Set while this follower writes, so that its own writes do not run the other direction.
    bool writing_ = false;
};

} // namespace qx
