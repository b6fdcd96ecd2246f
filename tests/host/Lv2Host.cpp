/*
 * Hosts one LV2 plug-in in-process through lilv, so that tests can drive the built bundle as a
 * real host would. Construction finds the plug-in, instantiates it, connects its ports and
 * activates it; if a step fails, the instance stays null. Parameter changes and requests are
 * queued, and the next process() call turns them into atom events, runs the plug-in and then
 * collects the values it reports. Host and plug-in share one URI table, so the numbers in those
 * events mean the same on both sides. State travels as text, which lets one instance's settings be
 * restored into another.
 */
#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <utility>

namespace halcyra::test
{
namespace
{
/// Interns URIs as their position in a list, counted from 1 (0 is no URID).
struct UridMap
{
    // Returns the number already given to a known URI, or appends the URI. The third distinct URI
    // lands in uris[2] and gets 3, and asking for it again gives 3 again.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        const auto found = std::find (uris.begin(), uris.end(), uri);
        if (found != uris.end())
            return static_cast<LV2_URID> (found - uris.begin() + 1);
        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    // The inverse of map: URID 3 reads uris[2]. Zero and numbers not yet handed out give nullptr.
    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        const auto& uris = static_cast<UridMap*> (handle)->uris;
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    // Lets the host intern URIs in the same table the plug-in uses through the map feature.
    LV2_URID operator() (const char* uri) { return map (this, uri); }

    // Entries are only appended: removing or reordering one would change the meaning of numbers
    // the plug-in may have kept.
    std::vector<std::string> uris;
};

// Frees lilv nodes that the caller owns. Nodes borrowed from a collection or from the plug-in must
// not be wrapped in Node.
struct NodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

// Takes the node by value, so it is freed on return; a missing property gives the fallback.
float floatOr (Node node, float fallback)
{
    return node != nullptr ? lilv_node_as_float (node.get()) : fallback;
}

// Size of each event buffer, header included. It must stay a multiple of 8, because the buffers
// are allocated as 64-bit words: 16384 / 8 = 2048 of them.
constexpr std::size_t atomBufferBytes = 16384;
} // namespace

// Holds pointers to its own members (map, unmap, the options and the control values), some of
// which the plug-in receives too. It must therefore stay at one address, which the unique_ptr in
// Lv2Host ensures.
struct Lv2Host::Impl
{
    Impl (const std::string& lv2Folder, const std::string& pluginUri, double sampleRate, std::uint32_t maxBlock)
        : world (lilv_world_new()), maxBlockLength (static_cast<std::int32_t> (maxBlock))
    {
        // The path has to be set before loading: it confines the search to the given folder, so a
        // copy installed elsewhere on the system is not picked up instead.
        Node path (lilv_new_string (world, lv2Folder.c_str()));
        lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path.get());
        lilv_world_load_all (world);

        // Kept as a member because getParameters() queries the world with it later.
        uri.reset (lilv_new_uri (world, pluginUri.c_str()));
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());
        if (plugin == nullptr)
            return;

        // Tells the plug-in that blocks run from 1 to maxBlock frames. The entries point at the
        // members rather than at copies, and the zeroed entry ends the list.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t),
              urids (LV2_ATOM__Int), &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t),
              urids (LV2_ATOM__Int), &minBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        // Filled in one go before the loop below takes the elements' addresses; adding to it
        // afterwards could move them and leave the pointers in features dangling.
        featureList = { { LV2_URID__map, &map },
                        { LV2_URID__unmap, &unmap },
                        { LV2_OPTIONS__options, options.data() },
                        { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        for (const auto& feature : featureList)
            features.push_back (&feature);
        // LV2 expects the feature array to end with a null pointer.
        features.push_back (nullptr);

        instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
        if (instance != nullptr)
        {
            // Control and atom ports need valid memory before the plug-in runs, so they are
            // connected ahead of activation.
            connectPorts();
            lilv_instance_activate (instance);
            active = true;
        }
    }

    ~Impl()
    {
        if (instance != nullptr)
        {
            // A test may have deactivated the instance already, and LV2 wants each deactivation to
            // match an activation.
            if (active)
                lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        // Members are destroyed only after this body, when the world would be gone, so the node is
        // released by hand first.
        uri.reset();
        lilv_world_free (world);
    }

    /// Control ports get their defaults, atom ports the host's sequences, audio ports are connected per block.
    void connectPorts()
    {
        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        // Sized once for all ports and indexed by port number. The plug-in keeps pointers into
        // this vector, so it must not be resized while the instance lives.
        controls.assign (numPorts, 0.0f);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());

        Node input (lilv_new_uri (world, LV2_CORE__InputPort));
        Node audio (lilv_new_uri (world, LV2_CORE__AudioPort));
        Node control (lilv_new_uri (world, LV2_CORE__ControlPort));
        Node atom (lilv_new_uri (world, LV2_ATOM__AtomPort));

        for (std::uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const bool isInput = lilv_port_is_a (plugin, port, input.get());

            // Collected in port order, so the first audio input found becomes channel 0 in
            // process().
            if (lilv_port_is_a (plugin, port, audio.get()))
                (isInput ? audioInputs : audioOutputs).push_back (index);
            else if (lilv_port_is_a (plugin, port, control.get()))
                lilv_instance_connect_port (instance, index, &controls[index]);
            else if (lilv_port_is_a (plugin, port, atom.get()))
                lilv_instance_connect_port (instance, index, isInput ? eventsIn.data() : eventsOut.data());
        }
    }

    /// The pending patch:Set messages as one sequence at frame 0; the output sequence gets its capacity.
    void writeEvents()
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &map);
        // Starts again at the beginning of the buffer, so the previous block's events are
        // overwritten, and an empty queue still yields a valid, empty sequence.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (eventsIn.data()), atomBufferBytes);

        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        // Queue order is kept: of two values for one parameter, the later comes last in the
        // sequence. Frames must be popped in the reverse order of opening, object before sequence.
        for (const auto& [parameter, value] : pendingValues)
        {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, urids (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids (parameter.c_str()));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        // Written after the values, so a request queued together with changes follows them in the
        // sequence.
        if (pendingRequest)
        {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, urids (LV2_PATCH__Get));
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        // Cleared so that each change and request is sent once.
        pendingValues.clear();
        pendingRequest = false;

        auto* out = reinterpret_cast<LV2_Atom*> (eventsOut.data());
        // LV2's convention for an output the plug-in has yet to write: a Chunk whose size is the
        // room after the header, here 16384 - 8 = 16376 bytes. It is set before every run because
        // the plug-in overwrites it with the sequence it wrote.
        out->type = urids (LV2_ATOM__Chunk);
        out->size = static_cast<std::uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    }

    /// Keeps the value of every patch:Set the plug-in wrote on its control output.
    void readEvents()
    {
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (eventsOut.data());
        // Still a Chunk if the plug-in wrote no sequence in this run.
        if (sequence->atom.type != urids (LV2_ATOM__Sequence))
            return;

        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            if (event->body.type != urids (LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != urids (LV2_PATCH__Set))
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            // Finds both properties in whatever order they were written; the 0 ends the argument
            // list. One that is absent leaves its pointer null, which the next test catches, along
            // with types that the casts below could not read.
            lv2_atom_object_get (object, urids (LV2_PATCH__property), &property, urids (LV2_PATCH__value), &value, 0);
            if (property != nullptr && property->type == urids (LV2_ATOM__URID) && value != nullptr
                && value->type == urids (LV2_ATOM__Float))
            {
                const auto* name = UridMap::unmap (&urids, reinterpret_cast<const LV2_Atom_URID*> (property)->body);
                // A later report replaces an earlier one, and values from former blocks remain, so
                // the map builds up the last known value per parameter.
                reportedValues[name] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }
        }
    }

    LilvWorld* world;
    Node uri;
    // Owned by the world, so it is not freed separately.
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    UridMap urids;
    LV2_URID_Map map { &urids, UridMap::map };
    LV2_URID_Unmap unmap { &urids, UridMap::unmap };
    std::int32_t maxBlockLength, minBlockLength = 1;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;
    // Whether the destructor still has to deactivate the instance.
    bool active = false;

    std::vector<float> controls;
    std::vector<std::uint32_t> audioInputs, audioOutputs;
    // 64-bit words keep the sequences aligned as LV2 requires.
    std::vector<std::uint64_t> eventsIn = std::vector<std::uint64_t> (atomBufferBytes / 8),
                               eventsOut = std::vector<std::uint64_t> (atomBufferBytes / 8);
    std::vector<std::pair<std::string, float>> pendingValues;
    bool pendingRequest = false;
    std::map<std::string, float> reportedValues;
};

Lv2Host::Lv2Host (const std::string& lv2Folder, const std::string& pluginUri, double sampleRate, std::uint32_t maxBlockLength)
    : impl (std::make_unique<Impl> (lv2Folder, pluginUri, sampleRate, maxBlockLength))
{
}

Lv2Host::~Lv2Host() = default;

// To be checked before processing, activating or saving state, which use the instance without
// testing it.
bool Lv2Host::isLoaded() const noexcept { return impl->instance != nullptr; }

std::string Lv2Host::getName() const
{
    if (impl->plugin == nullptr)
        return {};
    Node name (lilv_plugin_get_name (impl->plugin));
    return name != nullptr ? lilv_node_as_string (name.get()) : std::string();
}

// Reads the bundle's declarations from the world, not the running instance: every object of
// patch:writable on the plug-in is one parameter. Without a label the name is empty; without a
// range it is 0 to 1, with default 0.
std::vector<Lv2Parameter> Lv2Host::getParameters() const
{
    auto* world = impl->world;
    Node writable (lilv_new_uri (world, LV2_PATCH__writable));
    Node label (lilv_new_uri (world, LILV_NS_RDFS "label"));
    Node minimum (lilv_new_uri (world, LV2_CORE__minimum));
    Node maximum (lilv_new_uri (world, LV2_CORE__maximum));
    Node defaultValue (lilv_new_uri (world, LV2_CORE__default));

    std::vector<Lv2Parameter> parameters;
    auto* nodes = lilv_world_find_nodes (world, impl->uri.get(), writable.get(), nullptr);
    LILV_FOREACH (nodes, i, nodes)
    {
        const auto* parameter = lilv_nodes_get (nodes, i);
        Node name (lilv_world_get (world, parameter, label.get(), nullptr));
        parameters.push_back ({ lilv_node_as_uri (parameter), name != nullptr ? lilv_node_as_string (name.get()) : "",
                                floatOr (Node (lilv_world_get (world, parameter, minimum.get(), nullptr)), 0.0f),
                                floatOr (Node (lilv_world_get (world, parameter, maximum.get(), nullptr)), 1.0f),
                                floatOr (Node (lilv_world_get (world, parameter, defaultValue.get(), nullptr)), 0.0f) });
    }
    lilv_nodes_free (nodes);
    return parameters;
}

std::vector<Lv2Preset> Lv2Host::getPresets() const
{
    if (impl->plugin == nullptr)
        return {};

    auto* world = impl->world;
    Node presetClass (lilv_new_uri (world, LV2_PRESETS__Preset));
    Node label (lilv_new_uri (world, LILV_NS_RDFS "label"));

    std::vector<Lv2Preset> presets;
    auto* nodes = lilv_plugin_get_related (impl->plugin, presetClass.get());
    LILV_FOREACH (nodes, i, nodes)
    {
        const auto* preset = lilv_nodes_get (nodes, i);
        // A preset's label can sit in a file that the bundle's manifest only refers to, so that
        // file is loaded before the label is looked up.
        lilv_world_load_resource (world, preset);
        Node name (lilv_world_get (world, preset, label.get(), nullptr));
        presets.push_back ({ lilv_node_as_uri (preset), name != nullptr ? lilv_node_as_string (name.get()) : "" });
    }
    lilv_nodes_free (nodes);
    return presets;
}

// Restores the preset's state into the instance. Returns false if nothing is loaded or lilv finds
// no state under the URI.
bool Lv2Host::applyPreset (const std::string& presetUri)
{
    if (impl->instance == nullptr)
        return false;

    Node preset (lilv_new_uri (impl->world, presetUri.c_str()));
    lilv_world_load_resource (impl->world, preset.get());
    auto* state = lilv_state_new_from_world (impl->world, &impl->map, preset.get());
    if (state == nullptr)
        return false;

    // No control ports to set: JUCE's parameters travel in the state itself.
    lilv_state_restore (state, impl->instance, nullptr, nullptr, 0, nullptr);
    lilv_state_free (state);
    return true;
}

// Takes the real value, not a normalised one. The plug-in sees it at frame 0 of the next process()
// call.
void Lv2Host::setParameter (const std::string& parameterUri, float value)
{
    impl->pendingValues.emplace_back (parameterUri, value);
}

// Asks for the current values with a patch:Get in the next block; the answers appear in
// getReportedValues() once a block has written them.
void Lv2Host::requestParameters()
{
    impl->pendingRequest = true;
}

const std::map<std::string, float>& Lv2Host::getReportedValues() const
{
    return impl->reportedValues;
}

// Runs one block of at most the maxBlockLength given at construction. Audio ports are reconnected
// on each call since the caller's buffers may change, and a plug-in with a single input is given
// channel 0 only. Events must be written before the run and read after it.
void Lv2Host::process (const float* const input[2], float* const output[2], std::uint32_t frames)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        if (channel < impl->audioInputs.size())
            lilv_instance_connect_port (impl->instance, impl->audioInputs[channel], const_cast<float*> (input[channel]));
        if (channel < impl->audioOutputs.size())
            lilv_instance_connect_port (impl->instance, impl->audioOutputs[channel], output[channel]);
    }
    impl->writeEvents();
    lilv_instance_run (impl->instance, frames);
    impl->readEvents();
}

// Changes the value behind the connected control port, so it takes effect at the next run. A
// plug-in with no port of that designation is left as it is.
void Lv2Host::setFreeWheeling (bool freeWheeling)
{
    Node input (lilv_new_uri (impl->world, LV2_CORE__InputPort));
    Node designation (lilv_new_uri (impl->world, LV2_CORE__freeWheeling));
    if (const auto* port = lilv_plugin_get_port_by_designation (impl->plugin, input.get(), designation.get()))
        impl->controls[lilv_port_get_index (impl->plugin, port)] = freeWheeling ? 1.0f : 0.0f;
}

// The constructor leaves the instance active, so a restart is deactivate() followed by activate().
void Lv2Host::deactivate()
{
    lilv_instance_deactivate (impl->instance);
    impl->active = false;
}

void Lv2Host::activate()
{
    lilv_instance_activate (impl->instance);
    impl->active = true;
}

std::string Lv2Host::saveState()
{
    // With no callback for port values, only what the plug-in itself stores is saved. The features
    // are passed again because saving may need the URID map.
    auto* state = lilv_state_new_from_instance (impl->plugin, impl->instance, &impl->map, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                impl->features.data());
    // The text spells out URIs instead of URIDs, so another Lv2Host, whose table may number them
    // differently, can read it.
    auto* text = lilv_state_to_string (impl->world, &impl->map, &impl->unmap, state, "urn:halcyra-test:state", nullptr);
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return result;
}

// Text that lilv cannot turn into a state leaves the instance unchanged.
void Lv2Host::restoreState (const std::string& text)
{
    auto* state = lilv_state_new_from_string (impl->world, &impl->map, text.c_str());
    if (state == nullptr)
        return;
    lilv_state_restore (state, impl->instance, nullptr, nullptr, 0, impl->features.data());
    lilv_state_free (state);
}
} // namespace halcyra::test
