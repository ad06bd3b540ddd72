#pragma once
// The editor's parameter tree for one qx1ctl run: both inputs, six outputs, their compare
// copies, the global groups, the regions and the preset document over them. Parameters are registered
// process-wide, so a run has exactly one model.

#include "Cli.h"

#include "documents/XParamDoc.h"
#include "params/ParamTree.h"

#include <memory>

class XParam;

namespace qx::ctl {

/** One parameter of a preset as shown to the user. */
struct ParamEntry
{
    XString path; // "Output3\outputGain"
    double value = 0;
    XString text; // the parameter's own value text
    bool isText = false;
};

class ParamModel
{
public:
    ParamModel();
    ~ParamModel();
    ParamModel(const ParamModel&) = delete;
    ParamModel& operator=(const ParamModel&) = delete;

    XParamDoc& document() { return *document_; }

    /** Every parameter back to its default. */
    void reset();
    /** Reads a preset file; CommandError for a missing or malformed file. */
    void load(const XString& path);
    /** Writes the current setting as a preset file; CommandError when it cannot be written. */
    void save(const XString& path);

    /** Every parameter a preset file holds, in file order. */
    XList<ParamEntry> snapshot();

    /** The parameter at a path ("Output3\outputGain"; '/' may stand for '\'); CommandError when
        there is none. */
    XParam* find(const XString& path) const;
    /** Parameter id (qx::PresetId::...) of the preset header. */
    XParam& preset(int32_t id) const;
    static ParamEntry entryOf(XParam& param);

private:
    std::unique_ptr<XParamDoc> document_;
    std::unique_ptr<qx::ParamTree> tree_;
};

/** Two values a preset file could hold for the same parameter count as equal. */
bool SameValue(const ParamEntry& a, const ParamEntry& b);

} // namespace qx::ctl
