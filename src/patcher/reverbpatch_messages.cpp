// Messages addressed to the patch's objects by tag, and the MIDI controller mapping onto parameters.

#include "reverbpatch.h"

#include "ReverbParameters.h"

#include <cmath>
#include <iterator>

namespace halcyra
{

// Delivers tagged messages to the patch's objects and turns MIDI control changes into parameter
// changes. This table ties each number box's name to its member and its input routine, and both
// the message handlers and the tag-to-name lookup search it. A number sent to a box enters that
// routine directly, while a controller goes through setParameterValue and so through the parameter
// slot. The handlers move the patch's clock first, and the message handlers then forward to the
// sub-patchers.
const reverbpatch::NumberBoxObject reverbpatch::numberBoxObjects[] = {
    { "number_obj-6", &reverbpatch::number_obj_6, &reverbpatch::number_obj_6_value_set },
    { "number_obj-20", &reverbpatch::number_obj_20, &reverbpatch::number_obj_20_value_set },
    { "number_obj-24", &reverbpatch::number_obj_24, &reverbpatch::number_obj_24_value_set },
    { "number_obj-35", &reverbpatch::number_obj_35, &reverbpatch::number_obj_35_value_set },
    { "number_obj-42", &reverbpatch::number_obj_42, &reverbpatch::number_obj_42_value_set },
    { "number_obj-43", &reverbpatch::number_obj_43, &reverbpatch::number_obj_43_value_set },
    { "number_obj-50", &reverbpatch::number_obj_50, &reverbpatch::number_obj_50_value_set },
    { "number_obj-68", &reverbpatch::number_obj_68, &reverbpatch::number_obj_68_value_set },
    { "number_obj-87", &reverbpatch::number_obj_87, &reverbpatch::number_obj_87_value_set },
    { "number_obj-103", &reverbpatch::number_obj_103, &reverbpatch::number_obj_103_value_set },
    { "number_obj-105", &reverbpatch::number_obj_105, &reverbpatch::number_obj_105_value_set },
    { "number_obj-120", &reverbpatch::number_obj_120, &reverbpatch::number_obj_120_value_set },
    { "number_obj-136", &reverbpatch::number_obj_136, &reverbpatch::number_obj_136_value_set },
    { "number_obj-139", &reverbpatch::number_obj_139, &reverbpatch::number_obj_139_value_set },
};

namespace
{
    // tagName can turn all of these back into text, but the handlers below act only on "valin",
    // "format" and "listin".
    constexpr const char* messageNames[] = { "setup", "valin", "valout", "format", "listin", "listout" };
    constexpr const char* toggleName = "toggle_obj-37";
    constexpr const char* messageBoxName = "message_obj-39";

    const MessageTag valinTag = tagOf ("valin");
    const MessageTag formatTag = tagOf ("format");
    const MessageTag listinTag = tagOf ("listin");
    const MessageTag toggleTag = tagOf (toggleName);
    const MessageTag messageBoxTag = tagOf (messageBoxName);

    /// A control-change mapping: the controller number, the channel (-1 for every channel) and the parameter.
    struct ControllerMapping
    {
        int controller;
        // Counted from 1, as processMidiEvent adds one to the status byte's channel nibble before
        // comparing.
        int channel;
        param::Index parameter;
    };

    // Tested in this order; one controller may drive several parameters.
    constexpr ControllerMapping controllerMappings[] = {
        { 1, -1, param::lowcut },    { 9, -1, param::preq_level }, { 6, -1, param::mix },
        { 1, -1, param::low_cut },   { 5, -1, param::himidfq },    { 9, -1, param::post_level },
        { 6, -1, param::himid_lev }, { 7, -1, param::high_cut },   { 6, -1, param::himid_qf },
        { 5, -1, param::xover },
    };

    constexpr std::uint8_t controlChangeStatus = 0xB0;
}

// Returns a pointer into the static table, or null when no box has the tag, so callers must test
// it before use.
const reverbpatch::NumberBoxObject* reverbpatch::findNumberBox (MessageTag objectTag)
{
    // The patch has fourteen top-level number boxes, and messages address every one of them.
    static_assert (std::size (numberBoxObjects) == 14, "one entry per top-level number box");

    for (const auto& object : numberBoxObjects)
        if (tagOf (object.name) == objectTag)
            return &object;
    return nullptr;
}

// Searches message names first, then top-level objects, then the sub-patchers; a tag found nowhere
// gives an empty string.
std::string reverbpatch::tagName (MessageTag tag) const
{
    for (const char* name : messageNames)
        if (tagOf (name) == tag)
            return name;
    for (const auto& object : numberBoxObjects)
        if (tagOf (object.name) == tag)
            return object.name;
    if (tag == toggleTag)
        return toggleName;
    if (tag == messageBoxTag)
        return messageBoxName;

    const char* name = "";
    // The visit has no early exit, so the test for an empty name keeps the first sub-patcher's
    // answer from being overwritten.
    forEachSubpatcher ([&] (const auto& subpatcher) {
        if (*name == '\0')
            name = subpatcher.tagName (tag);
    });
    return name;
}

void reverbpatch::onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value)
{
    // Must come before any input routine runs: those pass currentTime on to the stages, and the
    // mix ramp starts from sampleOffset.
    advanceTime (time);

    // "valin" enters the patch at the object, below the parameter slot: the slot keeps its value and the
    // engine hears nothing.
    if (tag == valinTag)
    {
        // A value that is no number changes nothing (NumberBox::accepts).
        if (objectTag == toggleTag)
        {
            // The toggle's setter tests for non-zero, so without this check a NaN would switch it
            // on.
            if (std::isfinite (value))
                toggle_obj_37_value_set (value);
        }
        else if (const auto* object = findNumberBox (objectTag))
        {
            if ((this->*(object->box)).accepts (value))
                (this->*(object->input)) (value);
        }
    }
    else if (tag == formatTag)
    {
        if (const auto* object = findNumberBox (objectTag))
            (this->*(object->box)).setFormat (value);
    }
    else if (tag == listinTag && objectTag == messageBoxTag)
    {
        // A single number replaces the whole stored list with a list of one element.
        message_obj_39.clear();
        message_obj_39.push (value);
    }

    // Forwarded even when an object above has already taken the message.
    forEachSubpatcher ([=] (auto& subpatcher) { subpatcher.onNumberMessage (tag, objectTag, time, value); });
}

void reverbpatch::onListMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, const PatchList& list)
{
    advanceTime (time);
    if (tag == listinTag && objectTag == messageBoxTag)
        message_obj_39 = list;
    forEachSubpatcher ([&] (auto& subpatcher) { subpatcher.onListMessage (tag, objectTag, time, list); });
}

// No top-level object reacts to a bang here; it only advances the clock and is passed on.
void reverbpatch::onBangMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time)
{
    advanceTime (time);
    forEachSubpatcher ([=] (auto& subpatcher) { subpatcher.onBangMessage (tag, objectTag, time); });
}

// The unnamed int argument is ignored. As an example, the bytes B2 06 40 (hex) mean channel 3,
// controller 6 and 64/127, about 0.504, which is converted to each mapped parameter's own range.
void reverbpatch::processMidiEvent (MillisecondTime time, int, const std::uint8_t* data, std::size_t length)
{
    advanceTime (time);
    // The null and length tests come first because data[0] to data[2] are read from here on. An
    // ignored event has still advanced the clock.
    if (data == nullptr || length < 3 || (data[0] & 0xF0) != controlChangeStatus)
        return;

    const int channel = (data[0] & 0x0F) + 1;
    const int controller = data[1];
    const double normalized = data[2] * (1.0 / 127.0);
    // The loop doesn't stop at a match: controller 6 sets mix, himid_lev and himid_qf in turn, all
    // at the same event time.
    for (const auto& mapping : controllerMappings)
        if ((mapping.channel == -1 || mapping.channel == channel) && mapping.controller == controller)
            setParameterValue (mapping.parameter, convertFromNormalizedParameterValue (mapping.parameter, normalized), time);
}

} // namespace halcyra
