#include "engine/PatchList.h"

#include <gtest/gtest.h>

namespace halcyra
{

namespace
{
    // One test, because the diagnostic is once per process.
    TEST (PatchListTest, ReadsPastTheEndGiveZeroAndOneDiagnosticLine)
    {
        const PatchList list { 1.5, -2.0 };
        EXPECT_EQ (list[0], 1.5);
        EXPECT_EQ (list[1], -2.0);

        testing::internal::CaptureStderr();
        EXPECT_EQ (list[2], 0.0);
        EXPECT_EQ (PatchList {}[0], 0.0);
        EXPECT_EQ (list[1000], 0.0);
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "list index out of range\n");
    }

} // namespace

} // namespace halcyra
