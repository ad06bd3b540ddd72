#pragma once
// The "Configuration" window: the preset's program details, the loudspeaker configuration and
// edit mode, the input source, each output's routing, name and colour, and the config lights.
//
// From start-up it keeps the preset header's texts and their numbers in step and follows the
// configuration with its lights; the controls are built on the first showing.

#include "windows/base/SubWindow.h"

#include <memory>

class ConfigLights;
class ConfigLightsPanel;
class ConfigurationPanel;
class DestinationPanel;
class ProgramPanel;
class RoutingPanel;
class XText;

namespace qx {
class PresetTextFollower;
}

class ConfigWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Configuration";
    ConfigWindow();
    ~ConfigWindow() override;

    ConfigLights& Lights() const { return *lights; }
    ProgramPanel* Program() const { return program; }
    ConfigurationPanel* Configuration() const { return configuration; }
    RoutingPanel* Routing() const { return routing; }
    DestinationPanel* Destination() const { return destination; }
    ConfigLightsPanel* LightsPanel() const { return lightsPanel; }
    XText* CompareModeText() const { return compareMode; }

    /** Entering Standard-Edit from this window overwrites the linked channels. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    std::unique_ptr<qx::PresetTextFollower> texts;
    std::unique_ptr<ConfigLights> lights;
    XParam* editMode = nullptr;
    ProgramPanel* program = nullptr;
    ConfigurationPanel* configuration = nullptr;
    RoutingPanel* routing = nullptr;
    DestinationPanel* destination = nullptr;
    ConfigLightsPanel* lightsPanel = nullptr;
    XText* compareMode = nullptr;
};
