// The factory's .vstpreset files read by Steinberg's own preset code (the SDK's PresetFile), and loaded
// by it into the bundle's component and controller, as SDK-based hosts do. No JUCE in this process.

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <public.sdk/source/vst/hosting/module.h>
#include <public.sdk/source/vst/vstpresetfile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;

struct StreamCloser
{
    // Streams are reference counted, so the owner gives up its reference instead of deleting.
    // unique_ptr skips this call for null, which lets a failed open be held and then asserted on.
    void operator() (IBStream* stream) const { stream->release(); }
};
using Stream = std::unique_ptr<IBStream, StreamCloser>;

// Looks at the folder itself, not at subfolders, and returns the paths in whatever order the file
// system lists them.
std::vector<std::filesystem::path> findPresetFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator (HALCYRA_TEST_VST3_PRESETS))
        if (entry.path().extension() == ".vstpreset")
            files.push_back (entry.path());
    return files;
}

// Loads the bundle anew for each test and finds the class ID of its audio effect, which the tests
// compare with the files and create the component from.
class Vst3PresetReader : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        module = VST3::Hosting::Module::create (HALCYRA_TEST_BUNDLE, error);
        ASSERT_NE (module, nullptr) << error;

        for (const auto& info : module->getFactory().classInfos())
            if (info.category() == kVstAudioEffectClass)
                processorClass = info.ID();
    }

    // Held by the fixture so that the bundle stays loaded until the objects a test body created
    // from it are gone.
    VST3::Hosting::Module::Ptr module;
    VST3::UID processorClass;
};

TEST_F (Vst3PresetReader, ReadsEveryFileWithTheProcessorsClassIdAComponentStateAndItsName)
{
    const auto files = findPresetFiles();
    // Without a minimum count, an empty folder would skip the loop and pass.
    ASSERT_GE (files.size(), 16u);

    for (const auto& path : files)
    {
        SCOPED_TRACE (path.filename().string());
        Stream stream (Vst::FileStream::open (path.c_str(), "rb"));
        ASSERT_NE (stream, nullptr);

        Vst::PresetFile preset (stream.get());
        // Reads the header and chunk table, which the class ID and entry lookups below depend on.
        ASSERT_TRUE (preset.readChunkList());
        EXPECT_EQ (preset.getClassID(), FUID::fromTUID (processorClass.data()));

        const auto* component = preset.getEntry (Vst::kComponentState);
        ASSERT_NE (component, nullptr);
        EXPECT_GT (component->size, 100);

        int32 size = 0;
        // With a null buffer the call only reports the size; the second call fills a string of
        // that length.
        ASSERT_TRUE (preset.readMetaInfo (nullptr, size));
        std::string xml (static_cast<size_t> (size), '\0');
        ASSERT_TRUE (preset.readMetaInfo (xml.data(), size));
        // The quotes are part of the search, so a longer name that merely contains the file's stem
        // does not match.
        EXPECT_NE (xml.find ("value=\"" + path.stem().string() + "\""), std::string::npos) << xml;
        EXPECT_NE (xml.find ("value=\"VstPreset\""), std::string::npos) << xml;
    }
}

TEST_F (Vst3PresetReader, LoadsEveryFileIntoTheBundlesComponentAndController)
{
    // Declared before the component and controller, so it is destroyed after them.
    Vst::HostApplication host;
    auto component = module->getFactory().createInstance<Vst::IComponent> (processorClass);
    ASSERT_TRUE (component);
    ASSERT_EQ (component->initialize (&host), kResultOk);

    // The component names its controller's class, so the controller is created as a separate
    // object from the same factory.
    TUID controllerClass;
    ASSERT_EQ (component->getControllerClassId (controllerClass), kResultOk);
    auto controller = module->getFactory().createInstance<Vst::IEditController> (VST3::UID::fromTUID (controllerClass));
    ASSERT_TRUE (controller);
    ASSERT_EQ (controller->initialize (&host), kResultOk);

    // Connected both ways, as hosts connect them before they load a preset.
    FUnknownPtr<Vst::IConnectionPoint> componentPoint (component), controllerPoint (controller);
    ASSERT_TRUE (componentPoint && controllerPoint);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    // Starts empty, so the first file's check fails if the controller has no parameters. After
    // that, each file is compared only with the one loaded just before it.
    std::vector<double> previous;

    for (const auto& path : findPresetFiles())
    {
        SCOPED_TRACE (path.filename().string());
        Stream stream (Vst::FileStream::open (path.c_str(), "rb"));
        ASSERT_NE (stream, nullptr);
        EXPECT_TRUE (Vst::PresetFile::loadPreset (stream.get(), FUID::fromTUID (processorClass.data()), component,
                                                  controller));

        // The controller follows the component's state: each preset leaves the parameters somewhere else.
        std::vector<double> values;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            // Values are fetched by parameter ID, which need not equal the index, so the info is
            // looked up first.
            Vst::ParameterInfo info {};
            controller->getParameterInfo (i, info);
            values.push_back (controller->getParamNormalized (info.id));
        }
        EXPECT_NE (values, previous);
        previous = values;
    }

    // Undoes the setup in reverse: the connections go while both objects are still initialised,
    // then each is terminated.
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    controller->terminate();
    component->terminate();
}
} // namespace
