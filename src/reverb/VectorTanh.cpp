#include "reverb/VectorTanh.h"

#include <cstring> // also defines __GLIBC__ where the C library is glibc

#if defined(__linux__) && defined(__x86_64__) && defined(__GLIBC__)
 #include <dlfcn.h>
 #define HALCYRA_LOOKS_UP_LIBMVEC 1
#else
 #define HALCYRA_LOOKS_UP_LIBMVEC 0
#endif

namespace halcyra
{
namespace
{
    VectorTanh lookUp (const char* symbolName) noexcept
    {
#if HALCYRA_LOOKS_UP_LIBMVEC
        // Never closed: the blocks keep the addresses for the life of the process.
        static void* const library = dlopen ("libmvec.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        void* const symbol = dlsym (library, symbolName);
        VectorTanh function = nullptr;
        static_assert (sizeof (function) == sizeof (symbol));
        std::memcpy (&function, &symbol, sizeof (function));
        return function;
#else
        (void) symbolName;
        return nullptr;
#endif
    }
} // namespace

VectorTanh findVectorTanh (VectorTanhWidth width) noexcept
{
    static const VectorTanh twoLanes = lookUp ("_ZGVbN2v_tanh");
    static const VectorTanh fourLanes = lookUp ("_ZGVdN4v_tanh");
    return width == VectorTanhWidth::twoLanes ? twoLanes : fourLanes;
}

} // namespace halcyra
