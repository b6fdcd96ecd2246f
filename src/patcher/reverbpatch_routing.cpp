// How each parameter value travels from its slot to the object that uses it.

#include "reverbpatch.h"

namespace halcyra
{

void reverbpatch::routeParameter (ParameterIndex, double)
{
    // Filled in with the signal chain.
}

} // namespace halcyra
