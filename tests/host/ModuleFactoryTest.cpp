/*
 * Loads the built VST 3 module with dlopen and checks its exported functions and what its factory
 * reports. For each test the fixture opens the library, calls ModuleEntry and fetches a factory,
 * then undoes these steps in reverse. The tests compare the vendor data and the class list, in
 * index order, with fixed values, and check that the factory can be requested again.
 */
#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace
{
using namespace Steinberg;

using ModuleEntryFunction = bool (*) (void*);
using ModuleExitFunction = bool (*)();

/// The module opened as a host would: dlopen, ModuleEntry, GetPluginFactory; undone in reverse.
class ModuleFactoryTest : public testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown() still runs, so each member
    // records how far the setup got.
    void SetUp() override
    {
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
        // keeps the module's symbols out of the global scope.
        library = dlopen (HALCYRA_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();

        const auto entry = reinterpret_cast<ModuleEntryFunction> (dlsym (library, "ModuleEntry"));
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (entry (library));
        // Set only after ModuleEntry succeeded, so that ModuleExit is not called without it.
        entered = true;

        const auto getFactory = reinterpret_cast<GetFactoryProc> (dlsym (library, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        // The factory's code lives in the library, so its reference must go before ModuleExit and
        // dlclose.
        if (factory != nullptr)
            factory->release();

        if (entered)
            reinterpret_cast<ModuleExitFunction> (dlsym (library, "ModuleExit")) ();

        if (library != nullptr)
            dlclose (library);
    }

    void* library = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};

TEST_F (ModuleFactoryTest, ExportsOnlyTheThreeModuleFunctions)
{
    for (const auto* name : { "GetPluginFactory", "ModuleEntry", "ModuleExit" })
        EXPECT_NE (dlsym (library, name), nullptr) << name;

    // Windows names have no meaning here, and nothing of JUCE leaks out.
    for (const auto* name : { "InitDll", "ExitDll", "createPluginFilter" })
        EXPECT_EQ (dlsym (library, name), nullptr) << name;
}

TEST_F (ModuleFactoryTest, FactoryInfoNamesTheVendor)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Velmorastrand");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

// One row per class; the row's position is the index passed to the factory.
struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    uint32 kind;  ///< second word of the class ID
};

const ExpectedClass expectedClasses[] = {
    { "Audio Module Class", "Fx", 0x9182FAEB },
    { "Component Controller Class", "Fx", 0x1234ABCD },
    { "Plugin Compatibility Class", "", 0xC0DEF00D },
};

TEST_F (ModuleFactoryTest, PublishesTheProcessorControllerAndCompatibilityClasses)
{
    ASSERT_EQ (factory->countClasses(), 3);

    IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference, which the release at the end of the test gives back.
    ASSERT_EQ (factory->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    ASSERT_NE (factory2, nullptr);

    // JUCE's wrapper lists them in this order: processor, controller, compatibility.
    for (int32 i = 0; i < 3; ++i)
    {
        const auto& expected = expectedClasses[i];
        // Adds the category to failure messages, since the same checks run for three classes.
        SCOPED_TRACE (expected.category);

        PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Halcyra");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);

        PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        EXPECT_STREQ (info2.category, expected.category);
        EXPECT_STREQ (info2.name, "Halcyra");
        EXPECT_STREQ (info2.subCategories, expected.subCategories);
        EXPECT_STREQ (info2.vendor, "Velmorastrand");
        EXPECT_STREQ (info2.version, "1.2");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.12");
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (info2.cardinality, PClassInfo::kManyInstances);

        // 0xABCDEF01, the kind of class, then the manufacturer and plug-in codes, in the byte order the
        // SDK uses on this platform.
        const TUID expectedId = INLINE_UID (0xABCDEF01, expected.kind, 0x486C6379 /* Hlcy */, 0x52433032 /* RC02 */);
        // Compares all 16 bytes of the ID, as reported by both the older and the newer class info.
        EXPECT_EQ (std::memcmp (info.cid, expectedId, sizeof (TUID)), 0);
        EXPECT_EQ (std::memcmp (info2.cid, expectedId, sizeof (TUID)), 0);
    }

    factory2->release();
}

TEST_F (ModuleFactoryTest, RepeatedCallsGiveAWorkingFactory)
{
    // The fixture's own factory is still held during this second request. Releasing the second
    // gives back just that reference, and TearDown() releases the first.
    const auto getFactory = reinterpret_cast<GetFactoryProc> (dlsym (library, "GetPluginFactory"));
    auto* second = getFactory();
    ASSERT_NE (second, nullptr);
    PFactoryInfo info {};
    EXPECT_EQ (second->getFactoryInfo (&info), kResultOk);
    second->release();
}
} // namespace
