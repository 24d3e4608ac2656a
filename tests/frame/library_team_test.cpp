// The tests' team of the loaded library: pinned, or stopped with a reason.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>

#include "library.hpp"
#include "support/library_team.hpp"

namespace {

TEST(LibraryTeam, PinsTheLoadedLibrarysCount)
{
    const zv::library lib;
    void* handle = zvtest::loaded_library();
    auto* free_cores = zvtest::library_function<int()>(handle, "_ZN6zenvol5frame10free_coresEv");
    {
        const zvtest::library_team team(7);
        EXPECT_TRUE(team.pinned());
        EXPECT_EQ(free_cores(), 7);
        EXPECT_EQ(omp_get_max_threads(), 7);
    }
    EXPECT_GE(free_cores(), 1);
    dlclose(handle);
}

TEST(LibraryTeam, AMissingSymbolOrLibraryStopsTheTest)
{
    {
        const zv::library lib;
        void* handle = zvtest::loaded_library();
        EXPECT_THROW(zvtest::library_function<void(int)>(handle, "_ZN6zenvol5frame14no_such_thingEi"),
                     std::runtime_error);
        dlclose(handle);
    }
    // Once the host has let the library go, no team can be pinned in it.
    EXPECT_THROW(zvtest::library_team(4), std::runtime_error);
}

} // namespace
