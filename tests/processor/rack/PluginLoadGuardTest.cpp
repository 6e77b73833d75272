#include "support/RackTestSupport.h"

#include "processor/rack/layers/PluginLoadGuard.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using racktest::describe;

namespace
{
juce::Array<juce::File> markers()
{
    return rack::getRackInflightFolder().findChildFiles (juce::File::findFiles, false, "*.deadman");
}

/** A marker as a process that died during the load would have left it. */
juce::File leaveMarker (const juce::PluginDescription& d, juce::int64 ageMs)
{
    const auto id = rack::markPluginLoadStart (d);
    const auto file = rack::getRackInflightFolder().getChildFile (id + ".deadman");

    // Forget the load as this process's own, keep the file.
    const auto text = file.loadFileAsString();
    rack::clearPluginLoadMark (id);
    file.replaceWithText (text, false, false, "\r\n");
    file.setLastModificationTime (juce::Time (juce::Time::currentTimeMillis() - ageMs));
    return file;
}

struct GuardTest : testing::Test
{
    void SetUp() override
    {
        // Any marker of an earlier run for the plug-ins below is taken out of the way first.
        for (const auto& name : { "GuardSynth", "GuardOther", "GuardLive", "GuardNew" })
            rack::pluginCrashedLastLoad (describe (name, "/plugins/Guard.vst3"));
    }
};
} // namespace

TEST_F (GuardTest, MarkingAndClearingLeavesTheFolderAsItWas)
{
    const auto before = markers().size();
    const auto d = describe ("GuardSynth", "/plugins/Guard.vst3");
    const auto id = rack::markPluginLoadStart (d);

    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_TRUE (rack::isPluginLoadInFlight (id));

    const auto file = rack::getRackInflightFolder().getChildFile (id + ".deadman");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.loadFileAsString(), "/plugins/Guard.vst3|GuardSynth\r\nGuardSynth");

    rack::clearPluginLoadMark (id);
    EXPECT_FALSE (rack::isPluginLoadInFlight (id));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (markers().size(), before);

    rack::clearPluginLoadMark ({}); // does nothing
}

TEST_F (GuardTest, WhichMarkersCountAsACrash)
{
    const auto synth = describe ("GuardSynth", "/plugins/Guard.vst3");
    const auto other = describe ("GuardOther", "/plugins/Guard.vst3"); // same file, another name: another key

    // A load of this process that is still running is never taken for a crash.
    {
        const rack::PluginLoadMark running (describe ("GuardLive", "/plugins/Guard.vst3"));
        rack::getRackInflightFolder()
            .getChildFile (running.getId() + ".deadman")
            .setLastModificationTime (juce::Time (0));
        EXPECT_FALSE (rack::pluginCrashedLastLoad (describe ("GuardLive", "/plugins/Guard.vst3")));
    }

    // A marker newer than this process's first use of the guard may be another live process's.
    const auto fresh = leaveMarker (describe ("GuardNew", "/plugins/Guard.vst3"), -60000);
    EXPECT_FALSE (rack::pluginCrashedLastLoad (describe ("GuardNew", "/plugins/Guard.vst3")));
    EXPECT_TRUE (fresh.existsAsFile());
    fresh.deleteFile();

    // A marker of an earlier process names its plug-in once, and only that one.
    const auto old = leaveMarker (synth, 24 * 3600 * 1000);
    EXPECT_FALSE (rack::pluginCrashedLastLoad (other));
    EXPECT_TRUE (old.existsAsFile());
    EXPECT_TRUE (rack::pluginCrashedLastLoad (synth));
    EXPECT_FALSE (old.exists());
    EXPECT_FALSE (rack::pluginCrashedLastLoad (synth));
}

TEST_F (GuardTest, ASharedMarkIsClearedByItsLastHolder)
{
    auto mark = rack::makeSharedLoadMark (describe ("GuardSynth", "/plugins/Guard.vst3"));
    const auto id = mark->getId();
    auto second = mark;
    mark.reset();
    EXPECT_TRUE (rack::isPluginLoadInFlight (id));
    second.reset();
    EXPECT_FALSE (rack::isPluginLoadInFlight (id));
}
