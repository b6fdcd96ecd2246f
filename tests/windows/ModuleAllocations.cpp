#include "ModuleAllocations.h"

#if defined(_WIN32)
 #include <windows.h>

 #include <cstdlib>
 #include <cstring>
#endif

namespace halcyra::test
{
namespace
{
    thread_local std::size_t allocations = 0;
}

std::size_t moduleAllocationsOnThisThread() noexcept { return allocations; }

#if ! defined(_WIN32)
bool countAllocationsOf (const wchar_t*) { return false; }
#else
namespace
{
    // The C runtime's functions, looked up in the DLL the module imports them from.
    decltype (&std::malloc) realMalloc = nullptr;
    decltype (&std::calloc) realCalloc = nullptr;
    decltype (&std::realloc) realRealloc = nullptr;
    void* (__cdecl* realAlignedMalloc) (size_t, size_t) = nullptr;
    void* (__cdecl* realAlignedRealloc) (void*, size_t, size_t) = nullptr;

    void* __cdecl countingMalloc (size_t n) { ++allocations; return realMalloc (n); }
    void* __cdecl countingCalloc (size_t n, size_t size) { ++allocations; return realCalloc (n, size); }
    void* __cdecl countingRealloc (void* p, size_t n) { ++allocations; return realRealloc (p, n); }
    void* __cdecl countingAlignedMalloc (size_t n, size_t alignment) { ++allocations; return realAlignedMalloc (n, alignment); }
    void* __cdecl countingAlignedRealloc (void* p, size_t n, size_t alignment) { ++allocations; return realAlignedRealloc (p, n, alignment); }

    struct Redirect
    {
        const char* name;
        void* replacement;
        void** real;
    };

    const Redirect redirects[] = {
        { "malloc", reinterpret_cast<void*> (&countingMalloc), reinterpret_cast<void**> (&realMalloc) },
        { "calloc", reinterpret_cast<void*> (&countingCalloc), reinterpret_cast<void**> (&realCalloc) },
        { "realloc", reinterpret_cast<void*> (&countingRealloc), reinterpret_cast<void**> (&realRealloc) },
        { "_aligned_malloc", reinterpret_cast<void*> (&countingAlignedMalloc), reinterpret_cast<void**> (&realAlignedMalloc) },
        { "_aligned_realloc", reinterpret_cast<void*> (&countingAlignedRealloc), reinterpret_cast<void**> (&realAlignedRealloc) },
    };

    void replaceSlot (IMAGE_THUNK_DATA& slot, const Redirect& redirect)
    {
        if (*redirect.real == nullptr)
            *redirect.real = reinterpret_cast<void*> (slot.u1.Function);
        DWORD oldProtection = 0;
        VirtualProtect (&slot, sizeof (slot), PAGE_READWRITE, &oldProtection);
        slot.u1.Function = reinterpret_cast<ULONG_PTR> (redirect.replacement);
        VirtualProtect (&slot, sizeof (slot), oldProtection, &oldProtection);
    }
} // namespace

bool countAllocationsOf (const wchar_t* moduleFileName)
{
    auto* const base = reinterpret_cast<BYTE*> (GetModuleHandleW (moduleFileName));
    if (base == nullptr)
        return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return false;

    int replaced = 0;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*> (base + imports.VirtualAddress); library->Name != 0; ++library)
    {
        if (library->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);
            for (const auto& redirect : redirects)
                if (std::strcmp (reinterpret_cast<const char*> (byName->Name), redirect.name) == 0)
                {
                    replaceSlot (*slots, redirect);
                    ++replaced;
                }
        }
    }
    return replaced > 0;
}
#endif
} // namespace halcyra::test
