/*
 * Copies blocks of settings from one channel to another through the copy and paste commands and
 * checks which parameters of the target change. A command is made for a slot and a zero-based
 * channel; slots 0 to 5 belong to the six outputs and 6 to 8 to the two inputs. Running a copy
 * fills its slot in a clipboard shared by all commands and empties the other slots, and a paste is
 * enabled only while its own slot is filled. A paste also switches channel linking, so several
 * tests set or read that parameter around it.
 */
#include "../linking/LinkingFixture.h"

#include "params/clipboard/CopyPasteCmd.h"
#include "params/linking/Configuration.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

namespace qxtest {
namespace {

// One block to try. The mask is compared with parameter flags to tell which parameters belong to
// the block, and from and to are zero-based, so 0 is Output1 or the first input.
struct BlockCase
{
    int slot;
    const char* copyName;
    const char* pasteLabel;
    uint32_t mask;
    bool input;
    int from;
    int to;
};

class BlockPaste : public LinkingTree, public ::testing::WithParamInterface<BlockCase>
{
protected:
    XParamGroup& Channel(bool input, int i)
    {
        // The cast gives both branches of the conditional one common type, which the different
        // input and output classes would not have by themselves.
        return input ? static_cast<XParamGroup&>(*inputs[size_t(i)]) : *outputs[size_t(i)];
    }
};

TEST_P(BlockPaste, OnlyTheBlockReachesTheTarget)
{
    const BlockCase& c = GetParam();
    XParamGroup& source = Channel(c.input, c.from);
    XParamGroup& target = Channel(c.input, c.to);
    // Source and target are filled differently, so that a copied value can be told from an
    // untouched one.
    Scramble(source, 1);
    Scramble(target, 2);
    P("QX1\\enableChannelLinking")->SetValueRaw(0, false);
    // Stored in the order of GetEntries, which the loop further down walks again with k. That is
    // why k must advance for skipped entries too.
    std::vector<double> before;
    for (const ParamRec& entry : target.GetEntries())
        before.push_back(entry.param->GetValue());

    auto copy = qx::MakeCopyCmd(c.slot, c.from);
    auto paste = qx::MakePasteCmd(c.slot, c.to);
    ASSERT_TRUE(copy && paste);
    EXPECT_EQ(copy->name, XString(c.copyName) + std::to_string(c.from));
    EXPECT_EQ(paste->Label(), c.pasteLabel);
    EXPECT_EQ(uint32_t(copy->Mask()), c.mask);
    EXPECT_EQ(copy->IsInput(), c.input);
    XMessage message(X_RUN_COMMAND);
    EXPECT_FALSE(paste->IsEnabled(&message));
    EXPECT_TRUE(copy->IsEnabled(&message));
    copy->Execute(&message);
    ASSERT_TRUE(paste->IsEnabled(&message));
    paste->Execute(&message);

    const bool crossover = c.slot == 1;
    size_t k = 0;
    for (const ParamRec& entry : target.GetEntries())
    {
        XParam* from = source.FindParam(entry.id);
        // Any shared flag bit puts a parameter in the block. The crossover also takes id 51
        // whatever its flags say.
        const bool inBlock = (entry.param->GetFlags() & c.mask) != 0 || (crossover && entry.id == 51);
        // Values read through others: the graphic switches live in the mask, the output's
        // meters follow its limiter and mute.
        const bool derived = c.input ? (entry.id == 93 || entry.id == -65505) : (entry.id == 574 || entry.id == 46);
        if (inBlock)
        {
            EXPECT_EQ(entry.param->GetValue(), from->GetValue()) << entry.param->GetPath();
        }
        else if (!derived)
        {
            EXPECT_EQ(entry.param->GetValue(), before[k]) << entry.param->GetPath();
        }
        ++k;
    }
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0); // on again, though it was off
}

// The whole-channel mask is the sum of the five output blocks: 0x80000 + 0x100000 + 0x200000 +
// 0x400000 + 0x800000 = 0xF80000.
INSTANTIATE_TEST_SUITE_P(Slots, BlockPaste,
                         ::testing::Values(BlockCase{0, "CopyRouting", "Paste Routing block", 0x80000, false, 0, 3},
                                           BlockCase{1, "CopyXOver", "Paste Crossover block", 0x100000, false, 1, 4},
                                           BlockCase{2, "CopyChanEQ", "Paste Output EQ block", 0x200000, false, 5, 0},
                                           BlockCase{3, "CopyOutputDelay", "Paste Delay block", 0x400000, false, 2, 3},
                                           BlockCase{4, "CopyLimiter", "Paste Limiter block", 0x800000, false, 0, 2},
                                           BlockCase{5, "CopyChannel", "Paste Output channel", 0xF80000, false, 3, 1},
                                           BlockCase{6, "CopyPEQ", "Paste Input PEQ block", 0x10000, true, 0, 1},
                                           BlockCase{7, "CopyGEQ", "Paste Input GEQ block", 0x20000, true, 1, 0},
                                           BlockCase{8, "CopyInputDelay", "Paste Input Delay block", 0x40000, true, 0,
                                                     1}));

TEST_F(LinkingTree, OnlyTheLastCopiedBlockIsPastable)
{
    auto copyXover = qx::MakeCopyCmd(1, 0);
    auto pasteXover = qx::MakePasteCmd(1, 3);
    auto copyEq = qx::MakeCopyCmd(2, 1);
    auto pasteEq = qx::MakePasteCmd(2, 3);
    XMessage message(X_RUN_COMMAND);
    copyXover->Execute(&message);
    EXPECT_TRUE(pasteXover->IsEnabled(&message));
    copyEq->Execute(&message);
    EXPECT_FALSE(pasteXover->IsEnabled(&message));
    EXPECT_TRUE(pasteEq->IsEnabled(&message));
    EXPECT_EQ(qx::ClipboardEntry(2), 2);
    for (int slot : {0, 1, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(qx::ClipboardEntry(slot), -1) << slot;

    // Running the disabled paste anyway changes nothing.
    P("Output1\\hipassFreq")->SetValueRaw(500, false);
    // Execute has to check the slot again by itself, since a caller may run it without asking
    // IsEnabled first. Channel 3 is Output4, which must not take up the 500.
    pasteXover->Execute(&message);
    EXPECT_NE(P("Output4\\hipassFreq")->GetValue(), 500.0);
}

TEST_F(LinkingTree, GainTravelsWithTheCrossoverOnly)
{
    P("Output1\\outputGain")->SetValueRaw(-12, false);
    P("Output2\\outputGain")->SetValueRaw(-30, false);
    P("Output1\\delayTime")->SetValueRaw(5, false);
    XMessage message(X_RUN_COMMAND);
    // The delay block goes first and must leave the gain at -30; only the crossover block
    // afterwards brings the -12.
    qx::MakeCopyCmd(3, 0)->Execute(&message);
    qx::MakePasteCmd(3, 1)->Execute(&message);
    EXPECT_EQ(P("Output2\\delayTime")->GetValue(), 5.0);
    EXPECT_EQ(P("Output2\\outputGain")->GetValue(), -30.0);
    qx::MakeCopyCmd(1, 0)->Execute(&message);
    qx::MakePasteCmd(1, 1)->Execute(&message);
    EXPECT_EQ(P("Output2\\outputGain")->GetValue(), -12.0);
}

TEST_F(LinkingTree, PasteDoesNotSpillIntoTheLinkedOutput)
{
    UseConfiguration(1); // Output2 <-> Output5
    P("Output3\\band4Gain")->SetValueRaw(9, false);
    const double partner = P("Output5\\band4Gain")->GetValue();
    XMessage message(X_RUN_COMMAND);
    qx::MakeCopyCmd(2, 2)->Execute(&message);
    // Channel 1 is Output2. With linking active the pasted gain would be copied on to its partner,
    // so the paste has to keep linking from acting while it writes.
    qx::MakePasteCmd(2, 1)->Execute(&message);
    EXPECT_EQ(P("Output2\\band4Gain")->GetValue(), 9.0);
    EXPECT_EQ(P("Output5\\band4Gain")->GetValue(), partner);
}

TEST_F(LinkingTree, EmptySlotsAndUnknownBlocksDoNothing)
{
    XMessage message(X_RUN_COMMAND);
    auto paste = qx::MakePasteCmd(4, 0);
    EXPECT_FALSE(paste->IsEnabled(&message));
    // Linking is off beforehand because a paste that ran would leave it on, which makes even an
    // empty run visible.
    P("QX1\\enableChannelLinking")->SetValueRaw(0, false);
    paste->Execute(&message);
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 0.0); // nothing ran at all
    EXPECT_EQ(qx::MakeCopyCmd(9, 0), nullptr);
    EXPECT_EQ(qx::MakeCopyCmd(-1, 0), nullptr);
    EXPECT_EQ(qx::MakePasteCmd(6, 2), nullptr); // there are two inputs
    EXPECT_EQ(qx::MakePasteCmd(0, 6), nullptr);
    // An unknown slot reads as 0, unlike a known but empty one, which reads as -1.
    EXPECT_EQ(qx::ClipboardEntry(9), 0);
}

} // namespace
} // namespace qxtest
