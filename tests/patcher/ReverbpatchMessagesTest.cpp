/*
 * Sends tagged messages and raw MIDI bytes into the patch and checks where they arrive. A message
 * carries a message tag and an object tag, both made from names by tagOf, and acts on the
 * addressed object directly. It therefore changes the sound without touching the parameter slot, a
 * notice or the preset mark. MIDI controllers take the other route and set parameters, which are
 * reported. Internal state is read through the probe, and the rigs have already been through the
 * start-up resend.
 */
#include "PatchRig.h"
#include "../common/PatchTagNames.h"

#include "patcher/ReverbParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace halcyra
{
namespace
{

using Probe = ReverbpatchProbe;

const MessageTag valin = tagOf ("valin");
const MessageTag format = tagOf ("format");
const MessageTag listin = tagOf ("listin");

// A value sent to the box ends up in the same block inputs as the Size parameter, but the slot
// keeps its start-up value of 45 because the message enters the chain after it.
TEST (ReverbpatchMessages, ValinEntersBelowTheParameterSlot)
{
    test::PatchRig byMessage, byParameter;
    // Start-up has already produced notices, so they are cleared to let the empty check below
    // speak for the message alone.
    byMessage.engine.clearRecords();
    byMessage.patch.onNumberMessage (valin, tagOf ("number_obj-20"), 0.0, 50.0);
    byParameter.patch.setParameterValue (param::Size, 50.0, 0.0);

    EXPECT_EQ (Probe::tank (byMessage.patch).size, Probe::tank (byParameter.patch).size);
    EXPECT_EQ (Probe::diffuser (byMessage.patch).size, Probe::diffuser (byParameter.patch).size);
    // Size maps 0..100 onto 0.2..2.0, so 50 gives 0.2 + 0.5 * 1.8 = 1.1.
    EXPECT_DOUBLE_EQ (Probe::tank (byMessage.patch).size, 1.1);
    EXPECT_EQ (byMessage.patch.getParameterValue (param::Size), 45.0);
    EXPECT_TRUE (byMessage.engine.notices.empty());
    EXPECT_EQ (byMessage.engine.presetTouches, 0);

    // Both render the same sound from then on.
    for (auto* rig : { &byMessage, &byParameter })
    {
        // Set alike in both rigs, so a difference in the output can only come from how the size
        // was delivered.
        rig->patch.setParameterValue (param::mix, 100.0, 0.0);
        std::fill (rig->left.begin(), rig->left.end(), 0.0);
        std::fill (rig->right.begin(), rig->right.end(), 0.0);
        // A single impulse, followed by silence, leaves only the response of the patch in the
        // buffers that are compared exactly at the end.
        rig->left[0] = 1.0;
        rig->render (rig->blockSize);
        rig->renderSilence (5);
    }
    EXPECT_EQ (byMessage.left, byParameter.left);
}

TEST (ReverbpatchMessages, ValinReachesEveryAddressableObject)
{
    test::PatchRig rig;
    rig.engine.clearRecords();
    const auto send = [&] (const char* object, double value) { rig.patch.onNumberMessage (valin, tagOf (object), 0.0, value); };

    // The toggle turns 0.3 into 1, whereas the lowcut parameter would have rounded it to 0 before
    // it got here.
    send ("toggle_obj-37", 0.3);
    EXPECT_EQ (Probe::toggle_obj_37 (rig.patch), 1.0);
    send ("number_obj-35", 100.0);
    EXPECT_EQ (Probe::tank (rig.patch).feedback, 1.0);
    // The path behind this box lifts anything below 400 to 400.
    send ("number_obj-50", 100.0);
    EXPECT_EQ (Probe::tank (rig.patch).crossoverHz, 400.0);
    send ("number_obj-120", 3.0);
    EXPECT_EQ (Probe::tank (rig.patch).bassMult, 2.0);
    // The value passes a division by 100 on its way to number_obj-136. The next message addresses
    // that box itself, behind the scaling, so 0.9 stays 0.9.
    send ("number_obj-139", 40.0);
    EXPECT_EQ (Probe::number_obj_136 (rig.patch).value, 0.4);
    send ("number_obj-136", 0.9);
    EXPECT_EQ (Probe::number_obj_136 (rig.patch).value, 0.9);
    // The upper limit of 7 belongs to this box; the himid_qf parameter already stops at 5.
    send ("number_obj-43", 9.0);
    EXPECT_EQ (Probe::number_obj_43 (rig.patch).value, 7.0);
    send ("number_obj-42", 4.5);
    EXPECT_EQ (Probe::number_obj_42 (rig.patch).value, 4.5);
    // number_obj-42 shows the reverb time, but writing to it does not feed back into the
    // parameter.
    EXPECT_EQ (rig.patch.getParameterValue (param::rt60_param), 0.0);

    EXPECT_TRUE (rig.engine.notices.empty());
    EXPECT_EQ (rig.engine.presetTouches, 0);
}

// Format 0 makes the box drop the fraction of what passes through, whether it comes from the
// parameter or from a message. The format number itself is truncated and held within 0..6: 9
// becomes 6, 3.9 becomes 3 and -2 becomes 0.
TEST (ReverbpatchMessages, FormatMakesABoxTruncate)
{
    test::PatchRig rig;
    const MessageTag box = tagOf ("number_obj-50");

    rig.patch.onNumberMessage (format, box, 0.0, 0.0);
    EXPECT_EQ (Probe::number_obj_50 (rig.patch).format, 0);
    rig.patch.setParameterValue (param::xover, 1234.7, 0.0);
    EXPECT_EQ (Probe::tank (rig.patch).crossoverHz, 1234.0);
    rig.patch.onNumberMessage (valin, box, 0.0, 999.9);
    EXPECT_EQ (Probe::tank (rig.patch).crossoverHz, 999.0);

    rig.patch.onNumberMessage (format, box, 0.0, 9.0);
    EXPECT_EQ (Probe::number_obj_50 (rig.patch).format, 6);
    // With format 6 the same 1234.7 passes through whole, so the truncation was not permanent.
    rig.patch.setParameterValue (param::xover, 1234.7, 0.0);
    EXPECT_EQ (Probe::tank (rig.patch).crossoverHz, 1234.7);

    rig.patch.onNumberMessage (format, box, 0.0, 3.9);
    EXPECT_EQ (Probe::number_obj_50 (rig.patch).format, 3);
    rig.patch.onNumberMessage (format, box, 0.0, -2.0);
    EXPECT_EQ (Probe::number_obj_50 (rig.patch).format, 0);
}

TEST (ReverbpatchMessages, ListinReplacesTheMessageBoxContents)
{
    test::PatchRig rig;
    const MessageTag messageBox = tagOf ("message_obj-39");

    // A single number is stored as a list of one element; a list replaces the contents instead of
    // being appended.
    rig.patch.onNumberMessage (listin, messageBox, 0.0, 3.0);
    EXPECT_EQ (Probe::message_obj_39 (rig.patch), (PatchList { 3.0 }));
    rig.patch.onListMessage (listin, messageBox, 0.0, PatchList { 1.0, 2.0 });
    EXPECT_EQ (Probe::message_obj_39 (rig.patch), (PatchList { 1.0, 2.0 }));

    // Four near misses, each with the wrong object or the wrong message for this box. None may
    // alter the stored list.
    rig.patch.onListMessage (listin, tagOf ("number_obj-20"), 0.0, PatchList { 7.0 });
    rig.patch.onListMessage (valin, messageBox, 0.0, PatchList { 7.0 });
    rig.patch.onNumberMessage (valin, messageBox, 0.0, 7.0);
    rig.patch.onBangMessage (tagOf ("bang"), messageBox, 0.0);
    EXPECT_EQ (Probe::message_obj_39 (rig.patch), (PatchList { 1.0, 2.0 }));
}

TEST (ReverbpatchMessages, UnknownTagsAreIgnored)
{
    test::PatchRig rig;
    // These must be copies: a reference would follow the live block, and the comparison below
    // would compare it with itself.
    const auto tankBefore = Probe::tank (rig.patch);
    const auto diffuserBefore = Probe::diffuser (rig.patch);
    rig.engine.clearRecords();

    // Pairs known and unknown messages with unknown objects, including one whose path starts with
    // an existing sub-patcher name. The reverse pairing, an unknown message to a known object,
    // follows after the loop.
    for (const MessageTag tag : { valin, format, listin, tagOf ("nonsense"), MessageTag (0) })
        for (const MessageTag object : { tagOf ("number_obj-999"), tagOf ("HighMid~/number_obj-99"), MessageTag (0) })
        {
            rig.patch.onNumberMessage (tag, object, 0.0, 77.0);
            rig.patch.onListMessage (tag, object, 0.0, PatchList { 77.0 });
        }
    rig.patch.onNumberMessage (tagOf ("nonsense"), tagOf ("number_obj-20"), 0.0, 77.0);

    const auto& tank = Probe::tank (rig.patch);
    const auto& diffuser = Probe::diffuser (rig.patch);
    EXPECT_EQ (tank.size, tankBefore.size);
    EXPECT_EQ (tank.feedback, tankBefore.feedback);
    EXPECT_EQ (tank.crossoverHz, tankBefore.crossoverHz);
    EXPECT_EQ (diffuser.size, diffuserBefore.size);
    EXPECT_TRUE (Probe::message_obj_39 (rig.patch).empty());
    EXPECT_TRUE (rig.engine.notices.empty());
    EXPECT_EQ (rig.patch.tagName (tagOf ("nonsense")), "");
}

// Walks the shared name lists, so a name added there must also be resolvable by tagName.
TEST (ReverbpatchMessages, TagNamesRoundTrip)
{
    test::PatchRig rig;
    for (const char* name : test::patchMessageNames)
        EXPECT_EQ (rig.patch.tagName (tagOf (name)), name);
    for (const char* name : test::patchObjectNames)
        EXPECT_EQ (rig.patch.tagName (tagOf (name)), name);
}

TEST (ReverbpatchMessages, SubpatcherObjectsAreReachedThroughThePatch)
{
    test::PatchRig reference, addressed;
    for (auto* rig : { &reference, &addressed })
        rig->patch.setParameterValue (param::preq_level, 100.0, 0.0);
    // Sending the sub-patcher's own box -100 gives the same stage gain as preq_level -100.
    addressed.patch.onNumberMessage (valin, tagOf ("preq_Level~/number_obj-14"), 0.0, -100.0);
    // Only this rig moves its parameter to -100. The other keeps 100 in the slot while its stage
    // runs at the gain for -100, which the last check confirms.
    reference.patch.setParameterValue (param::preq_level, -100.0, 0.0);

    for (auto* rig : { &reference, &addressed })
    {
        std::fill (rig->left.begin(), rig->left.end(), 0.5);
        std::fill (rig->right.begin(), rig->right.end(), 0.5);
        rig->patch.setParameterValue (param::mix, 100.0, 0.0);
        rig->render (rig->blockSize);
    }
    EXPECT_EQ (reference.left, addressed.left);
    EXPECT_EQ (addressed.patch.getParameterValue (param::preq_level), 100.0);
}

// The bytes are taken by value so that tests can pass a braced list, and the vector stays alive
// for the duration of the call. An empty list arrives as length 0.
class ReverbpatchMidi : public ::testing::Test
{
protected:
    void send (std::vector<std::uint8_t> bytes) { rig.patch.processMidiEvent (0.0, 0, bytes.data(), bytes.size()); }

    test::PatchRig rig;
};

TEST_F (ReverbpatchMidi, ControllerOneDrivesTheSwitchAndTheLowCut)
{
    // 0xB0 and 0xBF are control changes on the first and last MIDI channel, so the channel must
    // not matter.
    for (const std::uint8_t status : { std::uint8_t (0xB0), std::uint8_t (0xBF) })
    {
        // Both parameters are reset so that the second pass cannot succeed on values left by the
        // first.
        rig.patch.setParameterValue (param::lowcut, 0.0, 0.0);
        rig.patch.setParameterValue (param::low_cut, 10.0, 0.0);
        send ({ status, 1, 64 });
        EXPECT_EQ (rig.patch.getParameterValue (param::lowcut), 1.0);
        // Data byte 64 gives position 64 / 127, about 0.504: just enough to round the switch up to
        // 1, and about 35.7 Hz on the curve.
        EXPECT_DOUBLE_EQ (rig.patch.getParameterValue (param::low_cut), 10.0 + 790.0 * std::pow (64.0 / 127.0, 5.0));
    }
}

TEST_F (ReverbpatchMidi, ControllerSixMovesThreeParametersInOrder)
{
    rig.engine.clearRecords();
    // Data byte 127 is position 1.0, so each target lands exactly on its maximum.
    send ({ 0xB3, 6, 127 });
    EXPECT_EQ (rig.patch.getParameterValue (param::mix), 100.0);
    EXPECT_EQ (rig.patch.getParameterValue (param::himid_lev), 18.0);
    EXPECT_EQ (rig.patch.getParameterValue (param::himid_qf), 5.0);
    ASSERT_EQ (rig.engine.notices.size(), 3u);
    EXPECT_EQ (rig.engine.notices[0].index, param::mix);
    EXPECT_EQ (rig.engine.notices[1].index, param::himid_lev);
    EXPECT_EQ (rig.engine.notices[2].index, param::himid_qf);

    const struct { std::uint8_t controller; ParameterIndex first, second; } pairs[] = {
        { 9, param::preq_level, param::post_level }, { 5, param::himidfq, param::xover },
    };
    for (const auto& p : pairs)
    {
        rig.engine.clearRecords();
        // Some targets may already be at their minimum, but a set is reported even without a
        // change, so the notices still reveal the order.
        send ({ 0xB0, p.controller, 0 });
        ASSERT_EQ (rig.engine.notices.size(), 2u);
        EXPECT_EQ (rig.engine.notices[0].index, p.first);
        EXPECT_EQ (rig.engine.notices[1].index, p.second);
    }
    rig.engine.clearRecords();
    send ({ 0xB0, 7, 0 });
    ASSERT_EQ (rig.engine.notices.size(), 1u);
    EXPECT_EQ (rig.engine.notices[0].index, param::high_cut);
}

TEST_F (ReverbpatchMidi, OtherMessagesChangeNothing)
{
    rig.engine.clearRecords();
    // The first two reuse data bytes 1 and 64, which would move parameters as a control change, so
    // only the status byte can reject them.
    send ({ 0x90, 1, 64 });  // note on
    send ({ 0xE0, 1, 64 });  // pitch bend
    send ({ 0xB0, 2, 64 });  // unmapped controller
    send ({ 0xB0, 1 });      // truncated
    send ({});
    // A null pointer with a plausible length must be caught by its own check, as the length test
    // would let it through.
    rig.patch.processMidiEvent (0.0, 0, nullptr, 3);
    EXPECT_TRUE (rig.engine.notices.empty());
}

} // namespace
} // namespace halcyra
