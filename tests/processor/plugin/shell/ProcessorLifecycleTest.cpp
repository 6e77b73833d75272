/*
 * Constructs plug-in processors and checks what a host can ask of them before any audio runs:
 * parameters, buses, layouts, names and program. The later tests look at effects that reach beyond
 * the object, namely two process-wide function hooks, the settings file and a theme file on disk.
 * Those tests first put the shared state into a known condition, then let a processor be built and
 * destroyed in an inner scope, and read the result afterwards. Hooks are put back at the end so
 * that tests running later in the same process see what was there before.
 */
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/notes/text/NotesXml.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/MappableParameter.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Position matters as much as identity here: the mappable slots must fill indices 0 to 127 and the
// three other parameters 128 to 130, which gives the total of 131. Adding or moving a parameter
// breaks this test on purpose.
TEST (ProcessorLifecycle, DeclaresTheHostParametersInOrder)
{
    VelmoraAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 131);

    for (int i = 0; i < 128; ++i)
    {
        auto* slot = dynamic_cast<MappableParameter*> (params[i]);
        ASSERT_NE (slot, nullptr) << i;
        // Slots 0 to 14 have names from their default mappings, so the plain numbered name can be
        // expected from index 15 on. The shown number is one-based while the ID is zero-based:
        // index 15 is "Param 16" with the ID "mappedParam15".
        if (i >= 15) // the first fifteen carry the default mappings
            EXPECT_EQ (slot->getName (64), "Param " + juce::String (i + 1));
        EXPECT_EQ (slot->getParameterID(), "mappedParam" + juce::String (i));
        EXPECT_EQ (slot->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (slot->range.start, 0.0f);
        EXPECT_FLOAT_EQ (slot->range.end, 1.0f);
        EXPECT_FLOAT_EQ (slot->range.interval, 0.0001f);
        EXPECT_FLOAT_EQ (slot->get(), 0.0f);
        // Compares pointers, so the lookup by slot number must return the very object the host
        // sees at that index.
        EXPECT_EQ (p.getHostParameters().getMappableParameter (i), slot);
    }

    struct Expected
    {
        const char* name;
        const char* id;
        int version;
        float defaultValue;
        float interval;
    };

    // The interval of 0.125 divides the state range into eight steps above zero, giving nine
    // positions: off and 1 to 8. The other two entries have interval 0, which in JUCE means a
    // continuous range.
    const Expected fixed[] = { { "_internal", "_undo_guard", 0, 0.5f, 0.0f },
                               { "Play Trigger", "play_trigger", 0, 0.0f, 0.0f },
                               { "State", "state_select", 2, 0.0f, 0.125f } };

    for (int k = 0; k < 3; ++k)
    {
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (params[128 + k]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getName (64), fixed[k].name);
        EXPECT_EQ (param->getParameterID(), fixed[k].id);
        EXPECT_EQ (param->getVersionHint(), fixed[k].version);
        EXPECT_FLOAT_EQ (param->get(), fixed[k].defaultValue);
        EXPECT_FLOAT_EQ (param->range.interval, fixed[k].interval);
    }

    // Index 128 is a valid position in the full parameter list but lies just past the mappable
    // slots, so the lookup must answer null for it, as it does for a negative index.
    EXPECT_EQ (p.getHostParameters().getMappableParameter (128), nullptr);
    EXPECT_EQ (p.getHostParameters().getMappableParameter (-1), nullptr);
}

TEST (ProcessorLifecycle, StateParameterText)
{
    // The number shown is the value times eight: 0.125 gives "1" and 1.0 gives "8", while zero has
    // a word of its own.
    EXPECT_EQ (HostParameters::stateValueToText (0.0f), "Off");
    EXPECT_EQ (HostParameters::stateValueToText (0.125f), "1");
    EXPECT_EQ (HostParameters::stateValueToText (1.0f), "8");
    EXPECT_FLOAT_EQ (HostParameters::stateTextToValue ("OFF"), 0.0f);
    EXPECT_FLOAT_EQ (HostParameters::stateTextToValue (" off "), 0.0f);
    // Text is divided by eight and held to the range: "12" would be 1.5 and becomes 1.0, "3"
    // becomes 0.375. Text that is no number ends at 0, the same value as "Off".
    EXPECT_FLOAT_EQ (HostParameters::stateTextToValue ("12"), 1.0f);
    EXPECT_FLOAT_EQ (HostParameters::stateTextToValue ("3"), 0.375f);
    EXPECT_FLOAT_EQ (HostParameters::stateTextToValue ("abc"), 0.0f);

    VelmoraAudioProcessor p;
    // Asks through the JUCE base class, which shows that the parameter itself is wired to the text
    // conversions checked above.
    const juce::AudioProcessorParameter& state = *p.getHostParameters().getStateParameter();
    EXPECT_EQ (state.getText (0.125f, 16), "1");
    EXPECT_EQ (state.getText (0.0f, 16), "Off");
    EXPECT_FLOAT_EQ (state.getValueForText ("off"), 0.0f);
}

TEST (ProcessorLifecycle, DeclaresItsBusesWithTheirDefaults)
{
    VelmoraAudioProcessor p;

    ASSERT_EQ (p.getBusCount (true), 1);
    const auto* side = p.getBus (true, 0);
    EXPECT_EQ (side->getName(), "Voice Sidechain");
    EXPECT_EQ (side->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (side->isEnabledByDefault());
    EXPECT_FALSE (side->isEnabled());

    ASSERT_EQ (p.getBusCount (false), 16);
    const auto* main = p.getBus (false, 0);
    EXPECT_EQ (main->getName(), "Output");
    EXPECT_TRUE (main->isEnabledByDefault());
    EXPECT_EQ (main->getLastEnabledLayout(), juce::AudioChannelSet::stereo());

    for (int k = 1; k <= 15; ++k)
    {
        const auto* bus = p.getBus (false, k);
        // Names count channels from one across all buses, with the main output taking 1 and 2. Bus
        // 1 is therefore "Out 3-4" and bus 15 is "Out 31-32".
        EXPECT_EQ (bus->getName(), "Out " + juce::String (2 * k + 1) + "-" + juce::String (2 * k + 2));
        EXPECT_FALSE (bus->isEnabledByDefault());
        EXPECT_FALSE (bus->isEnabled());
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
    }

    // Just the main output is enabled at the start, so the totals are one stereo pair out and
    // nothing in, although 17 buses are declared.
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
}

TEST (ProcessorLifecycle, BusLayoutRule)
{
    VelmoraAudioProcessor p;
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const auto off = juce::AudioChannelSet::disabled();

    // Builds a full layout of one input and sixteen outputs: the main bus, the bus for channels 3
    // and 4, and fourteen disabled ones from the loop. The bus counts have to match those the
    // processor declares, because JUCE rejects a layout with other counts before any channel rule
    // is asked.
    const auto layout = [&] (juce::AudioChannelSet main, juce::AudioChannelSet side, juce::AudioChannelSet out34)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (side);
        l.outputBuses.add (main);
        l.outputBuses.add (out34);

        for (int k = 2; k <= 15; ++k)
            l.outputBuses.add (off);

        return l;
    };

    struct Case
    {
        juce::AudioChannelSet main, side, out34;
        bool accepted;
    };

    const Case cases[] = {
        { stereo, off, off, true }, // stereo main, sidechain disabled
        { mono, off, off, false }, // mono main output
        { stereo, off, mono, false }, // an enabled aux bus in mono
        { stereo, mono, off, true }, // mono sidechain
        { stereo, stereo, stereo, true }, { stereo, juce::AudioChannelSet::create5point1(), off, false },
        { off, off, off, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layout (c.main, c.side, c.out34)), c.accepted)
            << c.main.getDescription() << " / " << c.side.getDescription() << " / " << c.out34.getDescription();
}

TEST (ProcessorLifecycle, FixedFrameworkAnswers)
{
    VelmoraAudioProcessor p;
    EXPECT_EQ (p.getName(), "Velmora");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.supportsMPE());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 10.0);
    // One program, as a host asks for it
    auto& asHost = static_cast<juce::AudioProcessor&> (p);
    EXPECT_EQ (asHost.getNumPrograms(), 1);
    EXPECT_EQ (asHost.getProgramName (0), "Default");

    // Outside any known host the octave of note 60 is 3.
    EXPECT_EQ (autoMiddleC.load(), 3);
}

TEST (ProcessorLifecycle, ConstructionInstallsTheRatioReaderOfTheNoteReader)
{
    // Emptying the hook first makes the test depend on this construction; a reader left by an
    // earlier processor would otherwise let it pass.
    const auto previous = ratioTextParserHook.exchange (nullptr);

    {
        VelmoraAudioProcessor p;
    }

    juce::XmlElement element ("Note");
    // The stored fraction is 1/1, so the expected 15/8 can come from nothing but the parsed text:
    // 3/2 times 5/4. The note is read after the processor has gone, so the installed reader must
    // not rely on it.
    element.setAttribute ("jin", 1);
    element.setAttribute ("jid", 1);
    element.setAttribute ("jix", "3/2*5/4");
    const auto note = noteFromXml (element);

    EXPECT_EQ (note.ratioNum, 15);
    EXPECT_EQ (note.ratioDen, 8);
    EXPECT_EQ (note.getRatioExpr(), "3/2*5/4");
    ratioTextParserHook.store (previous);
}

TEST (ProcessorLifecycle, ConstructionInstallsTheKeySpellerOfStoredKeys)
{
    const auto previous = scaleFlatsChooserHook.exchange (nullptr);

    {
        VelmoraAudioProcessor p;
    }

    // Loaded after the processor's scope has closed: the function has to stay installed and usable
    // without an instance.
    const auto chooser = scaleFlatsChooserHook.load();
    ASSERT_NE (chooser, nullptr);

    struct Case
    {
        int root, scaleIndex;
        bool flats;
    };

    // Scale 0 is major, 1 natural minor; a natural root is never spelled as a flat.
    const Case cases[] = { { 5, 0, false }, { 1, 0, true },  { 3, 0, true },  { 8, 0, true },
                           { 10, 0, true }, { 6, 0, false }, { 10, 1, true }, { 1, 1, false },
                           { 3, 1, false }, { 6, 1, false }, { 8, 1, false }, { 0, 1, false } };

    // The scale decides as well as the root: roots 1, 3 and 8 take flats in major but not in
    // minor, root 10 takes them in both, and root 6 in neither.
    for (const auto& c : cases)
        EXPECT_EQ (chooser (c.root, c.scaleIndex), c.flats) << c.root << " " << c.scaleIndex;

    scaleFlatsChooserHook.store (previous);
}

TEST (ProcessorLifecycle, ConstructionWritesNoSettingsFile)
{
    // The file may or may not exist on the machine running the test, so its state is recorded and
    // compared instead of being assumed absent.
    const auto settingsFile = getAppSettings().getSettingsFile();
    const auto existed = settingsFile.existsAsFile();
    const auto before = existed ? settingsFile.getLastModificationTime() : juce::Time();

    {
        VelmoraAudioProcessor p;
    }

    EXPECT_EQ (settingsFile.existsAsFile(), existed);

    if (existed)
        EXPECT_EQ (settingsFile.getLastModificationTime(), before);
}

TEST (ProcessorLifecycle, PrepareAndReleaseRepeatedly)
{
    proctest::ProcessorRig rig (64);

    // The rates and block sizes go up and down, and a rate of 0 has to be stored as given. The
    // last pair returns to 64 samples, the block size the rig was built with, so that the block
    // run afterwards fits the prepared processor.
    for (const auto& [rate, block] : { std::pair { 44100.0, 512 }, { 96000.0, 32 }, { 0.0, 64 }, { 48000.0, 64 } })
    {
        // Release comes before prepare in every round, so it is also called before this loop has
        // prepared anything.
        rig.processor->releaseResources();
        rig.processor->prepareToPlay (rate, block);
        EXPECT_DOUBLE_EQ (rig.processor->getCurrentSampleRate(), rate);
        EXPECT_EQ (VelmoraAudioProcessorTestAccess::currentBlockSize (*rig.processor), block);
    }

    rig.run();
    SUCCEED();
}
} // namespace

namespace
{
TEST (ProcessorLifecycle, UnreadableThemeFileChangesNothingAndNeverHangs)
{
    // The file is written in the settings folder before construction, since the constructor is
    // what has to cope with it. Reaching the name check at all shows that construction returned.
    const auto file = getSettingsFolder().getChildFile ("current-theme.xml");
    file.getParentDirectory().createDirectory();

    // Hostile text that the framework's parser would never return from, then a folder in its place.
    for (const auto* text : { "<S e=\"\"><?\?>?", "not xml at all", "" })
    {
        ASSERT_TRUE (file.replaceWithText (text));
        VelmoraAudioProcessor p;
        EXPECT_EQ (p.getName(), "Velmora");
    }

    // A folder with the file's name makes the path exist without being a readable file, which is a
    // different case from bad text. It needs the recursive delete at the end.
    file.deleteFile();
    file.createDirectory();
    {
        VelmoraAudioProcessor p;
        EXPECT_EQ (p.getName(), "Velmora");
    }
    file.deleteRecursively();
}
} // namespace
