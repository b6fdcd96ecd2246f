#include <plugin/FactoryPresets.h>
#include <plugin/ParameterLookup.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
std::unique_ptr<juce::AudioProcessor> makeProcessor()
{
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}

juce::RangedAudioParameter& parameterWithId (juce::AudioProcessor& processor, const juce::String& id)
{
    auto* parameter = ParameterLookup::findById (processor, id);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *parameter;
}

TEST (FactoryPresets, ColumnsAreTheHostParametersInHostOrder)
{
    const auto processor = makeProcessor();
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), FactoryPresets::numValues);

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->getParameterID(),
                   FactoryPresets::parameterIds[(size_t) i]);
}

TEST (FactoryPresets, EveryRowHasAUniqueNameAndLegalValuesOnTheHostsGrid)
{
    const auto processor = makeProcessor();
    std::set<juce::String> names, slugs;
    ASSERT_GE (FactoryPresets::getAll().size(), 16u);

    for (const auto& preset : FactoryPresets::getAll())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (names.insert (juce::String (preset.name).toLowerCase()).second);
        EXPECT_TRUE (slugs.insert (FactoryPresets::makeSlug (preset)).second);
        EXPECT_TRUE (juce::File::createLegalFileName (preset.name) == preset.name) << "the name is a file name too";

        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            auto& parameter = parameterWithId (*processor, FactoryPresets::parameterIds[i]);
            const auto& range = parameter.getNormalisableRange();
            EXPECT_GE (preset.values[i], range.start) << parameter.getParameterID();
            EXPECT_LE (preset.values[i], range.end) << parameter.getParameterID();
            // A value between the host's steps would be moved to one, and the table would not say what plays.
            EXPECT_NEAR (range.snapToLegalValue (preset.values[i]), preset.values[i], 1.0e-4f) << parameter.getParameterID();
        }
    }
}

TEST (FactoryPresets, ApplyingARowSetsEveryParameterWhateverWasSetBefore)
{
    const auto processor = makeProcessor();

    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (0.77f);

    const auto& preset = *FactoryPresets::find ("vocal booth");
    ASSERT_TRUE (FactoryPresets::apply (preset, *processor));

    for (size_t i = 0; i < preset.values.size(); ++i)
    {
        auto& parameter = parameterWithId (*processor, FactoryPresets::parameterIds[i]);
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), preset.values[i], 1.0e-3f)
            << parameter.getParameterID();
    }
}

// Hosts store the LV2 preset URIs made from the slugs in their projects: these must never change.
TEST (FactoryPresets, SlugsAreLowerCaseWordsJoinedByHyphens)
{
    for (const auto& [name, slug] : { std::pair { "Small Room", "small-room" }, { "Modulated Space", "modulated-space" },
                                      { "Init", "init" } })
        EXPECT_EQ (FactoryPresets::makeSlug (*FactoryPresets::find (name)), slug);

    EXPECT_EQ (FactoryPresets::find ("no such preset"), nullptr);
}
} // namespace
