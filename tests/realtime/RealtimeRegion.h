#pragma once

/** The real-time sanitizer's checks, for test programs that link its run time whole (tests/realtime).

    Inside a region, any allocation, lock, sleep or blocking call on that thread stops the process with a
    report; the report then also names the scenario and the block the audio thread was in.
*/
namespace halcyra::test::realtime
{

/// Starts the sanitizer; first thing in main.
void startChecks (const char* programName);

/// What a report names as the running scenario (a string that lives as long as the program).
void setScenario (const char* name) noexcept;

/// Checks everything the calling thread does while it exists.
class Region
{
public:
    explicit Region (long long block) noexcept;
    ~Region();

    Region (const Region&) = delete;
    Region& operator= (const Region&) = delete;
};

} // namespace halcyra::test::realtime
