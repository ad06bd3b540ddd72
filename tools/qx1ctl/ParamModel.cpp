/*
 * Holds the parameter tree and the preset document laid over its groups, and gives the commands
 * access by path, by preset id or as a list. Loading changes the parameters in place, so pointers
 * from find stay usable and show the new values. ParamEntry objects are copies, which lets callers
 * compare the state before and after a load or a read from the unit.
 */
#include "ParamModel.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qx::ctl {

ParamModel::ParamModel() : document_(std::make_unique<XParamDoc>()), tree_(std::make_unique<qx::ParamTree>())
{
    // The editor's order: the document lists the inputs, the outputs and then the preset header.
    for (XParamGroup* group : tree_->DocumentGroups())
        document_->AddGroup(group);
}

// Left alone, members are destroyed in reverse order of declaration, which would free tree_ first;
// hence the explicit resets.
ParamModel::~ParamModel()
{
    // The document watches the groups' parameters: it goes first.
    document_.reset();
    tree_.reset();
}

void ParamModel::reset() { document_->Reset(); }

// Does not reset the model itself; a caller reading several files calls reset in between, as
// readFile does.
void ParamModel::load(const XString& path)
{
    std::error_code ec;
    const std::filesystem::path p(path);
    if (!std::filesystem::exists(p, ec))
        throw CommandError("no such file: " + path);
    if (!std::filesystem::is_regular_file(p, ec))
        throw CommandError("not a file: " + path);
    if (document_->Open(path) != X_OK)
        throw CommandError("not a preset file (malformed or not a \"Qorvex\" document): " + path);
}

void ParamModel::save(const XString& path)
{
    if (document_->WriteFile(path) != X_OK)
        throw CommandError("cannot write " + path);
}

ParamEntry ParamModel::entryOf(XParam& param)
{
    ParamEntry e;
    e.path = param.GetPath();
    if (e.path.empty())
        e.path = param.Name();
    e.isText = param.GetType() == PT_TEXT;
    // A StringParam is asked for its plain text, any other parameter for its formatted value.
    if (auto* s = dynamic_cast<StringParam*>(&param))
        e.text = s->GetText();
    else
        e.text = param.GetValueText();
    e.value = param.GetValue();
    return e;
}

XList<ParamEntry> ParamModel::snapshot()
{
    XList<ParamEntry> out;
    for (XParamGroup* group : document_->GetGroups())
        for (const ParamRec& rec : group->GetEntries())
        {
            XParam* p = rec.param;
            // Leaves out entries without a parameter or descriptor, and transient parameters.
            if (p == nullptr || p->GetDescriptor() == nullptr || (p->GetFlags() & PF_TRANSIENT) != 0)
                continue;
            out.push_back(entryOf(*p));
        }
    return out;
}

XParam* ParamModel::find(const XString& path) const
{
    XString key = path;
    // "Output3/outputGain" is looked up as "Output3\outputGain"; the error message keeps the
    // spelling that was typed.
    std::replace(key.begin(), key.end(), '/', '\\');
    // The path is data, never a format.
    XParam* p = key.empty() ? nullptr : ::FindParam("%s", key.c_str());
    if (p == nullptr)
        throw CommandError("no parameter " + path);
    return p;
}

XParam& ParamModel::preset(int32_t id) const
{
    XParam* p = tree_->Globals().Preset().FindParam(id);
    if (p == nullptr)
        throw CommandError("no preset parameter " + std::to_string(id));
    return *p;
}

bool SameValue(const ParamEntry& a, const ParamEntry& b)
{
    if (a.isText || b.isText)
        return a.text == b.text;
    // Files keep nine significant digits; the unit keeps 32-bit floats.
    const double scale = std::max({1.0, std::abs(a.value), std::abs(b.value)});
    return std::abs(a.value - b.value) <= 1e-6 * scale;
}

} // namespace qx::ctl
