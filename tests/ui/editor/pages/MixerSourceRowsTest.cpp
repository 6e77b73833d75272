// The mixer's sound source in the window: while the rack plays, one row per rack layer whose knob and mute pill
// set that layer in the processor; without the rack the source strip names the instrument, and a press on the
// source's name shows the Sound page.

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/MixerPanelRequests.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/rack/canvas/RackStyle.h"

#include <cmath>

using namespace velmora::ui;

namespace mixersourcerowstest
{
namespace
{
float decibels (float gain) { return 20.0f * std::log10 (gain); }

/** An editor on a prepared processor whose rack can play three named synths. */
struct MixerSourceRows : editortest::EditorFixture
{
    racktest::RecorderFactory factory;
    juce::Point<float> pressedAt;

    void SetUp() override
    {
        for (const auto* name : { "Keys", "Pad", "Bass" })
        {
            const auto file = juce::String ("/plugins/") + name + ".vst3";
            factory.known.add (file);
            factory.typesByFile[file] = { racktest::describe (name, file) };
        }

        processor.getRacks().setRackPluginFactory (&factory);
        processor.prepareToPlay (48000.0, 256);
        EditorFixture::SetUp();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    FxMixerPanel& panel() { return editor->getPages().mixer->fxMixerPanel; }
    velmora::processor::rack::LayerSettings& settings (int layer)
    {
        return processor.getRacks().getRackLayer (layer).settings;
    }

    /** The rack on with the three synths in layers 1, 2 and 3, as the mixer shows them after the window's tick. */
    void playThreeLayers()
    {
        processor.getRacks().getRackDocument().rackDrivesSound.store (true);

        for (const auto* name : { "Keys", "Pad", "Bass" })
        {
            juce::String message;
            EXPECT_GE (processor.getRacks().addLayer (juce::String ("/plugins/") + name + ".vst3", message), 1)
                << message;
        }

        MixerPanelRequests::update (*editor);
        panel().setSize (panel().getPreferredWidth(), panel().getPreferredHeight());
        panel().updateLayout();
    }

    juce::MouseEvent event (juce::Point<float> p)
    {
        const auto t = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &panel(), &panel(), t, pressedAt, t, 1, p != pressedAt);
    }

    void press (juce::Point<float> p)
    {
        pressedAt = p;
        panel().mouseDown (event (p));
    }
    void dragTo (juce::Point<float> p) { panel().mouseDrag (event (p)); }
    void release (juce::Point<float> p) { panel().mouseUp (event (p)); }
    void click (juce::Point<float> p)
    {
        press (p);
        release (p);
    }

    int undoSteps()
    {
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }
};
} // namespace

TEST_F (MixerSourceRows, WithoutTheRackTheSourceStripNamesTheInstrument)
{
    processor.getSoundSources().setInstrumentSource (velmora::processor::InstrumentSource::sampler);
    MixerPanelRequests::update (*editor);

    EXPECT_TRUE (panel().getCallbacks().getSourceRows().empty());
    EXPECT_TRUE (panel().getSourceRowsShown().empty());
    bool hasSource = false;
    EXPECT_EQ (panel().getSourceLabel (hasSource), "Sampler");
    EXPECT_TRUE (hasSource);
}

TEST_F (MixerSourceRows, ThreeRackLayersGiveThreeRowsThatSetTheirLayers)
{
    playThreeLayers();

    // The source strip names the rack, one row per layer with its synth's name, in the rack's colour
    bool hasSource = false;
    EXPECT_EQ (panel().getSourceLabel (hasSource), "Loomwork  -  3 layers");
    const auto& rows = panel().getSourceRowsShown();
    ASSERT_EQ (rows.size(), 3u);
    const char* names[] = { "L2  Keys", "L3  Pad", "L4  Bass" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (rows[(size_t) i].id, i + 1);
        EXPECT_EQ (rows[(size_t) i].name, names[i]);
        EXPECT_EQ (rows[(size_t) i].colour, getRackStyle().audioColour.getARGB());
        EXPECT_FALSE (rows[(size_t) i].muted);
    }

    EXPECT_EQ (panel().getPreferredHeight(), 321 + 2 + 3 * 28);

    // A row's knob sets its own layer's gain: 0.25 dB a pixel, -24 ... +6 dB
    struct KnobRow
    {
        int row;
        float startGain, dy, expectedDb;
    };
    for (const auto& k : { KnobRow { 0, 1.0f, -12.0f, 3.0f }, KnobRow { 1, 0.5f, 40.0f, decibels (0.5f) - 10.0f },
                           KnobRow { 2, 1.0f, -100.0f, 6.0f }, KnobRow { 2, 1.0f, 400.0f, -24.0f } })
    {
        const auto layer = k.row + 1;
        settings (layer).gain.store (k.startGain);
        panel().refreshSources();
        const auto knob = panel().getLayout().rowKnobs[(size_t) k.row].getCentre();
        press (knob);
        dragTo (knob.translated (0.0f, k.dy));
        release (knob.translated (0.0f, k.dy));
        EXPECT_NEAR (decibels (settings (layer).gain.load()), k.expectedDb, 0.01f) << "row " << k.row << " " << k.dy;

        for (int other = 1; other <= 3; ++other)
            if (other != layer)
                EXPECT_NE (settings (other).gain.load(), settings (layer).gain.load()) << other;

        EXPECT_NEAR (panel().getSourceRowsShown()[(size_t) k.row].gain, settings (layer).gain.load(), 1.0e-6f);
        settings (layer).gain.store (1.0f);
    }

    // A mute pill toggles its layer, and the row shows it
    const auto mute = panel().getLayout().rowMutes[1].getCentre();
    click (mute);
    EXPECT_TRUE (settings (2).mute.load());
    EXPECT_FALSE (settings (1).mute.load());
    EXPECT_FALSE (settings (3).mute.load());
    EXPECT_TRUE (panel().getSourceRowsShown()[1].muted);
    click (mute);
    EXPECT_FALSE (settings (2).mute.load());
}

TEST_F (MixerSourceRows, AKnobDragAndAMuteAreOneRackUndoStepEach)
{
    playThreeLayers();
    processor.getRacks().resetRackGraph();

    // A drag of many moves is one step, and undoing it gives the layer its gain back
    const auto knob = panel().getLayout().rowKnobs[0].getCentre();
    press (knob);

    for (int dy = 1; dy <= 20; ++dy)
        dragTo (knob.translated (0.0f, (float) -dy));

    release (knob.translated (0.0f, -20.0f));
    EXPECT_NEAR (decibels (settings (1).gain.load()), 5.0f, 0.01f);
    EXPECT_EQ (undoSteps(), 1);

    click (panel().getLayout().rowMutes[2].getCentre());
    EXPECT_TRUE (settings (3).mute.load());
    EXPECT_EQ (undoSteps(), 2);

    ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
    EXPECT_FALSE (settings (3).mute.load());
    ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
    EXPECT_FLOAT_EQ (settings (1).gain.load(), 1.0f);
}

TEST_F (MixerSourceRows, TheRowsFollowTheRackAndTheSourcesNameShowsTheSoundPage)
{
    MixerPanelRequests::update (*editor);
    EXPECT_TRUE (panel().getSourceRowsShown().empty());
    playThreeLayers();
    EXPECT_EQ (panel().getSourceRowsShown().size(), 3u);

    // The window's tick sees a layer go, then the rack turned off: the rows follow, and at last the strip names
    // the instrument again
    processor.getRacks().removeLayer (2);
    MixerPanelRequests::update (*editor);
    ASSERT_EQ (panel().getSourceRowsShown().size(), 2u);
    EXPECT_TRUE (panel().getSourceRowsShown()[1].name.endsWith ("  Bass"));

    processor.getRacks().clearRack();
    processor.getSoundSources().setInstrumentSource (velmora::processor::InstrumentSource::kit);

    processor.getRacks().getRackDocument().rackDrivesSound.store (false);
    MixerPanelRequests::update (*editor);
    EXPECT_TRUE (panel().getSourceRowsShown().empty());
    bool hasSource = false;
    EXPECT_EQ (panel().getSourceLabel (hasSource), "Kit");
    EXPECT_TRUE (hasSource);

    ASSERT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    panel().setSize (panel().getPreferredWidth(), panel().getPreferredHeight());
    panel().updateLayout();
    click (panel().getLayout().sourceName.getCentre());
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::sound);
}
} // namespace mixersourcerowstest
