// A group's "param" elements in preset files.

#include "params/XParamGroup.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>

namespace {
// Nine significant digits are enough to restore any single-precision value exactly.
juce::String Decimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return juce::String(text);
}

// Drops the fraction toward zero, so 3.9 gives "3" and -3.9 gives "-3". NaN becomes 0 and huge
// values are limited to keep the cast defined.
juce::String Integer(double value)
{
    if (std::isnan(value))
        value = 0.0;
    value = std::trunc(value);
    if (value > 9.0e18)
        value = 9.0e18;
    if (value < -9.0e18)
        value = -9.0e18;
    return juce::String(static_cast<juce::int64>(value));
}
} // namespace

// Adds one child per saved parameter and leaves existing children of the element alone. ReadXml
// finds parameters by "pid" alone, so ids must stay stable between writing and reading; it doesn't
// use the name, min and max.
XStatus XParamGroup::WriteXml(juce::XmlElement& element)
{
    for (const ParamRec& rec : entries)
    {
        XParam* param = rec.param;
        const ParamDesc* desc = param->GetDescriptor();
        if (!desc || (param->GetFlags() & PF_TRANSIENT))
            continue;
        auto* child = element.createNewChildElement("param");
        child->setAttribute("name", juce::String(desc->name));
        child->setAttribute("pid", juce::String(rec.id));
        const int32_t type = param->GetType();
        if (type == PT_TEXT)
        {
            const auto* text = dynamic_cast<StringParam*>(param);
            // A StringParam supplies its text directly; another class reporting the text type
            // falls back to its value text.
            child->setAttribute("valstr", juce::String(text ? text->GetText().c_str() : param->GetValueText()));
        }
        else if (type == PT_INTEGER || type == PT_SWITCH)
        {
            child->setAttribute("val", Integer(param->GetValue()));
            child->setAttribute("min", Integer(desc->min));
            child->setAttribute("max", Integer(desc->max));
        }
        else
        {
            child->setAttribute("val", Decimal(param->GetValue()));
            child->setAttribute("min", Decimal(desc->min));
            child->setAttribute("max", Decimal(desc->max));
        }
    }
    return X_OK;
}

// Parameters without an element keep their values, and unknown ids are passed over, so a preset
// may cover just part of a group.
XStatus XParamGroup::ReadXml(const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
    {
        if (!child->hasTagName("param"))
            continue;
        // A missing "pid" reads as 0 and therefore addresses the parameter with id 0, if there is
        // one.
        XParam* param = FindParam(child->getIntAttribute("pid", 0));
        if (!param || (param->GetFlags() & PF_TRANSIENT))
            continue;
        const int32_t type = param->GetType();
        if (type == PT_TEXT)
        {
            param->SetText(child->getStringAttribute("valstr").toRawUTF8(), true);
            continue;
        }
        // Parsed by the same type split that WriteXml uses. A missing "val" sets 0, which the
        // store then limits to the range.
        const double value = (type == PT_INTEGER || type == PT_SWITCH) ? double(child->getIntAttribute("val", 0))
                                                                       : child->getDoubleAttribute("val", 0.0);
        param->SetValueRaw(value, true);
    }
    return X_OK;
}
