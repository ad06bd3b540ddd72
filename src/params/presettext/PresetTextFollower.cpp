/*
 * One handler serves both directions, and the key given with each subscription tells which: a
 * changed text goes to StoreText, a changed number to ReadText. Both raise writing_ while they
 * write, and ParamChanged ignores what arrives meanwhile. Both also compare before writing, so a
 * text and numbers that already match are left untouched.
 */
#include "params/presettext/PresetTextFollower.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/presettext/PackedText.h"

#include <cmath>

namespace qx {
namespace {
constexpr int32_t kTextKey = 1;
constexpr int32_t kWordKey = 2;

// The destructor clears the flag on every way out of the block. It does not restore an earlier
// value, so scopes on the same flag must not be nested.
class WritingScope
{
public:
    explicit WritingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~WritingScope() { flag_ = false; }

private:
    bool& flag_;
};

uint32_t WordValue(XParam* p)
{
    const double v = p->GetValue();
    // Zero, negative, NaN and too large values all become 0, which UnpackText reads as four
    // blanks.
    return v > 0.0 && v <= 4294967295.0 ? uint32_t(std::llround(v)) : 0u;
}
} // namespace

PresetTextFollower::PresetTextFollower(XParamGroup& preset) : XHandler("PresetTextFollower"), preset_(preset)
{
    for (const PackedTextField& f : kPackedTextFields)
    {
        if (XParam* text = preset_.FindParam(f.textId))
        {
            text->AddWatcher(this, kTextKey, false);
            watched.push_back(text);
        }
        // Numbers are watched one by one, so a name arriving in several steps can briefly mix old
        // and new characters.
        for (int32_t i = 0; i < f.wordCount; ++i)
            if (XParam* word = preset_.FindParam(f.firstWordId + i))
            {
                word->AddWatcher(this, kWordKey, false);
                watched.push_back(word);
            }
    }
}

PresetTextFollower::~PresetTextFollower()
{
    // The group may already be gone during shutdown; this finds only live subscriptions.
    XParam::RemoveWatcherEverywhere(this);
}

void PresetTextFollower::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (writing_ || param == nullptr || (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED))
        return;
    const int32_t id = param->GetId();
    if (key == kTextKey)
    {
        if (const PackedTextField* f = FindPackedTextByText(id))
            StoreText(*f);
    }
    else if (key == kWordKey)
    {
        if (const PackedTextField* f = FindPackedTextByWord(id))
            ReadText(*f);
    }
}

void PresetTextFollower::StoreText(const PackedTextField& field)
{
    XParam* text = preset_.FindParam(field.textId);
    if (text == nullptr)
        return;
    WritingScope writing(writing_);
    const XString current = text->GetValueText();
    const XString held = UnitText(current, field.length);
    if (held != current)
        text->SetText(held.c_str(), true);
    const std::vector<uint32_t> words = PackText(held, field.length, field.wordCount);
    // Only numbers that differ are written: changing the first letter of a name touches one
    // number, not five.
    for (int32_t i = 0; i < field.wordCount; ++i)
        if (XParam* word = preset_.FindParam(field.firstWordId + i);
            word != nullptr && WordValue(word) != words[size_t(i)])
            word->SetValue(double(words[size_t(i)]), true);
}

void PresetTextFollower::ReadText(const PackedTextField& field)
{
    XParam* text = preset_.FindParam(field.textId);
    if (text == nullptr)
        return;
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < field.wordCount; ++i)
    {
        XParam* word = preset_.FindParam(field.firstWordId + i);
        // A missing number counts as four blanks, which keeps the characters after it in their
        // places.
        words.push_back(word != nullptr ? WordValue(word) : 0x20202020u);
    }
    const XString read = UnpackText(words, field.length);
    if (read == text->GetValueText())
        return;
    WritingScope writing(writing_);
    text->SetText(read.c_str(), true);
}

} // namespace qx
