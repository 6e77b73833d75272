// The hosted synth with the built-in kit and SoundFont plug-ins.

#include "processor/hosting/SynthHost.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/rack/layers/RackPluginFactory.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
struct LoadResult
{
    bool finished = false;
    bool ok = false;
    juce::String message;
};

// Turns the callback-based load into a blocking call. On a time-out it returns with finished still
// false, so callers check that before ok.
LoadResult loadAndWait (SynthHost& host, const juce::String& path)
{
    // The callback shares ownership of the result, so one that arrives after the wait has given up
    // still writes to live memory.
    auto result = std::make_shared<LoadResult>();
    host.loadPluginFromFile (path,
                             [result] (bool ok, const juce::String& message)
                             {
                                 result->finished = true;
                                 result->ok = ok;
                                 result->message = message;
                             });

    // Pumps the message loop in 5 ms slices, since the load may need it to complete; 2000 slices
    // make a limit of about ten seconds.
    for (int i = 0; i < 2000 && ! result->finished; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return *result;
}
} // namespace

TEST (SynthHostBuiltIn, TheBuiltInFormatSitsBetweenVst3AndLv2AndLoadsTheSoundFontPlayer)
{
    SynthHost host;
    host.prepareToPlay (48000.0, 512);

    juce::StringArray names;

    for (auto* format : host.getFormatManager().getFormats())
        names.add (format->getName());

    // The comparison covers order as well as content, so a format added or registered in another
    // place fails here.
    EXPECT_EQ (names, juce::StringArray ({ "VST3", "Velmora", "LV2" }));

    const auto result = loadAndWait (host, builtin::Format::soundFontIdentifier);
    ASSERT_TRUE (result.finished);
    EXPECT_TRUE (result.ok) << result.message;
    ASSERT_TRUE (host.isPluginReady());
    ASSERT_NE (host.getPluginInstance(), nullptr);
    // The cast shows that the built-in class itself was created, not just some plug-in that
    // loaded.
    EXPECT_NE (dynamic_cast<builtin::Plugin*> (host.getPluginInstance()), nullptr);
}

TEST (SynthHostBuiltIn, ARackCreationThatFailsKeepsTheFormatManagersReason)
{
    SynthHost host;
    juce::PluginDescription nowhere;
    nowhere.name = "Nowhere";
    // No registered format carries this name, so creation fails at the format lookup.
    nowhere.pluginFormatName = "NoSuchFormat";
    nowhere.fileOrIdentifier = "nowhere";
    EXPECT_EQ (host.createInstance (nowhere, 48000.0, 512), nullptr);
    // The text is JUCE's own message, and the rack must hand it on unchanged.
    EXPECT_EQ (host.getLastCreationError(), "No compatible plug-in format exists for this plug-in");
    EXPECT_EQ (rack::describeCreateFailure (rack::CreateResult::failed, host.getLastCreationError()),
               "No compatible plug-in format exists for this plug-in");
}
