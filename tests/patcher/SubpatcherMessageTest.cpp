/*
 * Checks the message interface of the stages: which tags they can name, and that a number message
 * sounds the same as calling the matching input routine. The sound tests render two fresh
 * instances, one driven directly and one by message at the same event time, and compare the
 * samples exactly. A message carries a message tag, an object tag, a time and a value; valin
 * delivers the value to the addressed object and format sets how a number box truncates. Messages
 * that should have no effect are compared with an instance that receives nothing.
 */
#include "SubpatcherTestSupport.h"
#include "engine/PatcherInterface.h"
#include "patcher/Subpatcher_72.h"
#include "patcher/Subpatcher_73.h"
#include "patcher/Subpatcher_74.h"
#include "patcher/Subpatcher_75.h"
#include "patcher/Subpatcher_76.h"
#include "patcher/Subpatcher_77.h"
#include "patcher/Subpatcher_78.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace halcyra;
using namespace halcyra::test;

namespace
{
// Passes each name through tagOf and back through tagName, so a name the stage does not know shows
// up as an empty string. The label tells the stages apart in a failure.
template <typename Stage>
void expectNames (const Stage& stage, std::initializer_list<const char*> objects, const char* label)
{
    for (const char* name : { "setup", "valin", "valout", "format" })
        EXPECT_STREQ (stage.tagName (tagOf (name)), name) << label;
    for (const char* name : objects)
        EXPECT_STREQ (stage.tagName (tagOf (name)), name) << label;

    // Near misses: an object without its stage prefix, a wrong message name, and prefixed names of
    // objects that do not exist. They have to give an empty string, not null, since EXPECT_STREQ
    // tells the two apart.
    for (const char* unknown : { "number_obj-37", "listin", "LowCut~/number_obj-5", "Full_Mix~/number_obj-1" })
        EXPECT_STREQ (stage.tagName (tagOf (unknown)), "") << label << ": " << unknown;

    EXPECT_EQ (stage.getNumParameters(), 0u) << label;
}

/** Renders two fresh, prepared instances of a stage over the same input, one driven by a direct input
    routine and one by a number message, and checks they sound the same.
*/
template <typename Stage>
void expectMessageActsLikeInput (const std::function<void (Stage&, MillisecondTime)>& direct,
                                 const std::function<void (Stage&, MillisecondTime)>& message, const char* label)
{
    // Index 0 is the direct run and index 1 the message run. Engine and stage are rebuilt inside
    // the loop, so both runs start at the same clock time with no history.
    std::vector<std::vector<double>> outputs[2];
    for (int run = 0; run < 2; ++run)
    {
        FakeEngine engine;
        Stage stage;
        stage.setEngineAndPatcher (engine);
        stage.initialize();
        stage.prepareToProcess (stageRate, stageBlock, false);
        (run == 0 ? direct : message) (stage, timeAtSample (engine, 37.0));

        std::vector<double> input (stageBlock);
        // A tone of about 351 Hz at 44100 Hz on a constant offset. With a silent input, different
        // gains or cutoffs would produce the same output and go unnoticed.
        for (std::size_t i = 0; i < stageBlock; ++i)
            input[i] = std::sin (0.05 * (double) i) + 0.3;
        outputs[run] = runStage (stage, engine, { input, input });
        // A second block extends the comparison to the state left behind by the first, such as
        // filter memory or an unfinished glide. Its two channels are appended, so each run ends up
        // with four vectors.
        const auto second = runStage (stage, engine, { input, input });
        outputs[run].insert (outputs[run].end(), second.begin(), second.end());
    }

    EXPECT_EQ (outputs[0], outputs[1]) << label;
}

const MessageTag valin = tagOf ("valin");
const MessageTag format = tagOf ("format");
} // namespace

TEST (SubpatcherMessages, EachStageAnswersItsTagNames)
{
    // The object list is empty, so the mix stage is checked on the shared message names and the
    // unknown ones alone.
    expectNames (Subpatcher_72 {}, {}, "Full_Mix~");
    // This stage and Subpatcher_77 use the same object numbers; the prefix is what keeps their
    // tags apart.
    expectNames (Subpatcher_73 {}, { "postq_Level~/number_obj-5", "postq_Level~/number_obj-7", "postq_Level~/number_obj-14" }, "postq_Level~");
    expectNames (Subpatcher_74 {}, { "LowCut~/number_obj-37" }, "LowCut~");
    expectNames (Subpatcher_75 {}, { "HighCut~/number_obj-37" }, "HighCut~");
    expectNames (Subpatcher_76 {}, { "HighMid~/number_obj-3", "HighMid~/number_obj-4", "HighMid~/number_obj-7", "HighMid~/number_obj-18" }, "HighMid~");
    expectNames (Subpatcher_77 {}, { "preq_Level~/number_obj-5", "preq_Level~/number_obj-7", "preq_Level~/number_obj-14" }, "preq_Level~");
    expectNames (Subpatcher_78 {}, { "preq_LowCut~/toggle_obj-42", "preq_LowCut~/number_obj-37" }, "preq_LowCut~");
}

TEST (SubpatcherMessages, ValinEntersThePatchAtTheAddressedObject)
{
    // The returned lambda captures by value because it outlives this call. The object pointer
    // stays valid since the callers pass string literals.
    const auto send = [] (const char* object, double value)
    { return [=] (auto& stage, MillisecondTime time) { stage.onNumberMessage (valin, tagOf (object), time, value); }; };

    // This call and the next two enter a level stage at different boxes, as a level, as decibels
    // and as a plain gain, so each box is compared with its own input routine.
    expectMessageActsLikeInput<Subpatcher_77> ([] (auto& s, auto t) { s.number_obj_14_value_set (60.0, t); }, send ("preq_Level~/number_obj-14", 60.0), "level");
    expectMessageActsLikeInput<Subpatcher_77> ([] (auto& s, auto t) { s.number_obj_5_value_set (-4.0, t); }, send ("preq_Level~/number_obj-5", -4.0), "dB");
    expectMessageActsLikeInput<Subpatcher_73> ([] (auto& s, auto t) { s.number_obj_7_value_set (0.4, t); }, send ("postq_Level~/number_obj-7", 0.4), "gain");
    expectMessageActsLikeInput<Subpatcher_74> ([] (auto& s, auto t) { s.number_obj_37_value_set (300.0, t); }, send ("LowCut~/number_obj-37", 300.0), "low cut");
    expectMessageActsLikeInput<Subpatcher_75> ([] (auto& s, auto t) { s.number_obj_37_value_set (3000.0, t); }, send ("HighCut~/number_obj-37", 3000.0), "high cut");
    // The message sends 0.2 while the direct call sends 1.0. They have to match, so the switch is
    // turned on by any nonzero value and must not truncate 0.2 to 0.
    expectMessageActsLikeInput<Subpatcher_78> ([] (auto& s, auto t) { s.toggle_obj_42_value_set (1.0, t); }, send ("preq_LowCut~/toggle_obj-42", 0.2), "switch");
    expectMessageActsLikeInput<Subpatcher_78> ([] (auto& s, auto t) { s.number_obj_37_value_set (90.0, t); }, send ("preq_LowCut~/number_obj-37", 90.0), "pre cutoff");
    expectMessageActsLikeInput<Subpatcher_76> ([] (auto& s, auto t) { s.number_obj_7_value_set (2000.0, t); }, send ("HighMid~/number_obj-7", 2000.0), "band frequency");
    expectMessageActsLikeInput<Subpatcher_76> ([] (auto& s, auto t) { s.number_obj_4_value_set (12.0, t); }, send ("HighMid~/number_obj-4", 12.0), "band dB");
    expectMessageActsLikeInput<Subpatcher_76> ([] (auto& s, auto t) { s.number_obj_3_value_set (2.0, t); }, send ("HighMid~/number_obj-3", 2.0), "band gain");
}

TEST (SubpatcherMessages, MessagesToUnknownOrDisplayOnlyObjectsChangeNoSound)
{
    // The reference run gets no event at all, so "no effect" means sample-for-sample the sound of
    // an untouched stage.
    const auto nothing = [] (auto&, MillisecondTime) {};

    // The stage can name this box, yet a value sent to it must not reach the sound: a known tag is
    // not necessarily an input.
    expectMessageActsLikeInput<Subpatcher_76> (nothing, [] (auto& s, auto t) { s.onNumberMessage (valin, tagOf ("HighMid~/number_obj-18"), t, 80.0); }, "display-only box");
    expectMessageActsLikeInput<Subpatcher_74> (nothing, [] (auto& s, auto t) { s.onNumberMessage (valin, tagOf ("HighCut~/number_obj-37"), t, 900.0); }, "another stage's box");
    // The object is a real input of this stage; only the message tag is wrong, so the stage has to
    // check both tags.
    expectMessageActsLikeInput<Subpatcher_74> (nothing, [] (auto& s, auto t) { s.onNumberMessage (tagOf ("valout"), tagOf ("LowCut~/number_obj-37"), t, 900.0); }, "not an input message");
    // The helper supplies two channels, so the wet and mix inputs are absent and the mix stage
    // plays its dry signal.
    expectMessageActsLikeInput<Subpatcher_72> (nothing, [] (auto& s, auto t) { s.onNumberMessage (valin, tagOf ("number_obj-136"), t, 1.0); }, "mix");
}

TEST (SubpatcherMessages, FormatMakesABoxTruncateWhatPassesThrough)
{
    // format 0 on the dB box: 6.7 dB passes as 6 dB; format 9 is taken as 6, which passes values whole.
    expectMessageActsLikeInput<Subpatcher_77> ([] (auto& s, auto t) { s.number_obj_5_value_set (6.0, t); },
                                               [] (auto& s, auto t)
                                               {
                                                   // The format has to arrive before the value: both
                                                   // carry the same time, and the box truncates the
                                                   // value as it passes through.
                                                   s.onNumberMessage (format, tagOf ("preq_Level~/number_obj-5"), t, 0.0);
                                                   s.onNumberMessage (valin, tagOf ("preq_Level~/number_obj-5"), t, 6.7);
                                               },
                                               "format 0");
    expectMessageActsLikeInput<Subpatcher_77> ([] (auto& s, auto t) { s.number_obj_5_value_set (6.7, t); },
                                               [] (auto& s, auto t)
                                               {
                                                   // Format 0 goes first so that the 9 has something to
                                                   // replace. If 9 were ignored, the box would still
                                                   // truncate 6.7 to 6 and the runs would differ.
                                                   s.onNumberMessage (format, tagOf ("preq_Level~/number_obj-5"), t, 0.0);
                                                   s.onNumberMessage (format, tagOf ("preq_Level~/number_obj-5"), t, 9.0);
                                                   // Entered through the direct routine, which shows
                                                   // that the format belongs to the box and not to the
                                                   // valin path.
                                                   s.number_obj_5_value_set (6.7, t);
                                               },
                                               "format 9");
    expectMessageActsLikeInput<Subpatcher_76> ([] (auto& s, auto t) { s.number_obj_7_value_set (2500.0, t); },
                                               [] (auto& s, auto t)
                                               {
                                                   // Format 3 truncates too: 2500.9 passes as 2500.
                                                   s.onNumberMessage (format, tagOf ("HighMid~/number_obj-7"), t, 3.0);
                                                   s.number_obj_7_value_set (2500.9, t);
                                               },
                                               "format on the band frequency");
}
