#include "FactoryPresets.h"

#include "params/tables/FactoryPresetNames.h"

#include <algorithm>

namespace qx::sim {
namespace {

// One output's role in a configuration: input source (0 A, 1 B, 2 A+B) and its pass band
// (0 = open on that side).
struct Way
{
    int source;
    float hipass;
    float lopass;
};

// Layouts per configuration, outputs 1 ... 6.
const Way kLayouts[7][6] = {
    // 0: 2-way stereo + full-range fill
    {{0, 45, 1800}, {0, 1800, 0}, {0, 80, 0}, {1, 45, 1800}, {1, 1800, 0}, {1, 80, 0}},
    // 1: 3-way stereo
    {{0, 30, 100}, {0, 100, 1500}, {0, 1500, 0}, {1, 30, 100}, {1, 100, 1500}, {1, 1500, 0}},
    // 2: 4-way mono + full range
    {{0, 30, 90}, {0, 90, 400}, {0, 400, 2500}, {0, 2500, 0}, {1, 80, 0}, {1, 80, 0}},
    // 3: 5-way mono + full range
    {{0, 30, 80}, {0, 80, 250}, {0, 250, 1000}, {0, 1000, 4000}, {0, 4000, 0}, {1, 80, 0}},
    // 4: free, every output full range
    {{0, 40, 0}, {1, 40, 0}, {0, 40, 0}, {1, 40, 0}, {0, 40, 0}, {1, 40, 0}},
    // 5: 3-way stereo with a mono sub and a full-range output
    {{2, 30, 100}, {0, 100, 1500}, {0, 1500, 0}, {2, 80, 0}, {1, 100, 1500}, {1, 1500, 0}},
    // 6: 4-way with mono sub and mono low
    {{2, 30, 90}, {2, 90, 300}, {0, 300, 2500}, {0, 2500, 0}, {1, 300, 2500}, {1, 2500, 0}},
};

} // namespace

ValueSet configurationValues(int config, int variant)
{
    ValueSet v = ValueSet::defaults();
    config = std::clamp(config, 0, 6);
    v.setValue(wire::CurrentConfig, config);
    const float shift = 1.0f + 0.05f * float(variant % 5);
    for (int c = 0; c < 6; ++c)
    {
        const Way& way = kLayouts[config][c];
        v.setValue(wire::output(c, out::Source), way.source);
        v.setValue(wire::output(c, out::HipassFreq), std::min(20000.0f, way.hipass * shift));
        v.setValue(wire::output(c, out::HipassTypeQ), 16); // Butter 24 dB
        v.setValue(wire::output(c, out::HipassBypass), 0);
        if (way.lopass > 0)
        {
            v.setValue(wire::output(c, out::LopassFreq), std::min(20000.0f, way.lopass * shift));
            v.setValue(wire::output(c, out::LopassTypeQ), 17); // Linkw 24 dB
            v.setValue(wire::output(c, out::LopassBypass), 0);
        }
        else
        {
            v.setValue(wire::output(c, out::LopassFreq), 20000);
            v.setValue(wire::output(c, out::LopassBypass), 1);
        }
        v.setValue(wire::output(c, out::Gain), way.hipass >= 1000 ? -6.0 : 0.0);
        v.setValue(wire::output(c, out::LimitBypass), 0);
        v.setValue(wire::output(c, out::LimitThreshold), 12 + 0.5 * (variant % 7));
    }
    return v;
}

FactoryPreset makeFactoryPreset(int index)
{
    const FactoryPresetInfo& info = FactoryPresetAt(index);
    FactoryPreset p;
    p.name = info.name;
    p.config = info.config;
    p.values = configurationValues(info.config, index);
    p.values.setPackedName(p.name);
    return p;
}

} // namespace qx::sim
