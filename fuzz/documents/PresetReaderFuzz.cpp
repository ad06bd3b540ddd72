// Feeds arbitrary bytes to the preset file reader (and the preferences text reader) with the
// application's real parameter groups behind it.

#include "PresetReaderFuzz.h"

#include "documents/PrefText.h"
#include "documents/XParamDoc.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

namespace {
struct World
{
    World()
    {
        globals = std::make_unique<qx::GlobalParamGroups>();
        groups.push_back(std::make_unique<ChannelInput>("InputA"));
        groups.push_back(std::make_unique<ChannelInput>("InputB"));
        for (int i = 1; i <= 6; ++i)
            groups.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
        XParam* ab = FindParam("QX1\\ToolbarAB");
        for (auto& g : groups)
        {
            static_cast<XABGroup*>(g.get())->SetABSelector(ab);
            doc.AddGroup(g.get());
        }
        doc.AddGroup(&globals->Preset());
    }

    std::unique_ptr<qx::GlobalParamGroups> globals;
    std::vector<std::unique_ptr<XParamGroup>> groups;
    XParamDoc doc;
};
} // namespace

int FuzzPresetReader(const uint8_t* data, size_t size)
{
    // Built once and kept: the application's groups live for the whole run as well.
    static World* world = new World;
    world->doc.ApplyXml(reinterpret_cast<const char*>(data), size);
    qx::ParsePrefText(XString(reinterpret_cast<const char*>(data), size));
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPresetReader(data, size); }
#endif
