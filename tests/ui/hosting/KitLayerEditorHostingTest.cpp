// The editor of a kit layer's own plug-in, opened the way a host opens a hosted plug-in's editor. The built VST3
// gives its host no way to that plug-in: the host holds only the VST3's component, controller and main view, while
// the rack layer's plug-in lives inside the plug-in's module (its own copy of JUCE and of the built-in format's
// editor factory, none of its symbols exported) and no rack page command opens a layer's editor yet (it waits for
// the rack layer menu's "open editor" row). So the layer's plug-in is reached here in the processor the VST3 wraps:
// a kit layer added through the rack, the main editor opened once, then the layer's own createEditor.

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInRackEditor.h"

#include "engine/instruments/sampler/SampleTestFiles.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "support/GuiTestHelpers.h"
#include "support/HostedPluginFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;
using velmora::engine::KitPlayer;

namespace
{
constexpr const char* kitLayerEditorChild = "VELMORA_KIT_LAYER_EDITOR_CHILD";

/** A one-second 220 Hz tone as a WAV. */
juce::File kitLayerTone (const juce::File& file)
{
    std::vector<float> samples (48000);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) i / 48000.0);

    return instrumenttests::writeMonoWav (file, samples, 48000.0);
}

/** The peak of a few blocks the whole processor renders (no MIDI in). */
float kitLayerPeak (VelmoraAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 256);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }

    return peak;
}

juce::MouseEvent kitLayerMouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now,
                             1, false);
}
} // namespace

TEST (KitLayerEditorHosting, TheLayersEditorOpensAfterTheMainEditorResizesWithinItsLimitsAndPlaysPadOne)
{
    // The built-in format's editor factory is process-wide: this case needs a process where no main editor was
    // ever made.
    if (! testsupport::runsInChild (kitLayerEditorChild,
                                    "KitLayerEditorHosting."
                                    "TheLayersEditorOpensAfterTheMainEditorResizesWithinItsLimitsAndPlaysPadOne"))
        return;

    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kitlayer", "");
    ASSERT_TRUE (folder.createDirectory());

    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.getRacks().getRackDocument().rackDrivesSound.store (true);
    juce::String message;
    const auto layer = processor.getRacks().addLayer (velmora::processor::builtin::Format::kitIdentifier, message);
    ASSERT_GE (layer, 1) << message;
    auto* plugin = dynamic_cast<velmora::processor::builtin::Plugin*> (processor.getRacks().getLayerPlugin (layer));
    ASSERT_NE (plugin, nullptr);
    auto* kit = plugin->getKitPlayer();
    ASSERT_NE (kit, nullptr);
    ASSERT_TRUE (kit->loadPadSampleFile (0, kitLayerTone (folder.getChildFile ("tone.wav")).getFullPathName()));

    for (int p = 0; p < KitPlayer::numPads; ++p)
        kit->getPad (p).output = 0;

    kit->publishPadSnapshot();

    // Before the main editor was made once, the layer's plug-in has no editor.
    EXPECT_FALSE (plugin->hasEditor());
    EXPECT_EQ (std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditor()), nullptr);

    std::make_unique<VelmoraAudioProcessorEditor> (processor).reset();
    EXPECT_TRUE (plugin->hasEditor()) << "the factory outlives the main editor";
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (1000, 640));
    EXPECT_TRUE (editor->isResizable());
    auto* panel = dynamic_cast<BuiltInKitPanel*> (static_cast<BuiltInRackEditor*> (editor.get())->getPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getKit(), kit);

    // The host asks for a size; one outside the limits is clamped to them, and the canvas scales into what is taken.
    struct SizeCase
    {
        int width, height, takenWidth, takenHeight;
    };

    const SizeCase sizes[] = { { 1000, 640, 1000, 640 }, { 640, 420, 640, 420 },     { 2400, 1600, 2400, 1600 },
                               { 300, 200, 640, 420 },   { 3000, 2000, 2400, 1600 }, { 1920, 600, 1920, 600 },
                               { 500, 1200, 640, 1200 }, { 1500, 900, 1500, 900 } };
    juce::Rectangle<float> padOneOnCanvas;

    for (const auto& size : sizes)
    {
        editor->setBoundsConstrained ({ 0, 0, size.width, size.height });
        const juce::Rectangle<int> taken (size.takenWidth, size.takenHeight);
        EXPECT_EQ (editor->getLocalBounds(), taken) << size.width << " x " << size.height;
        EXPECT_EQ (panel->getBounds(), taken);

        const auto image = testsupport::paintComponent (*editor);
        const auto scale = juce::jmin ((float) taken.getWidth() / 960.0f, (float) taken.getHeight() / 600.0f);
        const auto offsetX = ((float) taken.getWidth() - 960.0f * scale) * 0.5f;
        EXPECT_FLOAT_EQ (panel->getViewScale(), scale) << size.width << " x " << size.height;
        EXPECT_NEAR (panel->getViewOffsetX(), offsetX, 0.5f);

        // The region table is in canvas units: the same 16 pads at every size, pad 1 where it was.
        int pads = 0;

        for (const auto& r : panel->getHitRegions())
        {
            pads += r.id == KitRegion::pad ? 1 : 0;

            if (r.id == KitRegion::pad && r.index == 0)
            {
                if (padOneOnCanvas.isEmpty())
                    padOneOnCanvas = r.bounds;

                EXPECT_EQ (r.bounds, padOneOnCanvas);
            }

            EXPECT_NE (r.id, KitRegion::engineTab) << "no engine tabs in a layer's editor";
        }

        EXPECT_EQ (pads, 16);

        // Painted at that scale: the header band is lighter than the canvas's foot.
        const auto header =
            image.getPixelAt (juce::roundToInt (offsetX + 500.0f * scale), juce::roundToInt (20.0f * scale));
        const auto foot =
            image.getPixelAt (juce::roundToInt (offsetX + 500.0f * scale), juce::roundToInt (590.0f * scale));
        EXPECT_GT (header.getBrightness(), foot.getBrightness()) << size.width << " x " << size.height;
    }

    ASSERT_FALSE (padOneOnCanvas.isEmpty());
    EXPECT_LT (kitLayerPeak (processor, 4), 1.0e-4f) << "silent before the click";

    // A click at pad 1's painted rectangle (the last size: 1500 x 900, scale 1.5) plays the layer's pad 1.
    const auto scale = panel->getViewScale();
    const juce::Point<float> onScreen (panel->getViewOffsetX() + padOneOnCanvas.getCentreX() * scale,
                                       padOneOnCanvas.getCentreY() * scale);
    EXPECT_EQ (panel->toCanvas (onScreen), padOneOnCanvas.getCentre());
    panel->mouseDown (kitLayerMouseAt (*panel, onScreen));
    EXPECT_EQ (panel->getHeldPad(), 0);
    EXPECT_GT (kitLayerPeak (processor, 4), 0.05f) << "the click plays pad 1 through the processor";
    panel->mouseUp (kitLayerMouseAt (*panel, onScreen));

    editor.reset();
    processor.releaseResources();
    folder.deleteRecursively();
}
