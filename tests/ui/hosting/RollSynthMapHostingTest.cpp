// The Synth Map of a real hosted LV2 instrument (Debian's ZynAddSubFX): "Synth Map..." is enabled while it is
// loaded, and the file it saves is read back by python3's json module.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollToast.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace rollsynthmaphostingtest
{
namespace
{
/** What python3 prints for the map: kind, synth format, name, params count, paramCount, and whether every params
    entry has its five samples. */
juce::String readWithPython (const juce::File& file)
{
    juce::ChildProcess python;
    const juce::StringArray args {
        "python3", "-c",
        "import json, sys\n"
        "m = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "ok = all(sorted(p['samples']) == ['0.00', '0.25', '0.50', '0.75', '1.00'] for p in m['params'])\n"
        "print(m['kind'], m['format'], m['synth']['format'], m['synth']['name'], len(m['params']) > 0,"
        " m['synth']['paramCount'] >= len(m['params']), ok, m['synth']['output'], list(m)[:4])\n",
        file.getFullPathName()
    };

    if (! python.start (args))
        return "python3 did not start";

    const auto output = python.readAllProcessOutput().trim();
    python.waitForProcessToFinish (20000);
    return output;
}
} // namespace

TEST (RollSynthMapHosting, ZynAddSubFxsSynthMapIsSavedAndReadsBackAsJson)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    testsupport::TemporaryFolder temp;
    VelmoraAudioProcessor processor;
    NoteSequence store;
    PianoRollEditor roll { store };
    roll.setSize (1046, 588);
    roll.setRollHost (&processor.getRollHost());
    auto& extensions = roll.getInstalledExtensions();

    // No synth yet: the item is disabled and saving says what to do
    EXPECT_FALSE (extensions.buildExtensionsMenu (false).findItem (30993)->enabled);
    const auto file = temp.folder.getChildFile ("Zyn Synth Map.json");
    saveSynthMap (roll.getContext(), extensions.getExtensionCanvas(), file);
    EXPECT_EQ (roll.getToast().getTitle(), "Load a synth plugin first");
    EXPECT_FALSE (file.exists());

    processor.prepareToPlay (48000.0, 512);
    const auto loaded =
        testsupport::loadAndWait (processor.getSoundSources().getSynthHost(), "http://zynaddsubfx.sourceforge.net");
    ASSERT_TRUE (loaded.ok) << loaded.message;
    EXPECT_TRUE (extensions.buildExtensionsMenu (false).findItem (30993)->enabled);

    const auto map = buildSynthMap (roll.getContext(), extensions.getExtensionCanvas());
    ASSERT_TRUE (map.isObject());
    EXPECT_EQ (map["synth"]["format"].toString(), "LV2");
    EXPECT_TRUE (map["recipes"].isArray());

    saveSynthMap (roll.getContext(), extensions.getExtensionCanvas(), file);
    EXPECT_EQ (roll.getToast().getTitle(), "Synth Map saved");
    EXPECT_EQ (roll.getToast().getText(),
               "Zyn Synth Map.json lists every ZynAddSubFX setting, for building extensions for it.");

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    EXPECT_EQ (readWithPython (file),
               "velmora-synth-map 1 LV2 ZynAddSubFX True True True mpe ['kind', 'format', 'created', 'howTo']");

    roll.setRollHost (nullptr);
    processor.releaseResources();
}
} // namespace rollsynthmaphostingtest
