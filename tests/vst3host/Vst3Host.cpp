/*
 * Loads a plug-in module with dlopen, takes a component, controller and processor from its
 * factory, and feeds them blocks of audio. The constructor makes the whole chain and stops at the
 * first failure, which leaves the processor null. After that, setUp() sizes the buffers and wires
 * up the structure that process() reuses for each block, and stop() undoes the activation. The
 * active flag links them: process() refuses and stop() does nothing while it is false. Teardown
 * runs backwards, interfaces first and the library last, because the objects' code lives in that
 * library.
 */
#include "Vst3Host.h"

#include "HostObjects.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <dlfcn.h>

#include <cstring>

namespace halcyra::test
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Shared by all hosts in the process. Plug-ins receive plain pointers to these two, so they have
// static lifetime and outlast any single host.
HostApplication hostApplication;
ComponentHandler componentHandler;

// Only a path that ends in ".vst3" and has something before it is expanded; anything else counts
// as the module itself. "build/Gain.vst3" becomes "build/Gain.vst3/Contents/x86_64-linux/Gain.so".
std::string modulePathOf (const std::string& bundle)
{
    const std::string suffix = ".vst3";
    if (bundle.size() <= suffix.size() || bundle.compare (bundle.size() - suffix.size(), suffix.size(), suffix) != 0)
        return bundle;
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the stem still starts
    // at the first character. For "build/Gain.vst3" the slash is at 5 and the length is 15 - 5 - 1
    // - 5 = 4.
    const auto slash = bundle.find_last_of ('/');
    const auto stem = bundle.substr (slash + 1, bundle.size() - slash - 1 - suffix.size());
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

// Works per UTF-16 unit, so a character outside the basic plane yields two question marks. The
// text must end in a zero unit.
std::string toAscii (const char16* text)
{
    std::string ascii;
    for (; *text != 0; ++text)
        ascii += *text < 128 ? static_cast<char> (*text) : '?';
    return ascii;
}
} // namespace

/// The opened module and its factory; closed in reverse.
struct Vst3Host::Module
{
    ~Module()
    {
        // The factory is the module's own object, so it goes before ModuleExit, and dlclose comes
        // last because both calls run code from the library.
        if (factory != nullptr)
            factory->release();
        // ModuleExit pairs with a ModuleEntry that succeeded; a refused entry gets no exit call.
        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
        if (library != nullptr)
            dlclose (library);
    }

    void* library = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};

/// Everything a process() call hands over, made before processing starts.
struct Vst3Host::Buses
{
    // These point into the host's input and output vectors, so setUp() must refill them whenever
    // it reassigns those vectors.
    float* inputPointers[numChannels] {};
    float* outputPointers[numChannels] {};
    AudioBusBuffers input {}, output {};
    ParameterChanges inputChanges, outputChanges;
    EmptyEventList inputEvents, outputEvents;
    ProcessContext context {};
    // Holds pointers to the sibling members above, so the struct must stay at one address once
    // setUp() has run.
    ProcessData data {};
};

Vst3Host::Vst3Host (const std::string& bundlePath) : module (std::make_unique<Module>()), buses (std::make_unique<Buses>())
{
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of processing;
    // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded later.
    module->library = dlopen (modulePathOf (bundlePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->library == nullptr)
    {
        fail (std::string ("dlopen: ") + dlerror());
        return;
    }
    if (auto* entry = reinterpret_cast<bool (*) (void*)> (dlsym (module->library, "ModuleEntry")))
        module->entered = entry (module->library);
    if (! module->entered)
    {
        fail ("ModuleEntry failed");
        return;
    }
    auto* getFactory = reinterpret_cast<GetFactoryProc> (dlsym (module->library, "GetPluginFactory"));
    if (getFactory == nullptr || (module->factory = getFactory()) == nullptr)
    {
        fail ("no plug-in factory");
        return;
    }

    PClassInfo info {};
    bool found = false;
    // The loop ends on the first match before info is overwritten, so info.cid below belongs to
    // the class that was found.
    for (int32 i = 0; i < module->factory->countClasses() && ! found; ++i)
        found = module->factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0;
    if (! found || module->factory->createInstance (info.cid, IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk
        || component->initialize (&hostApplication) != kResultOk)
    {
        fail ("no audio effect component");
        return;
    }

    TUID controllerClass {};
    // When the component itself implements the controller, both pointers lead to one object:
    // separateController stays false, and nothing needs initializing or connecting a second time.
    if (component->queryInterface (IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk)
    {
        separateController = component->getControllerClassId (controllerClass) == kResultOk
                             && module->factory->createInstance (controllerClass, IEditController::iid,
                                                                 reinterpret_cast<void**> (&controller)) == kResultOk
                             && controller->initialize (&hostApplication) == kResultOk;
        if (! separateController)
        {
            fail ("no edit controller");
            return;
        }
        component->queryInterface (IConnectionPoint::iid, reinterpret_cast<void**> (&componentConnection));
        controller->queryInterface (IConnectionPoint::iid, reinterpret_cast<void**> (&controllerConnection));
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->connect (controllerConnection);
            controllerConnection->connect (componentConnection);
        }
    }
    controller->setComponentHandler (&componentHandler);

    MemoryStream state;
    if (component->getState (&state) == kResultOk)
    {
        // The component's writing moved the position, so it is rewound for the controller to read
        // from the start.
        state.position = 0;
        controller->setComponentState (&state);
    }

    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo parameter {};
        controller->getParameterInfo (i, parameter);
        parameterInfos.push_back (parameter);
        if ((parameter.flags & ParameterInfo::kIsBypass) != 0)
            bypass = parameter.id;
    }

    // Queried last, since isLoaded() tests this pointer: non-null means that all earlier steps
    // succeeded.
    if (component->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
        fail ("no audio processor");
}

Vst3Host::~Vst3Host()
{
    // Must happen in the body: the module member is destroyed afterwards, which unloads the code
    // these calls run.
    release();
}

bool Vst3Host::fail (std::string message)
{
    lastError = std::move (message);
    return false;
}

// Processing stops first, then the two sides disconnect while both still exist. The pointers are
// cleared at the end, so a repeated call finds nothing to do.
void Vst3Host::release()
{
    stop();
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }
    for (FUnknown* object : { static_cast<FUnknown*> (componentConnection), static_cast<FUnknown*> (controllerConnection),
                              static_cast<FUnknown*> (processor) })
        if (object != nullptr)
            object->release();
    if (controller != nullptr)
    {
        // A controller that is part of the component is terminated once, through the component
        // below; here it only gives back its reference.
        if (separateController)
            controller->terminate();
        controller->release();
    }
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
    componentConnection = controllerConnection = nullptr;
    processor = nullptr;
    controller = nullptr;
    component = nullptr;
}

ParamID Vst3Host::findParameter (const std::string& title) const
{
    for (const auto& parameter : parameterInfos)
        if (toAscii (parameter.title) == title)
            return parameter.id;
    return kNoParamId;
}

bool Vst3Host::setUp (double sampleRate, int maxBlockSize)
{
    if (! isLoaded())
        return false;
    // Bus arrangements and setupProcessing belong to the inactive state, so a running plug-in is
    // deactivated first.
    stop();

    SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
    processor->setBusArrangements (&in, 1, &out, 1);
    component->activateBus (kAudio, kInput, 0, true);
    component->activateBus (kAudio, kOutput, 0, true);

    ProcessSetup setup { kRealtime, kSample32, maxBlockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        return fail ("setupProcessing refused");

    maxFrames = maxBlockSize;
    inputs.assign (numChannels, std::vector<float> (static_cast<std::size_t> (maxBlockSize), 0.0f));
    outputs = inputs;
    auto& b = *buses;
    for (std::size_t channel = 0; channel < numChannels; ++channel)
    {
        b.inputPointers[channel] = inputs[channel].data();
        b.outputPointers[channel] = outputs[channel].data();
    }
    b.input.numChannels = b.output.numChannels = numChannels;
    b.input.channelBuffers32 = b.inputPointers;
    b.output.channelBuffers32 = b.outputPointers;

    // Clearing the context also puts the sample positions back to 0, so each setUp() starts the
    // timeline anew.
    b.context = {};
    b.context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
    b.context.sampleRate = sampleRate;
    b.context.tempo = 120.0;
    b.context.timeSigNumerator = b.context.timeSigDenominator = 4;

    b.data.processMode = kRealtime;
    b.data.symbolicSampleSize = kSample32;
    b.data.numInputs = b.data.numOutputs = 1;
    b.data.inputs = &b.input;
    b.data.outputs = &b.output;
    b.data.inputParameterChanges = &b.inputChanges;
    b.data.outputParameterChanges = &b.outputChanges;
    b.data.inputEvents = &b.inputEvents;
    b.data.outputEvents = &b.outputEvents;
    b.data.processContext = &b.context;

    // Set only when the component accepts, so after a refusal process() keeps returning
    // kNotInitialized.
    active = component->setActive (true) == kResultOk;
    if (! active)
        return fail ("setActive refused");
    processor->setProcessing (true);
    return true;
}

void Vst3Host::stop()
{
    if (! active)
        return;
    processor->setProcessing (false);
    component->setActive (false);
    active = false;
}

std::vector<char> Vst3Host::getState()
{
    MemoryStream state;
    component->getState (&state);
    return state.data;
}

bool Vst3Host::setState (const std::vector<char>& state)
{
    return setState (state.data(), state.size());
}

bool Vst3Host::setState (const char* data, std::size_t size)
{
    MemoryStream stream ({ data, data + size });
    const bool accepted = component->setState (&stream) == kResultOk;
    // The controller reads the same bytes the component has just consumed, hence the rewind. The
    // return value reports the component's answer alone.
    stream.position = 0;
    controller->setComponentState (&stream);
    return accepted;
}

std::vector<char> Vst3Host::stateWithEveryParameterAt (double normalizedValue)
{
    const auto current = getState();
    for (const auto& parameter : parameterInfos)
        addChange (parameter.id, 0, normalizedValue);
    // The empty block delivers the queued changes without advancing the timeline. Changes queued
    // earlier for the next block are delivered and cleared with them.
    process (0);
    auto moved = getState();
    setState (current);
    return moved;
}

bool Vst3Host::addChange (ParamID id, int sampleOffset, double normalizedValue) noexcept
{
    int32 index = 0;
    // index first receives the queue's position and is then reused for the point's; neither value
    // is needed afterwards.
    auto* queue = buses->inputChanges.addParameterData (id, index);
    return queue != nullptr && queue->addPoint (sampleOffset, normalizedValue, index) == kResultTrue;
}

// frames must not exceed the size given to setUp(), which is the length of the channel buffers.
tresult Vst3Host::process (int frames) noexcept
{
    if (! active)
        return kNotInitialized;
    auto& b = *buses;
    b.data.numSamples = frames;
    // Zero flags mark no channel as silent; they are reset per block because the plug-in may write
    // the output's.
    b.input.silenceFlags = b.output.silenceFlags = 0;
    const auto result = processor->process (b.data);
    // Advanced after the call, so the plug-in sees the position of the block's first sample: with
    // blocks of 512, the third starts at 1024.
    b.context.projectTimeSamples += frames;
    b.context.continousTimeSamples += frames;
    // Cleared so that a change reaches one block only.
    b.inputChanges.clear();
    b.outputChanges.clear();
    return result;
}

} // namespace halcyra::test
