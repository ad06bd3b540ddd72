// The group state messages: "version" and the "serialMem" byte stream, or "param" sub-messages.

#include "params/XParamGroup.h"

#include "runtime/XMessage.h"

#include <cstring>

namespace {
// Appends to a list owned by the caller, which must outlive the writer. Its layout must stay in
// step with StreamReader.
class StreamWriter
{
public:
    explicit StreamWriter(XList<uint8_t>& out) : out_(out) {}

    void Bytes(const void* data, size_t size)
    {
        // An empty block may come with a null pointer, which memcpy must not be given.
        if (size == 0)
            return;
        const size_t at = out_.size();
        // The target address is taken after the resize, as growing the list may move its storage.
        out_.resize(at + size);
        std::memcpy(out_.data() + at, data, size);
    }
    void U8(uint8_t v) { out_.push_back(v); }
    // Written lowest byte first by shifts, so the stream is the same on every machine: 258 becomes
    // 2, 1, 0, 0.
    void I32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        Bytes(b, 4);
    }
    void F32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        I32(int32_t(u));
    }
    // A 16-bit length, lowest byte first, then the bytes without a terminator: "Pan" takes 5
    // bytes, starting 3, 0. Text beyond 65535 bytes is cut so that the length still matches what
    // follows.
    void Str(const char* text)
    {
        size_t length = std::strlen(text);
        if (length > 0xFFFF)
            length = 0xFFFF;
        U8(uint8_t(length));
        U8(uint8_t(length >> 8));
        Bytes(text, length);
    }

private:
    XList<uint8_t>& out_;
};

// Reads from memory it doesn't own. The position never passes the size, so the remaining count
// size_ - pos can't wrap, and a failed read leaves the position where it was.
class StreamReader
{
public:
    StreamReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return pos >= size_; }
    bool U8(uint8_t* v)
    {
        if (size_ - pos < 1)
            return false;
        *v = data_[pos++];
        return true;
    }
    bool I32(int32_t* v)
    {
        if (size_ - pos < 4)
            return false;
        const uint8_t* p = data_ + pos;
        *v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        pos += 4;
        return true;
    }
    bool F32(float* v)
    {
        int32_t u;
        if (!I32(&u))
            return false;
        std::memcpy(v, &u, 4);
        return true;
    }
    bool Str(XString* text)
    {
        if (size_ - pos < 2)
            return false;
        const size_t length = size_t(data_[pos]) | size_t(data_[pos + 1]) << 8;
        // Compared by subtraction, which the test above keeps from going below zero. A length of
        // 10 with 6 bytes left after it fails here.
        if (size_ - pos - 2 < length)
            return false;
        text->assign(reinterpret_cast<const char*>(data_ + pos + 2), length);
        pos += 2 + length;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos = 0;
};

bool WantsState(uint32_t flags) { return (flags & (PSF_WITH_RANGE | PSF_VALUES)) != 0; }

XString StoredText(XParam* param)
{
    if (auto* text = dynamic_cast<StringParam*>(param->Resolve()))
        return text->GetText();
    return param->GetValueText();
}
// Record layout: a tag byte, the name (tag 1) or the id (tag 0), the flags, an optional name and
// range, then the value. A numeric record by id without range takes 1 + 4 + 4 + 4 = 13 bytes.
// ReadStateBytes must follow any change made here.
void WriteRecord(StreamWriter& out, XParam* param, int32_t id, uint32_t flags)
{
    if (id == -1)
    {
        out.U8(1);
        out.Str(param->Name().c_str());
    }
    else
    {
        out.U8(0);
        out.I32(id);
    }
    out.I32(int32_t(flags));
    if (flags & PSF_WITH_RANGE)
    {
        out.Str(param->Name().c_str());
        out.F32(float(param->GetMin()));
        out.F32(float(param->GetMax()));
    }
    switch (param->GetValueKind())
    {
    case PVK_TEXT: out.Str(StoredText(param).c_str()); break;
    // A time parameter writes no value, and the reader consumes none for it.
    case PVK_TIME: break;
    default: out.F32(float(param->GetValue())); break;
    }
}

bool IsTransient(XParam* param) { return (param->GetFlags() & PF_TRANSIENT) != 0; }

} // namespace

// A null ids writes every entry; otherwise ids must end with -1, as no length is passed.
XList<uint8_t> XParamGroup::WriteStateBytes(uint32_t flags, const int32_t* ids)
{
    XList<uint8_t> bytes;
    StreamWriter out(bytes);
    out.I32(0); // the record count is patched in place at the end
    int32_t count = 0;
    auto write = [&](XParam* param, int32_t id) {
        // Skipped parameters are not counted, so the patched count equals the records actually
        // written.
        if (!param || IsTransient(param))
            return;
        WriteRecord(out, param, id, flags);
        ++count;
    };
    if (ids)
    {
        for (const int32_t* id = ids; *id != -1; ++id)
            write(FindParam(*id), *id);
    }
    else
    {
        for (const ParamRec& rec : entries)
            write(rec.param, rec.id);
    }
    const uint32_t u = uint32_t(count);
    bytes[0] = uint8_t(u);
    bytes[1] = uint8_t(u >> 8);
    bytes[2] = uint8_t(u >> 16);
    bytes[3] = uint8_t(u >> 24);
    return bytes;
}

// Records are applied as they are read, so a failure halfway leaves the earlier parameters
// changed.
XStatus XParamGroup::ReadStateBytes(const uint8_t* data, size_t size)
{
    if (!data)
        return X_FAILURE;
    StreamReader in(data, size);
    int32_t count = 0;
    if (!in.I32(&count))
        return X_FAILURE;
    // Data that ends between two records ends the read with success even if the count promised
    // more; an end inside a record fails. A negative count reads nothing.
    for (int32_t k = 0; k < count && !in.AtEnd(); ++k)
    {
        uint8_t named = 0;
        if (!in.U8(&named))
            return X_FAILURE;
        XParam* param = nullptr;
        if (named == 1)
        {
            XString name;
            if (!in.Str(&name))
                return X_FAILURE;
            param = FindParamByName(name.c_str());
        }
        else
        {
            int32_t id = 0;
            if (!in.I32(&id))
                return X_FAILURE;
            param = FindParam(id);
        }
        // An unknown or transient record has no known length: nothing after it can be read.
        if (!param || IsTransient(param))
            return X_FAILURE;
        int32_t recordFlags = 0;
        if (!in.I32(&recordFlags))
            return X_FAILURE;
        if (uint32_t(recordFlags) & PSF_WITH_RANGE)
        {
            // The range is read only to move past it; the parameter keeps its own limits.
            XString ignoredName;
            float ignoredMin = 0, ignoredMax = 0;
            if (!in.Str(&ignoredName) || !in.F32(&ignoredMin) || !in.F32(&ignoredMax))
                return X_FAILURE;
        }
        // The live parameter's kind decides how many bytes are taken, not the stream, so a
        // parameter that changed kind since writing would shift all later records.
        switch (param->GetValueKind())
        {
        case PVK_TEXT:
        {
            XString text;
            if (!in.Str(&text))
                return X_FAILURE;
            param->SetText(text.c_str(), true);
            break;
        }
        case PVK_TIME: break;
        default:
        {
            float value = 0;
            if (!in.F32(&value))
                return X_FAILURE;
            // The raw path restores state without asking the edit hooks, but watchers are told.
            param->SetValueRaw(value, true);
            break;
        }
        }
    }
    return X_OK;
}

XStatus XParamGroup::WriteState(XMessage* message, uint32_t flags, const int32_t* ids)
{
    if (!message)
        return X_FAILURE;
    // With neither flag set the message stays untouched and the call still succeeds.
    if (!WantsState(flags))
        return X_OK;
    const XList<uint8_t> bytes = WriteStateBytes(flags, ids);
    message->AddInt32("version", 0);
    return message->AddRaw("serialMem", bytes.data(), int32_t(bytes.size()));
}

XStatus XParamGroup::WriteAllState(XMessage* message, uint32_t flags) { return WriteState(message, flags, nullptr); }

XStatus XParamGroup::ReadState(const XMessage* message, uint32_t flags)
{
    if (!message)
        return X_FAILURE;
    if (!WantsState(flags))
        return X_OK;
    const void* data = nullptr;
    int32_t size = 0;
    // The byte stream takes precedence: when present, its result is returned and "param" messages
    // are not looked at.
    if (message->FindData("serialMem", X_RAW_TYPE, 0, &data, &size) == X_OK)
        return ReadStateBytes(static_cast<const uint8_t*>(data), size_t(size));

    for (int32_t i = 0;; ++i)
    {
        XMessage record;
        if (message->FindMessage("param", i, &record) != X_OK)
            break;
        XParam* param = nullptr;
        int32_t id = 0;
        // An id wins over a path. When the id is unknown, the path is not tried.
        if (record.FindInt32("pid", 0, &id) == X_OK)
            param = FindParam(id);
        else if (record.HasItem("path"))
            param = FindParamByName(record.FindString("path").c_str());
        // Unlike in the byte stream, a bad record can be skipped, since each sub-message has its
        // own bounds.
        if (!param || IsTransient(param))
            continue;
        if (record.ItemType("value") == X_STRING_TYPE)
        {
            param->SetText(record.FindString("value").c_str(), true);
        }
        else
        {
            double value = 0.0;
            float single = 0.0f;
            int32_t whole = 0;
            // The numeric types are tried in turn, double, float, then integer; a record without a
            // value of these types changes nothing.
            if (record.FindDouble("value", 0, &value) == X_OK)
                param->SetValueRaw(value, true);
            else if (record.FindFloat("value", 0, &single) == X_OK)
                param->SetValueRaw(single, true);
            else if (record.FindInt32("value", 0, &whole) == X_OK)
                param->SetValueRaw(whole, true);
        }
    }
    return X_OK;
}
