#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <memory>
#include <string>
#include <vector>

namespace halcyra::test
{

/** A VST 3 host on the SDK's interfaces alone, with no framework in the process: it opens a bundle, creates
    the component and its controller, connects them and drives processing as a DAW does.

    Everything process() touches is allocated before processing starts (buffers, ProcessData, a fixed
    capacity of parameter changes, the event lists), so whatever a check on the audio thread finds comes from
    the plug-in. Threads: setUp, stop, state calls and parameter queries on one thread (the message thread's
    role); addChange and process on the audio thread, which may change between blocks.
*/
class Vst3Host final
{
public:
    /// Opens the bundle (a `.vst3` folder or the module itself). Check isLoaded() and error() afterwards.
    explicit Vst3Host (const std::string& bundlePath);
    ~Vst3Host();

    Vst3Host (const Vst3Host&) = delete;
    Vst3Host& operator= (const Vst3Host&) = delete;

    bool isLoaded() const noexcept { return processor != nullptr; }
    const std::string& error() const noexcept { return lastError; }

    /// The controller's parameters, in its order.
    const std::vector<Steinberg::Vst::ParameterInfo>& parameters() const noexcept { return parameterInfos; }
    /// The parameter marked as bypass, or kNoParamId.
    Steinberg::Vst::ParamID bypassId() const noexcept { return bypass; }
    /// The parameter whose title is `title`, or kNoParamId.
    Steinberg::Vst::ParamID findParameter (const std::string& title) const;
    /// The controller's normalised value of a parameter.
    double normalizedValue (Steinberg::Vst::ParamID id) const { return controller->getParamNormalized (id); }

    /// Stereo in and out, setupProcessing, setActive (true) and setProcessing (true); stops first when running.
    bool setUp (double sampleRate, int maxBlockSize);
    /// setProcessing (false) and setActive (false).
    void stop();

    /// The component's state, and setState on component and controller as a host restores a project.
    std::vector<char> getState();
    bool setState (const std::vector<char>& state);
    bool setState (const char* data, std::size_t size);
    /// A state with every parameter at normalizedValue (moved through an empty block), leaving the current
    /// state as it was. Needs setUp.
    std::vector<char> stateWithEveryParameterAt (double normalizedValue);

    /// The block's input, for the audio thread to fill (maxBlockSize samples per channel).
    float* input (int channel) noexcept { return inputs[static_cast<std::size_t> (channel)].data(); }
    const float* output (int channel) const noexcept { return outputs[static_cast<std::size_t> (channel)].data(); }
    static constexpr int numChannels = 2;

    /// Queues a parameter change for the next block; false when the fixed capacity is full.
    bool addChange (Steinberg::Vst::ParamID id, int sampleOffset, double normalizedValue) noexcept;
    /// Processes `frames` samples with the changes queued since the last block; allocation-free. Refused
    /// (kNotInitialized) unless set up.
    Steinberg::tresult process (int frames) noexcept;

    int maxBlockSize() const noexcept { return maxFrames; }

private:
    struct Module;
    struct Buses;

    bool fail (std::string message);
    void release();

    std::unique_ptr<Module> module;
    std::unique_ptr<Buses> buses;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    bool separateController = false;
    bool active = false;

    std::vector<Steinberg::Vst::ParameterInfo> parameterInfos;
    Steinberg::Vst::ParamID bypass = Steinberg::Vst::kNoParamId;
    std::vector<std::vector<float>> inputs, outputs;
    int maxFrames = 0;
    std::string lastError;
};

} // namespace halcyra::test
