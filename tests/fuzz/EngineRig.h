#pragma once

#include <engine/CoreObject.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halcyra::fuzz
{

/** The reverb patch inside its engine host, driven the way a host drives it, with every block and every
    parameter read checked: output samples finite and within [-1, 1], parameter values finite and within
    their declared ranges. A broken invariant aborts (see fail).
*/
class EngineRig
{
public:
    /// The longest block render accepts; longer than any prepared maximum the fuzzers choose.
    static constexpr std::size_t maxFrames = 8192;

    EngineRig();

    CoreObject& core() noexcept { return coreObject; }
    PatcherInterface& patcher() noexcept;

    bool prepare (double sampleRate, std::size_t maxBlockSize, bool force);

    /// What render feeds the engine.
    struct Block
    {
        std::size_t frames = 0;
        std::size_t numInputs = 2;   ///< 0..2
        std::size_t numOutputs = 2;  ///< 0..2
        bool inPlace = true;         ///< the same pointers for input and output, as the plug-in passes them
        float amplitude = 0.5f;      ///< of the pseudo-random input
        std::uint32_t seed = 1;
    };

    /// Processes one block of pseudo-random input and checks every output sample.
    void render (const Block& block);

    /// Checks the value of every parameter against its declared range, once the patch has rendered a block.
    void checkParameters();

private:
    CoreObject coreObject;
    std::array<std::vector<float>, 2> inputs, outputs;
};

} // namespace halcyra::fuzz
