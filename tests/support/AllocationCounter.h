#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made by the test binary while a scope is open, so that tests can prove
// the audio thread allocates nothing. The global operator new of this binary feeds it.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

    static void noteAllocation();

private:
    std::size_t startCount;
};
