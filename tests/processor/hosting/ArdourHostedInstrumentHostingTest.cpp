// An outside instrument inside the built LV2 and VST3 in Ardour's headless session tool: with Debian's ZynAddSubFX
// as the synth, the session Ardour exports sounds the drawn note, then a semitone and an octave up, at the full depth
// of its bends in the default MPE output mode and in Pitch Wheel mode (Velmora plays an instrument that takes no MPE
// on its one channel at its own bend range). The pitch is read from the exported file.

#include "processor/hosting/ArdourExportSession.h"
#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"

#include "model/notes/text/NotesXml.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetState.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace ardourhostedinstrumenttest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 1024;
constexpr int exportSeconds = 8;
constexpr double noteBeat = 8.0; ///< 4 s in at 120 BPM
const juce::String zynUri ("http://zynaddsubfx.sourceforge.net");

/** The hosted synth's element of a state, as a processor that loaded ZynAddSubFX saves it. */
std::unique_ptr<juce::XmlElement> zynHostedElement()
{
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    const auto loaded = loadAndWait (processor.getSoundSources().getSynthHost(), zynUri);
    EXPECT_TRUE (loaded.ok) << loaded.message;

    if (! loaded.ok)
        return nullptr;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    juce::String error;
    const auto root = ScrivetState::parseStateBlock (saved.getData(), (int) saved.getSize(), error);
    const auto* hosted = root != nullptr ? root->getChildByName ("HostedPlugin") : nullptr;
    EXPECT_NE (hosted, nullptr) << error;
    return hosted != nullptr ? std::make_unique<juce::XmlElement> (*hosted) : nullptr;
}

/** What a host saves of the built plug-in with that synth, the MIDI output mode and the step-bent note alone. */
juce::MemoryBlock builtStateWithSynth (PluginFormatKind kind, const juce::XmlElement& hosted, int mode)
{
    juce::String error;
    auto plugin = loadBuiltPlugin (kind, "Velmora", "Velmora", rate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;

    if (plugin == nullptr)
        return {};

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto inner = unwrapPluginState (kind, saved);
    EXPECT_NE (inner, nullptr);

    if (inner == nullptr)
        return {};

    inner->setAttribute ("midiOutputMode", mode);
    inner->deleteAllChildElementsWithTagName ("HostedPlugin");
    inner->deleteAllChildElementsWithTagName ("Notes");
    inner->addChildElement (new juce::XmlElement (hosted));
    inner->createNewChildElement ("Notes")->addChildElement (noteToXml (stepBentNote (noteBeat)).release());
    return rewrapPluginState (kind, saved, *inner);
}

void expectExportSoundsTheBends (const ArdourMidiLog& log, const juce::String& what)
{
    ASSERT_TRUE (log.ran) << what << ":\n" << log.output;
    ASSERT_TRUE (log.exportedAudio.existsAsFile()) << what << ": no exported file\n" << log.output;
    expectStepBendSounds (log.exportedAudio, what, noteBeat * 0.5);
}
} // namespace

TEST (ArdourHostedInstrument, ZynAddSubFxInsideEachFormatSoundsItsBendsAtTheDepthDrawnInEveryOutputMode)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    if (! ArdourExportSession::isAvailable())
        GTEST_SKIP() << "no Ardour session tool (ardour7-lua) for these plug-ins";

    if (! runsInChild (
            "VELMORA_ZYN_IN_ARDOUR",
            "ArdourHostedInstrument.ZynAddSubFxInsideEachFormatSoundsItsBendsAtTheDepthDrawnInEveryOutputMode"))
        return;

    const auto hosted = zynHostedElement();
    ASSERT_NE (hosted, nullptr);
    const auto uris = lv2PluginUris (builtLv2Bundle ("Velmora", "Velmora"));
    ASSERT_FALSE (uris.isEmpty());

    // Each session exports as soon as it has loaded, while the synth its state names still loads on the plug-in's
    // threads: the free-wheeling export waits for it.
    ArdourExportSession ardour;
    ASSERT_TRUE (ardour.getError().isEmpty()) << ardour.getError();

    for (const auto mode : { 0, 1 })
    {
        const juce::String modeName (mode == 0 ? "MPE" : "Pitch Wheel");

        const auto lv2State = lv2PluginStateText (builtStateWithSynth (PluginFormatKind::lv2, *hosted, mode));
        ASSERT_TRUE (lv2State.has_value());
        expectExportSoundsTheBends (ardour.exportLv2 (uris[0], *lv2State, exportSeconds), "the LV2, " + modeName);

        const auto component = vst3ComponentState (builtStateWithSynth (PluginFormatKind::vst3, *hosted, mode));
        ASSERT_FALSE (component.isEmpty());
        expectExportSoundsTheBends (ardour.exportVst3 (component, exportSeconds), "the VST3, " + modeName);
    }
}
} // namespace ardourhostedinstrumenttest
