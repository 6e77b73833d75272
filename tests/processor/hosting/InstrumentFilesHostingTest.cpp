#include <gtest/gtest.h>

#include "support/BlockingFiles.h"
#include "support/HostedPluginFixture.h"
#include "support/TestSupport.h"

using namespace velmora::model;

using testsupport::PluginFormatKind;

namespace
{
juce::String padFile (const juce::XmlElement& root, int index)
{
    if (const auto* kit = root.getChildByName ("BisKit"))
        for (const auto* pad : kit->getChildWithTagNameIterator ("Pad"))
            if (pad->getIntAttribute ("i", -1) == index)
                return pad->getStringAttribute ("file");

    return {};
}

class InstrumentFilesHosting : public testing::TestWithParam<PluginFormatKind>
{
};
} // namespace

// The built plug-in in a host: a project whose sampler, kit pad and SoundFont name a FIFO (an open() of it waits for
// a writer) is restored, saved within 100 ms with the FIFO still named, and closed without waiting.
TEST_P (InstrumentFilesHosting, AProjectNamingAFifoRestoresSavesAndClosesWithoutWaiting)
{
    const auto kind = GetParam();
    testsupport::TemporaryFolder temp;
    const testsupport::Fifo fifo (temp.folder, "stuck.wav");
    ASSERT_TRUE (fifo.made);
    const auto fifoPath = fifo.file.getFullPathName();

    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (kind, saved);
    ASSERT_NE (inner, nullptr);

    inner->setAttribute ("bisSmpLevel", 0.5);
    inner->setAttribute ("bisSmpFile", fifoPath);
    inner->setAttribute ("bisSfPreset", 0);
    inner->setAttribute ("bisSfFile", fifoPath);
    auto* kit = inner->createNewChildElement ("BisKit");
    auto* pad = kit->createNewChildElement ("Pad");
    pad->setAttribute ("i", 0);
    pad->setAttribute ("file", fifoPath);
    const auto crafted = testsupport::rewrapPluginState (kind, saved, *inner);

    // JUCE's hosting makes these calls on the host's message thread (this one): they are timed as bounds.
    auto started = juce::Time::getMillisecondCounterHiRes();
    instance->setStateInformation (crafted.getData(), (int) crafted.getSize());
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0) << "the host's restore waited";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    juce::MemoryBlock again;
    started = juce::Time::getMillisecondCounterHiRes();
    instance->getStateInformation (again);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 100.0) << "the host's save waited";

    const auto savedInner = testsupport::unwrapPluginState (kind, again);
    ASSERT_NE (savedInner, nullptr);
    EXPECT_EQ (padFile (*savedInner, 0), fifoPath);

    started = juce::Time::getMillisecondCounterHiRes();
    instance.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);
}

INSTANTIATE_TEST_SUITE_P (BuiltPlugins, InstrumentFilesHosting,
                          testing::Values (PluginFormatKind::vst3, PluginFormatKind::lv2),
                          [] (const testing::TestParamInfo<PluginFormatKind>& info)
                          { return std::string (info.param == PluginFormatKind::vst3 ? "VST3" : "LV2"); });
