#include "RealtimeRegion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

extern "C" void __rtsan_init();
extern "C" void __rtsan_realtime_enter();
extern "C" void __rtsan_realtime_exit();
extern "C" void __sanitizer_set_death_callback (void (*callback)());

namespace halcyra::test::realtime
{

namespace
{
const char* program = "";
std::atomic<const char*> scenario { "" };
std::atomic<long long> currentBlock { -1 };
std::atomic<int> regionsOpen { 0 };

// Runs after the sanitizer's report, on the thread that broke the rule: only async-signal-safe calls.
void reportWhere()
{
    if (regionsOpen.load() == 0)
        return;
    char line[256];
    const int length = std::snprintf (line, sizeof line, "%s: real-time violation in scenario '%s', block %lld\n",
                                      program, scenario.load(), currentBlock.load());
    if (length > 0)
        (void) ! ::write (2, line, static_cast<std::size_t> (length));
}
} // namespace

void startChecks (const char* programName)
{
    program = programName;
    __rtsan_init();
    // The run time of clang 19 leaves through exit() after its report; later ones call the death callback.
    __sanitizer_set_death_callback (reportWhere);
    std::atexit (reportWhere);
}

void setScenario (const char* name) noexcept
{
    scenario.store (name);
}

Region::Region (long long block) noexcept
{
    currentBlock.store (block);
    ++regionsOpen;
    __rtsan_realtime_enter();
}

Region::~Region()
{
    __rtsan_realtime_exit();
    --regionsOpen;
}

} // namespace halcyra::test::realtime
