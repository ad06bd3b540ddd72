/*
 * Checks a registry-like tree of keys and values that is stored in a file. The fixture gives each
 * test its own temporary path, and a second SettingsRegistry on that path plays the next program
 * run, so its values must have come from disk.
 */
#include "platform/SettingsRegistry.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

namespace {
class SettingsRegistryTest : public ::testing::Test
{
protected:
    // Picks an unused name without creating the file, so a registry normally starts with no file;
    // the destructor deletes whatever was written.
    juce::TemporaryFile tmp{".xml"};
    XString file() const { return tmp.getFile().getFullPathName().toStdString(); }
};
} // namespace

TEST_F(SettingsRegistryTest, ValuesSurviveReloadUnderTheSameKeyPath)
{
    {
        SettingsRegistry r(file());
        EXPECT_TRUE(r.writeNumber("SOFTWARE\\Brenvik\\Qorvex Editor\\Prefs", "resFromDisk", 1));
        // Written with the hive in front and read back below without it; both spellings must reach
        // the same key.
        EXPECT_TRUE(r.writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\windows\\Main", "title", "x"));
    }
    SettingsRegistry r(file());
    EXPECT_EQ(r.readNumber("HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\Prefs", "resFromDisk", 0), 1);
    // Key and value names compare without case, like the registry.
    EXPECT_EQ(r.readNumber("software\\brenvik\\qorvex editor\\prefs", "RESFROMDISK", 0), 1);
    EXPECT_EQ(r.readString("SOFTWARE\\Brenvik\\Qorvex Editor\\windows\\Main", "title", ""), "x");
}

TEST_F(SettingsRegistryTest, MissingOrMistypedValuesReadAsTheDefault)
{
    SettingsRegistry r(file());
    r.writeString("SOFTWARE\\A", "n", "text");
    // The value exists but holds text, so the caller's 7 comes back.
    EXPECT_EQ(r.readNumber("SOFTWARE\\A", "n", 7), 7);
    EXPECT_EQ(r.readNumber("SOFTWARE\\A", "missing", -3), -3);
    EXPECT_EQ(r.readString("SOFTWARE\\Nope", "n", "d"), "d");
}

TEST_F(SettingsRegistryTest, HivesAreKeptApartAndPathsWithoutHiveGoToLocalMachine)
{
    SettingsRegistry r(file());
    r.writeNumber("HKEY_CURRENT_USER\\SOFTWARE\\X", "v", 1);
    r.writeNumber("SOFTWARE\\X", "v", 2);
    EXPECT_EQ(r.readNumber("HKEY_CURRENT_USER\\SOFTWARE\\X", "v", 0), 1);
    EXPECT_EQ(r.readNumber("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "v", 0), 2);
    // The hive name is put in capitals, the doubled backslash becomes one and the trailing one
    // goes.
    EXPECT_EQ(SettingsRegistry::normaliseKey("hkey_users\\\\A\\B\\"), "HKEY_USERS\\A\\B");
}

TEST_F(SettingsRegistryTest, GarbageFileLoadsEmptyAndIsReplacedOnWrite)
{
    tmp.getFile().replaceWithText("\x01\x02 not xml <<<");
    SettingsRegistry r(file());
    EXPECT_EQ(r.readNumber("SOFTWARE\\X", "v", 5), 5);
    EXPECT_TRUE(r.writeNumber("SOFTWARE\\X", "v", 6));
    // A new registry reads the 6 while the first is still alive, so the write must have reached
    // the file by itself.
    EXPECT_EQ(SettingsRegistry(file()).readNumber("SOFTWARE\\X", "v", 0), 6);
}

TEST_F(SettingsRegistryTest, CreatedKeyExistsWithoutValues)
{
    SettingsRegistry r(file());
    EXPECT_FALSE(r.keyExists("SOFTWARE\\Halvorn\\Qorvex Editor\\Prefs"));
    r.createKey("SOFTWARE\\Halvorn\\Qorvex Editor\\Prefs");
    // Asking a fresh registry shows that an empty key is saved too.
    EXPECT_TRUE(SettingsRegistry(file()).keyExists("SOFTWARE\\Halvorn\\Qorvex Editor\\Prefs"));
}
