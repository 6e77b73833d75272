// The mixer panel painted into images at 100 % and 150 % over the whole processor with the test delay effect in its
// slots: its size, its effect rows (used and empty), the source strip's text, the MIDI GEN strip in trigger mode and
// the master strip's value.

#include "support/GlyphAudit.h"
#include "support/SynthHostTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/hosting/FxMixerPanel.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace fxmixerpanelfacehostingtest
{
namespace
{
struct FxMixerPanelFaceTest : ::testing::Test
{
    VelmoraAudioProcessor processor;
    std::unique_ptr<FxMixerPanel> panel = std::make_unique<FxMixerPanel> (processor.getEditorSide());
    const int keptScale = getAppSettings().scale().getUiScalePercent();

    ~FxMixerPanelFaceTest() override { getAppSettings().scale().setUiScalePercent (keptScale); }

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }
    static juce::String delayPath() { return testPlugin ("Velmora Test Delay 64").getFullPathName(); }

    void load (int slot)
    {
        panel->loadEffect (slot, delayPath());
        ASSERT_TRUE (pumpUntil ([&] { return chain().getSlot (slot).instance != nullptr; }, 20000)) << slot;
    }

    /** Sizes the panel as the editor does. */
    void fit() { panel->setSize (panel->getPreferredWidth(), panel->getPreferredHeight()); }

    /** The panel painted as the editor shows it at a UI scale: its logical units times the scale. */
    struct Painted
    {
        juce::Image image;
        std::unique_ptr<GlyphRecorder> glyphs;
        float scale = 1.0f;
    };

    Painted paintAt (int percent)
    {
        getAppSettings().scale().setUiScalePercent (percent);
        fit();
        Painted out;
        out.scale = (float) percent / 100.0f;
        out.image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) panel->getWidth() * out.scale),
                                 juce::roundToInt ((float) panel->getHeight() * out.scale), true);
        out.glyphs = std::make_unique<GlyphRecorder> (out.image);
        juce::Graphics g (*out.glyphs);
        g.addTransform (juce::AffineTransform::scale (out.scale));
        panel->paintEntireComponent (g, true);
        return out;
    }

    /** How many separate stretches of the outline show along a slot row's top edge (corners left out): a dashed
        outline gives many, a solid one a single stretch. */
    static int outlineStretches (const Painted& p, juce::Rectangle<float> row)
    {
        const auto y = (int) std::floor ((row.getY() + 0.5f) * p.scale);
        const auto above = (int) std::floor ((row.getY() - 3.0f) * p.scale);
        int stretches = 0;
        bool inside = false;

        for (auto x = (int) ((row.getX() + 8.0f) * p.scale); x < (int) ((row.getRight() - 8.0f) * p.scale); ++x)
        {
            const auto a = p.image.getPixelAt (x, y), b = p.image.getPixelAt (x, above);
            const auto difference = std::abs ((int) a.getRed() - (int) b.getRed())
                                    + std::abs ((int) a.getGreen() - (int) b.getGreen())
                                    + std::abs ((int) a.getBlue() - (int) b.getBlue());
            const bool on = difference > 4;

            if (on && ! inside)
                ++stretches;

            inside = on;
        }

        return stretches;
    }

    static std::vector<FxMixerPanel::SourceRow> rows (int count)
    {
        std::vector<FxMixerPanel::SourceRow> out;

        for (int i = 0; i < count; ++i)
            out.push_back ({ i + 1, "Layer " + juce::String (i + 1), 0xff22c55e, 1.0f, 0.5f, i == 1 });

        return out;
    }
};
} // namespace

TEST_F (FxMixerPanelFaceTest, NothingLoadedAsksFor330By321AtEveryScale)
{
    for (const auto percent : { 100, 150 })
    {
        const auto painted = paintAt (percent);
        EXPECT_EQ (panel->getEffectRowCount(), 1) << percent;
        EXPECT_EQ (panel->getPreferredWidth(), 330) << percent;
        EXPECT_EQ (panel->getPreferredHeight(), 321) << percent;
        EXPECT_EQ (painted.image.getWidth(), juce::roundToInt (330.0f * painted.scale)) << percent;
        EXPECT_EQ (painted.image.getHeight(), juce::roundToInt (321.0f * painted.scale)) << percent;

        for (const auto* text :
             { "Mixer", "AUTOMATION", "DAW params -> synth", "MIDI GEN", "Add MIDI generator (chords/arps)...", "GEN",
               "Synth", "FX CHAIN", "+ Add effect", "MASTER", "+0.0 dB", "-24", "-12", "-6",
               "On the Sound page's left edge while an instrument is open" })
            EXPECT_TRUE (painted.glyphs->wrote (text)) << text << " at " << percent;

        // One dashed row under the FX CHAIN header, the master strip below it
        EXPECT_GE (outlineStretches (painted, panel->getSlotArea (0)), 10) << percent;
        EXPECT_TRUE (panel->getSlotArea (1).isEmpty());
        EXPECT_FLOAT_EQ (panel->getLayout().masterFader.getY(), 152.0f + 20.0f + 44.0f + 16.0f);
    }
}

TEST_F (FxMixerPanelFaceTest, UsedSlotsShowTheirEffectAndEachGapIsADashedAddRow)
{
    struct Row
    {
        std::vector<int> loaded;
        int rows;
    };
    // The last used slot always has an empty row after it, up to four
    const Row table[] = { { { 0 }, 2 }, { { 1 }, 3 }, { { 3 }, 4 }, { { 0, 2 }, 4 } };

    for (const auto& row : table)
    {
        for (int i = 0; i < FxMixerPanel::numSlots; ++i)
            chain().clearSlot (i);

        for (const auto slot : row.loaded)
            load (slot);

        EXPECT_EQ (panel->getEffectRowCount(), row.rows) << row.loaded.back();
        EXPECT_EQ (panel->getPreferredHeight(), 277 + 44 * row.rows) << row.loaded.back();
    }

    // Effects in slots 0 and 2: four rows, the second and the fourth dashed, at both scales
    for (const auto percent : { 100, 150 })
    {
        const auto painted = paintAt (percent);
        EXPECT_EQ (panel->getHeight(), 453);

        for (int slot = 0; slot < 4; ++slot)
        {
            const auto stretches = outlineStretches (painted, panel->getSlotArea (slot));

            if (slot == 1 || slot == 3)
                EXPECT_GE (stretches, 10) << slot << " at " << percent;
            else
                EXPECT_EQ (stretches, 1) << slot << " at " << percent;
        }

        for (const auto* text : { "Velmora Test Delay 64", "MIX", "GAIN", "+ Add effect" })
            EXPECT_TRUE (painted.glyphs->wrote (text)) << text;
    }
}

TEST_F (FxMixerPanelFaceTest, RackLayersNameTheSourceAndAddTheirRows)
{
    int count = 0;
    panel->getCallbacks().getSourceRows = [&count] { return rows (count); };

    struct Row
    {
        int count;
        const char* label;
        int height;
    };
    for (const auto& row :
         { Row { 1, "Loomwork  -  1 layer", 321 + 2 + 28 }, Row { 3, "Loomwork  -  3 layers", 321 + 2 + 84 } })
    {
        count = row.count;
        panel->refreshSources();
        EXPECT_EQ (panel->getPreferredHeight(), row.height) << row.count;

        bool hasSource = false;
        EXPECT_EQ (panel->getSourceLabel (hasSource), row.label);
        EXPECT_TRUE (hasSource);

        for (const auto percent : { 100, 150 })
        {
            const auto painted = paintAt (percent);
            EXPECT_TRUE (painted.glyphs->wrote (row.label)) << row.count << " at " << percent;
            EXPECT_TRUE (painted.glyphs->wrote ("Layer " + juce::String (row.count))) << row.count;
        }

        // The chain starts below the rows
        EXPECT_FLOAT_EQ (panel->getSlotArea (0).getY(), 154.0f + 28.0f * (float) row.count + 20.0f);
    }

    // No provider, no rows: the height is the plain one again, and the source strip names the instrument
    panel->getCallbacks().getSourceRows = nullptr;
    panel->refreshSources();
    EXPECT_EQ (panel->getPreferredHeight(), 321);

    using Source = velmora::processor::InstrumentSource;
    struct Named
    {
        Source source;
        const char* label;
        bool hasSource;
    };
    auto& sources = processor.getSoundSources();

    for (const auto& named :
         { Named { Source::sampler, "Sampler", true }, Named { Source::soundFont, "SF Loader", true },
           Named { Source::kit, "Kit", true }, Named { Source::builtInSynth, "Synth", true },
           Named { Source::hostedPlugin, "Add a synth...", false } })
    {
        sources.setInstrumentSource (named.source);
        bool hasSource = ! named.hasSource;
        EXPECT_EQ (panel->getSourceLabel (hasSource), named.label);
        EXPECT_EQ (hasSource, named.hasSource) << named.label;
        EXPECT_TRUE (paintAt (100).glyphs->wrote (named.label)) << named.label;
    }

    sources.setInstrumentSource (Source::builtInSynth);
}

TEST_F (FxMixerPanelFaceTest, TheTriggerModeTellsThatTheGeneratorIsBypassed)
{
    auto& gen = processor.getSoundSources().getMidiGenerator();
    bool done = false;
    gen.loadPlugin (delayPath(), processor.getSoundSources().getSynthHost().getFormatManager(),
                    [&done] (bool, const juce::String&) { done = true; });
    ASSERT_TRUE (pumpUntil ([&] { return done; }, 20000));
    ASSERT_TRUE (gen.getName().isNotEmpty());

    auto& mode = processor.getEditorSide().getSettings().playbackMode;

    for (const auto [playbackMode, shown] : { std::pair { 0, false }, std::pair { 1, true } })
    {
        mode = playbackMode;

        for (const auto percent : { 100, 150 })
        {
            const auto painted = paintAt (percent);
            EXPECT_EQ (painted.glyphs->wrote ("trigger mode: bypassed"), shown) << playbackMode << " at " << percent;
            EXPECT_TRUE (painted.glyphs->wrote ("BYP"));
            EXPECT_FALSE (painted.glyphs->wrote ("Add MIDI generator (chords/arps)..."));
        }
    }

    mode = 0;
    gen.unload();
}

TEST_F (FxMixerPanelFaceTest, TheMasterReadsItsGainInDecibels)
{
    struct Row
    {
        float gain;
        const char* text;
    };
    for (const auto& row : { Row { 0.0f, "-60.0 dB" }, Row { 1.0f, "+0.0 dB" }, Row { 0.5f, "-6.0 dB" },
                             Row { 1.9952623f, "+6.0 dB" }, Row { 1.0e-4f, "-60.0 dB" } })
    {
        chain().masterGain = row.gain;

        for (const auto percent : { 100, 150 })
            EXPECT_TRUE (paintAt (percent).glyphs->wrote (row.text)) << row.gain << " at " << percent;
    }

    // Silent: the fill is one pixel wide and the handle sits at the fader's left end
    chain().masterGain = 0.0f;
    const auto painted = paintAt (100);
    const auto f = panel->getLayout().masterFader;
    const auto y = (int) f.getCentreY() + 6; // below the value text
    const auto handle = painted.image.getPixelAt ((int) f.getX() + 2, y);
    const auto inside = painted.image.getPixelAt ((int) f.getX() + 40, y);
    EXPECT_GT (handle.getBrightness(), inside.getBrightness() + 0.1f);
}

TEST_F (FxMixerPanelFaceTest, ASlotsGainBarTurnsAmberFromAFiftiethOfADecibelUp)
{
    load (0);

    // The fill runs from the 0 dB mark (four fifths along the bar's inside) to the value, at least 1.5 units wide;
    // painted four times as large, the quarter unit right of the mark's 1-unit line shows the sliver alone
    constexpr float sliver = -1.0f;
    struct Row
    {
        float decibels;
        float at; ///< where to look: along the bar's inside (0..1), or the sliver
        bool amber, filled;
    };
    for (const auto& row :
         { Row { 0.0f, sliver, false, true }, Row { 0.04f, sliver, false, true }, Row { 0.05f, sliver, true, true },
           Row { 3.0f, 0.85f, true, true }, Row { -12.0f, 0.6f, false, true }, Row { 0.0f, 0.6f, false, false } })
    {
        chain().getSlot (0).gain = std::pow (10.0f, row.decibels / 20.0f);
        const auto painted = paintAt (400);
        const auto bar = panel->getSlotGainBarArea (0);
        const auto x0 = bar.getX() + 1.0f, span = bar.getWidth() - 2.0f;
        const auto x = row.at == sliver ? x0 + 0.8f * span + 1.25f : x0 + row.at * span;
        const auto pixel =
            painted.image.getPixelAt ((int) (x * painted.scale), (int) (bar.getCentreY() * painted.scale));
        const bool amber = pixel.getRed() > pixel.getGreen() && (int) pixel.getGreen() - (int) pixel.getBlue() > 40;
        const bool filled = pixel.getBrightness() > 0.2f;
        EXPECT_EQ (amber, row.amber) << row.decibels << " dB at " << row.at;
        EXPECT_EQ (filled, row.filled) << row.decibels << " dB at " << row.at;
    }
}

TEST_F (FxMixerPanelFaceTest, TheIdleMeterRepaintCoversTheMeterAlone)
{
    fit();
    const auto area = panel->getMeterRepaintArea();
    const auto meter = panel->getMasterMeterArea();
    EXPECT_TRUE (area.toFloat().contains (meter));
    EXPECT_LE ((float) area.getBottom(), meter.getBottom() + 2.0f); // not the "-24" ... "0" scale below it
    EXPECT_GT ((float) area.getY(), panel->getLayout().masterFader.getBottom());

    // Painted alone, the meter shows what a full paint shows there
    panel->meters.update (0.5f, 0.9f);
    const auto full = paintAt (100);
    juce::Image alone (juce::Image::ARGB, full.image.getWidth(), full.image.getHeight(), true);
    {
        juce::Graphics g (alone);
        g.reduceClipRegion (area);
        panel->paintEntireComponent (g, true);
    }
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ASSERT_EQ (alone.getPixelAt (x, y).getARGB(), full.image.getPixelAt (x, y).getARGB()) << x << "," << y;
}

TEST_F (FxMixerPanelFaceTest, TheMixerPageFollowsThePanelsOwnSize)
{
    panel.reset(); // the page holds its own panel
    MixerPage page (processor.getEditorSide());
    auto& own = page.fxMixerPanel;
    page.setBounds (40, 60, 330, 321);
    EXPECT_EQ (own.getBounds(), juce::Rectangle<int> (0, 0, 330, 321));

    // Without an owner the page takes the panel's new size, and the panel fills it from its corner again
    own.setBounds (0, 10, 330, 453);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (40, 60, 330, 453));
    EXPECT_EQ (own.getBounds(), juce::Rectangle<int> (0, 0, 330, 453));

    // With one, the owner sizes and places the page
    int calls = 0;
    own.getCallbacks().onLayoutChanged = [&]
    {
        ++calls;
        page.setBounds (10, 20, 330, 365);
    };
    own.setSize (330, 365);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (10, 20, 330, 365));
    EXPECT_EQ (own.getBounds(), juce::Rectangle<int> (0, 0, 330, 365));
}

} // namespace fxmixerpanelfacehostingtest
