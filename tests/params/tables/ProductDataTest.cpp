// Product data of our own: the amplifier rows and the factory presets' channel names.

#include "params/tables/AmplifierTable.h"
#include "params/tables/FactoryPresetNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(AmplifierTable, ShapeAndLookups)
{
    std::set<std::string> names;
    for (int i = 0; i < 32; ++i)
    {
        const qx::AmplifierRow* row = qx::AmplifierAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_GT(std::strlen(row->name), 0u) << i;
        EXPECT_LE(std::strlen(row->name), 15u) << i;
        EXPECT_TRUE(names.insert(row->name).second) << "duplicate " << row->name;
        // The threshold range is 30 dB wide; a move between two rows must fit in it.
        EXPECT_LE(std::abs(row->offset), 3000) << row->name;
    }
    EXPECT_STREQ(qx::AmplifierAt(32)->name, "");
    EXPECT_EQ(qx::AmplifierAt(33), nullptr);
    EXPECT_EQ(qx::AmplifierAt(-1), nullptr);
    EXPECT_STREQ(qx::AmplifierName(-1), "---");
    EXPECT_EQ(qx::AmplifierOffset(-1), 0);
    EXPECT_EQ(qx::AmplifierOffset(40), 0);
    // Rows named by their level in dBu carry exactly that offset.
    for (int i = 0; i < 32; ++i)
    {
        const char* name = qx::AmplifierName(i);
        const char* plus = std::strchr(name, '+');
        if (plus != nullptr)
        {
            EXPECT_EQ(qx::AmplifierOffset(i), std::atoi(plus + 1) * 100) << name;
        }
    }
}

TEST(FactoryPresets, SixtyPresetsWithLabelsThatFitTheirConfiguration)
{
    std::set<std::string> names;
    for (int i = 0; i < qx::kFactoryPresetCount; ++i)
    {
        const qx::FactoryPresetInfo& preset = qx::FactoryPresetAt(i);
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        EXPECT_LE(std::strlen(preset.name), 16u);
        ASSERT_GE(preset.config, 0);
        ASSERT_LE(preset.config, 6);
        for (int o = 0; o < 6; ++o)
            EXPECT_GT(std::strlen(preset.labels[o]), 0u) << preset.name << " output " << o + 1;

        // Stereo layouts: outputs 1-3 carry the left side, 4-6 the right side.
        auto endsWith = [](const char* text, char side) {
            const size_t n = std::strlen(text);
            return n >= 2 && text[n - 2] == ' ' && text[n - 1] == side;
        };
        if (preset.config == 0 || preset.config == 1)
            for (int o = 0; o < 3; ++o)
            {
                EXPECT_TRUE(endsWith(preset.labels[o], 'L')) << preset.name << " " << preset.labels[o];
                EXPECT_TRUE(endsWith(preset.labels[o + 3], 'R')) << preset.name << " " << preset.labels[o + 3];
            }
        // Mono sub on both inputs in the mixed layouts.
        if (preset.config == 5 || preset.config == 6)
        {
            EXPECT_STREQ(preset.labels[0], "Sub Mono") << preset.name;
        }
    }
    EXPECT_EQ(qx::FindFactoryPreset(20), nullptr);
    EXPECT_EQ(qx::FindFactoryPreset(81), nullptr);
    EXPECT_EQ(qx::FindFactoryPreset(21), &qx::FactoryPresetAt(0));
    EXPECT_STREQ(qx::FactoryChannelName(80, 6), qx::FactoryPresetAt(59).labels[5]);
    EXPECT_EQ(qx::FactoryChannelName(80, 7), nullptr);
    EXPECT_EQ(qx::FactoryChannelName(5, 1), nullptr);
}
