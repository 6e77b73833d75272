// The hosted synth with the built-in kit and SoundFont plug-ins.

#include "SynthHostTestSupport.h"

#include "instruments/BuiltInPluginFormat.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST (SynthHostBuiltIn, TheBuiltInFormatSitsBetweenVst3AndLv2AndLoadsTheSoundFontPlayer)
{
    SynthHost host;
    host.prepareToPlay (48000.0, 512);

    juce::StringArray names;

    for (auto* format : host.getFormatManager().getFormats())
        names.add (format->getName());

    // StringArray equality compares the entries in order, so a format that is added, dropped or
    // moved in the list fails here, not just a missing one.
    EXPECT_EQ (names, juce::StringArray ({ "VST3", "Velmora", "LV2" }));

    const auto result = loadAndWait (host, builtin::Format::soundFontIdentifier);
    // A load that never finished has no result to judge, so this check and the two on readiness
    // stop the test before the instance is used.
    ASSERT_TRUE (result.finished);
    EXPECT_TRUE (result.ok) << result.message;
    ASSERT_TRUE (host.isPluginReady());
    ASSERT_NE (host.getPluginInstance(), nullptr);
    EXPECT_EQ (host.getPluginInstance()->getPluginDescription().fileOrIdentifier, "velmora:soundfont");
}
