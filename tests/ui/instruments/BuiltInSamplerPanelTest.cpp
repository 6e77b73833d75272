/*
 * Drives the sampler panel through its mouse, wheel, key, file drop and menu handlers and checks
 * what reaches the sampler behind it. A fixture joins one panel to one sampler and paints it,
 * because the tests find knobs and markers in the lists that the panel offers after a paint; a
 * test that changes the sampler or the size paints again before reading them. Positions are given
 * in units of the 960 x 600 canvas and mapped to the component for each event. One test goes on to
 * the sound: it renders a note before and after a knob drag and compares the levels with sox.
 */
#include "ui/instruments/BuiltInSamplerPanel.h"
#include "engine/instruments/sampler/BuiltInSampler.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "support/GuiTestHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
/** Writes a mono 44.1 kHz sine of `length` samples at `amplitude` as 24-bit WAV. */
juce::File writeSamplerPanelSine (const juce::File& file, int length, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (1, length);

    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i,
                          amplitude * std::sin ((float) i * 2.0f * juce::MathConstants<float>::pi * 440.0f / 44100.0f));

    // A FileOutputStream opened on an existing file writes on from its end, so an old file has to
    // go first.
    file.deleteFile();
    juce::WavAudioFormat format;
    // The WAV header gets its final length when the writer is destroyed at the end of this
    // function, so callers can open the file as soon as they have it back.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 24, {}, 0));

    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (buffer, 0, length);

    return file;
}

// The panel is declared after the sampler, so it is destroyed first and the sampler it was given
// outlives it.
struct SamplerPanel : ::testing::Test
{
    juce::TemporaryFile folder { "samplerpanel" };
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;

    void SetUp() override
    {
        folder.getFile().createDirectory();
        sampler.prepareToPlay (44100.0);
        // At exactly the canvas size the scale is 1 and the offset 0, so canvas and component
        // coordinates agree until a test resizes the panel.
        panel.setSize (960, 600);
        panel.setSampler (&sampler);
        // The first paint fills the region lists that knobCentre searches.
        testsupport::paintComponent (panel);
    }

    // By now the folder holds files, and a plain delete does not remove a directory with contents.
    void TearDown() override { folder.getFile().deleteRecursively(); }

    juce::File sine (const juce::String& name, int length)
    {
        return writeSamplerPanelSine (folder.getFile().getChildFile (name), length);
    }

    // Maps a canvas point to the component. Only x has an offset, since the canvas sits at the
    // top: at 1920 x 600, with scale 1 and offset 480, (30, 60) becomes (510, 60).
    juce::Point<float> at (juce::Point<float> canvas) const
    {
        return canvas * panel.getViewScale() + juce::Point<float> (panel.getViewOffsetX(), 0.0f);
    }

    // Looks the knob up in the regions of the last paint. An unknown id records a failure but does
    // not stop the test; the gesture then goes on from (0, 0).
    juce::Point<float> knobCentre (SamplerControlId id) const
    {
        for (const auto& region : panel.getKnobRegions())
            if (region.id == (int) id)
                return region.bounds.getCentre();

        ADD_FAILURE() << "no knob " << (int) id;
        return {};
    }

    // These three call the panel's handlers directly, with no message loop between them. A gesture
    // is one press, any number of drags and one release.
    void press (juce::Point<float> canvas) { panel.mouseDown (testsupport::mouseEventAt (panel, at (canvas))); }
    void dragTo (juce::Point<float> canvas) { panel.mouseDrag (testsupport::mouseEventAt (panel, at (canvas))); }
    void release (juce::Point<float> canvas) { panel.mouseUp (testsupport::mouseEventAt (panel, at (canvas))); }

    /** Drags a knob vertically through the given steps (canvas units, up positive). */
    void dragKnob (SamplerControlId id, std::initializer_list<float> steps)
    {
        auto p = knobCentre (id);
        press (p);

        for (const auto step : steps)
        {
            // Screen y grows downwards, so an upward step is subtracted. Each step is sent as a
            // drag event of its own, which matters where the panel rounds per event.
            p.y -= step;
            dragTo (p);
        }

        release (p);
    }
};

/** The RMS level sox measures in a WAV file, or nan when sox is missing. */
double samplerPanelSoxRms (const juce::File& wav)
{
    juce::ChildProcess sox;

    // sox prints its statistics to the error stream, so both streams are captured.
    if (! sox.start (juce::StringArray { "sox", wav.getFullPathName(), "-n", "stats" },
                     juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return std::nan ("");

    const auto output = sox.readAllProcessOutput();

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("RMS lev dB"))
            return line.fromLastOccurrenceOf ("  ", false, false).trim().getDoubleValue();

    // Output without the expected line also gives nan, which the level test treats like a missing
    // sox when it comes from the first render.
    return std::nan ("");
}

/** One second of middle C through the sampler's own block render, written as a 32-bit float WAV. */
juce::File renderSamplerNote (BuiltInSampler& sampler, const juce::File& file)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> out (2, 44100), block (2, blockSize);

    // 44100 is no multiple of 512: the 87th block starts at 44032 and only its first 68 samples
    // are copied.
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        juce::MidiBuffer midi;

        // The note starts at the first sample of the first block and is held for the whole second.
        // Note 69 is 440 Hz in standard tuning, the frequency of the test sine.
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

        sampler.renderBlock (block, midi);
        const int n = juce::jmin (blockSize, out.getNumSamples() - start);

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }

    // The note is ended after the recorded second. The 20 further blocks, about 0.23 seconds, let
    // the release die away so that the next render does not begin with this one's tail; none of
    // this goes into the file.
    juce::MidiBuffer noteOff;
    noteOff.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
    sampler.renderBlock (block, noteOff);

    for (int i = 0; i < 20; ++i)
        sampler.renderBlock (block, {});

    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (out, 0, out.getNumSamples());
    return file;
}
} // namespace

TEST_F (SamplerPanel, ANarrowPanelPaintsNothingAndTheCanvasScalesByTheSmallerRatio)
{
    // One pixel below the narrowest width that paints: the last case below, 100 wide, does draw.
    panel.setSize (99, 300);
    const auto image = testsupport::paintComponent (panel);
    EXPECT_EQ (image.getPixelAt (50, 150).getAlpha(), 0);
    for (const auto& box : panel.getMarkerBounds())
        EXPECT_TRUE (box.isEmpty());

    struct Case
    {
        int w, h;
        float scale, offsetX;
    };

    // The scale is the smaller ratio: 1920 x 600 allows 2 by width but 1 by height, and half of
    // the 960 left over gives the offset of 480.
    for (const auto& c :
         { Case { 480, 1000, 0.5f, 0.0f }, Case { 1920, 600, 1.0f, 480.0f }, Case { 100, 600, 100.0f / 960.0f, 0.0f } })
    {
        panel.setSize (c.w, c.h);
        const auto painted = testsupport::paintComponent (panel);
        EXPECT_FLOAT_EQ (panel.getViewScale(), c.scale) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (panel.getViewOffsetX(), c.offsetX) << c.w << " x " << c.h;
        // Sampled in the second row of pixels, so a canvas moved down from the top edge would
        // fail.
        EXPECT_GT (painted.getPixelAt (c.w / 2, 1).getAlpha(), 0);
    }
}

// The regions come out in drawing order, at the same canvas places whatever the size and the theme
TEST_F (SamplerPanel, RegionListsInDrawingOrderAtBothScalesAndThemes)
{
    auto& themes = getThemeManager();
    // The theme manager is shared beyond this test, so the index is remembered and put back at the
    // end.
    const int originalTheme = themes.getCurrentThemeIndex();
    int lightTheme = -1, darkTheme = -1;

    // Looks for one light and one dark theme without knowing the list. An index that does not take
    // effect marks its end; the 40 merely bounds the loop.
    for (int i = 0; i < 40 && (lightTheme < 0 || darkTheme < 0); ++i)
    {
        themes.setCurrentThemeIndex (i);

        if (themes.getCurrentThemeIndex() != i)
            break;

        (themes.isLightTheme() ? lightTheme : darkTheme) = i;
    }

    ASSERT_GE (lightTheme, 0);
    ASSERT_GE (darkTheme, 0);

    // Ids and centres are matched by position, so the order is part of the check. The first six
    // knobs form the upper row at y 172, the next five sit at 404 and the last three at 452.
    const std::vector<int> knobIds { 3, 4, 5, 42, 43, 44, 10, 11, 12, 13, 14, 22, 23, 24 };
    const std::vector<float> knobX { 282,    344,    406,    698,    760,    822,    135.5f,
                                     189.5f, 243.5f, 297.5f, 351.5f, 716.5f, 656.5f, 776.5f };
    const std::vector<int> choiceIds { 2, 6, 40, 41, 20, 21 };
    const std::vector<juce::Rectangle<float>> choiceBounds { { 179, 172, 72, 44 },    { 437, 172, 72, 44 },
                                                             { 523, 172, 72, 44 },    { 595, 172, 72, 44 },
                                                             { 652.5f, 398, 60, 40 }, { 720.5f, 398, 60, 40 } };

    for (const int theme : { darkTheme, lightTheme })
    {
        themes.setCurrentThemeIndex (theme);

        for (const float scale : { 1.0f, 1.5f })
        {
            // At 1.5 the panel is 1440 x 900, yet the same bounds are expected, because the
            // regions are kept in canvas units and not in component pixels.
            panel.setSize ((int) (960 * scale), (int) (600 * scale));
            const auto image = testsupport::paintComponent (panel);
            SCOPED_TRACE (juce::String ("theme ") + juce::String (theme) + " scale " + juce::String (scale));

            // Has to stop the test on a mismatch, since the loop below indexes the regions by the
            // expected count.
            ASSERT_EQ (panel.getKnobRegions().size(), knobIds.size());

            for (size_t i = 0; i < knobIds.size(); ++i)
            {
                EXPECT_EQ (panel.getKnobRegions()[i].id, knobIds[i]);
                // The table holds centres and a region is 52 wide, so its left edge lies 26
                // before: the first knob, at 282, starts at 256.
                EXPECT_EQ (panel.getKnobRegions()[i].bounds,
                           juce::Rectangle<float> (knobX[i] - 26.0f, i < 6 ? 172.0f : (i < 11 ? 404.0f : 452.0f), 52.0f,
                                                   64.0f));
            }

            ASSERT_EQ (panel.getChoiceRegions().size(), choiceIds.size());

            for (size_t i = 0; i < choiceIds.size(); ++i)
            {
                EXPECT_EQ (panel.getChoiceRegions()[i].id, choiceIds[i]);
                EXPECT_EQ (panel.getChoiceRegions()[i].bounds, choiceBounds[i]);
            }

            EXPECT_EQ (panel.getLoadButtonBounds(), juce::Rectangle<float> (12, 9, 55, 24));
            EXPECT_EQ (panel.getRootBoxBounds(), juce::Rectangle<float> (109, 174, 68, 40));
            EXPECT_EQ (panel.getGearBounds(), juce::Rectangle<float> (922, 10, 22, 22));
            EXPECT_FLOAT_EQ (panel.getFilterToggleBounds().getY(), 235.5f);
            EXPECT_EQ (panel.getTabBounds()[1].getX(), 626.0f + 72.0f);

            // The waveform area's fill shows inside its corner in component pixels
            const auto waveCentre = at ({ 30.0f, 60.0f }).toInt();
            // The same red is expected under the dark and the light theme, so this fill does not
            // follow the theme.
            EXPECT_EQ (image.getPixelAt (waveCentre.x, waveCentre.y).getRed(), 0x0a);
        }
    }

    themes.setCurrentThemeIndex (originalTheme);
}

// Each drag event is truncated by itself and the rest is not carried over: three steps of 2 leave
// semitones at 0, while a single step of 4 gives 1. For octaves one step of 16 gives 2, and three
// of them stop at 3 instead of reaching 6.
TEST_F (SamplerPanel, SemitoneAndOctaveDragStepsTruncate)
{
    struct Case
    {
        SamplerControlId id;
        std::vector<float> steps;
        int expected;
    };

    const Case cases[] = {
        { SamplerControlId::semitones, { 2, 2, 2 }, 0 }, { SamplerControlId::semitones, { 4 }, 1 },
        { SamplerControlId::semitones, { -4 }, -1 },     { SamplerControlId::octave, { 4, 4 }, 0 },
        { SamplerControlId::octave, { 16 }, 2 },         { SamplerControlId::octave, { 16, 16, 16 }, 3 },
    };

    for (const auto& c : cases)
    {
        // Every case starts from zero, as the results of the one before would otherwise add up.
        sampler.setSemitones (0);
        sampler.setOctave (0);
        testsupport::paintComponent (panel);
        // Does the same as dragKnob, which takes an initializer list and so cannot be handed the
        // vector of a case.
        auto p = knobCentre (c.id);
        press (p);

        for (const auto step : c.steps)
        {
            p.y -= step;
            dragTo (p);
        }

        release (p);
        EXPECT_EQ (c.id == SamplerControlId::octave ? sampler.getSettings().getOctave()
                                                    : sampler.getSettings().getSemitones(),
                   c.expected)
            << (int) c.id << " after " << c.steps.size() << " steps";
    }
}

TEST_F (SamplerPanel, GlideFollowsTheCubeLawAndDropRounds)
{
    sampler.setGlideMs (0.0f);
    testsupport::paintComponent (panel);
    dragKnob (SamplerControlId::glide, { 2 });
    // The knob position n runs from 0 to 1 and the time is 2000 n³ ms. One canvas unit moves n by
    // 0.004, so a step of 2 from zero gives n = 0.008, about 0.001 ms.
    EXPECT_NEAR (sampler.getSettings().getGlideMs(), 2000.0 * std::pow (0.008, 3.0), 1.0e-6);

    sampler.setGlideMs (80.0f);
    panel.adjustParameter ((int) SamplerControlId::glide, 25.0f);
    // The position is found back from the current time by the cube root: 80 ms is n = 0.342, 25
    // units add 0.1, and 0.442 cubed gives about 172.7 ms.
    const double n = std::cbrt (80.0 / 2000.0) + 0.1;
    EXPECT_NEAR (sampler.getSettings().getGlideMs(), 2000.0 * n * n * n, 1.0e-3);

    // Far more than the whole travel, so the position is held at 1 and the time at 2000 ms.
    panel.adjustParameter ((int) SamplerControlId::glide, 10000.0f);
    EXPECT_FLOAT_EQ (sampler.getSettings().getGlideMs(), 2000.0f);

    dragKnob (SamplerControlId::drop, { 2 });
    // Drop rounds where semitones truncate: a step of 2 leaves it at 1, while the same step moved
    // semitones not at all.
    EXPECT_FLOAT_EQ (sampler.getSettings().getDropSemitones(), 1.0f);

    sampler.setFilterCutoff (20000.0);
    panel.adjustParameter ((int) SamplerControlId::cutoff, 40.0f);
    // The cutoff already stands at its upper limit, so turning it further up must leave it exactly
    // there.
    EXPECT_DOUBLE_EQ (sampler.getSettings().getFilterCutoff(), 20000.0);
}

// The unit is chosen before rounding: 999.6 is below 1000 and so stays in milliseconds, though it
// then reads 1000ms. Seconds show two decimals; the seconds version keeps a decimal for 12.5ms but
// none for 5ms.
TEST_F (SamplerPanel, TimeTexts)
{
    EXPECT_EQ (BuiltInSamplerPanel::formatMillisValue (999.6), "1000ms");
    EXPECT_EQ (BuiltInSamplerPanel::formatMillisValue (80.0), "80ms");
    EXPECT_EQ (BuiltInSamplerPanel::formatMillisValue (1500.0), "1.50s");
    EXPECT_EQ (BuiltInSamplerPanel::formatSecondsValue (0.999), "999ms");
    EXPECT_EQ (BuiltInSamplerPanel::formatSecondsValue (0.0125), "12.5ms");
    EXPECT_EQ (BuiltInSamplerPanel::formatSecondsValue (0.005), "5ms");
    EXPECT_EQ (BuiltInSamplerPanel::formatSecondsValue (1.0), "1.00s");
}

TEST_F (SamplerPanel, ZoomingInOnAShortSampleShowsItWhole)
{
    ASSERT_TRUE (sampler.loadSampleFile (sine ("short.wav", 200)));
    testsupport::paintComponent (panel);
    panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 480.0f, 90.0f })),
                          juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    // The empty range stands for the whole sample. Zooming 200 samples by the same factor as below
    // would leave 160, and the panel falls back to showing everything.
    EXPECT_EQ (panel.getView(), juce::Range<int> (0, 0));

    ASSERT_TRUE (sampler.loadSampleFile (sine ("long.wav", 10000)));
    panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 480.0f, 90.0f })),
                          juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    // This wheel step keeps 0.8 of the view, 8000 of 10000 samples. The pointer at x 480 is
    // halfway along the waveform, over sample 5000, so the new view starts at 5000 - 4000 = 1000.
    EXPECT_EQ (panel.getView().getLength(), 8000);
    EXPECT_EQ (panel.getView().getStart(), 1000); // the middle stays under the pointer
}

TEST_F (SamplerPanel, PlayStartDraggedPastTheEndKeepsTheEndOneSampleAfter)
{
    // The waveform spans 940 canvas units from x = 10, so 9400 samples make 10 samples per unit.
    // The play start at 0 is therefore grabbed at x = 10, and x = 800 stands for sample 7900, well
    // past the end at 4700.
    ASSERT_TRUE (sampler.loadSampleFile (sine ("range.wav", 9400)));
    sampler.setPlayRange (0, 4700);
    testsupport::paintComponent (panel);
    // Without a marker on screen the press below would grab nothing.
    ASSERT_FALSE (panel.getMarkerBounds()[0].isEmpty());

    press ({ 10.0f, 100.0f });
    dragTo ({ 800.0f, 100.0f });
    release ({ 800.0f, 100.0f });
    const auto* info = sampler.getSample();
    EXPECT_GT (info->startOffset, 4700);
    // The end is pushed along by the start, so the range never becomes empty or reversed in this
    // drag.
    EXPECT_EQ (sampler.getPlayEnd(), sampler.getPlayStart() + 1);
}

TEST_F (SamplerPanel, NoteMenuTicksTheRootAndSetsIt)
{
    ASSERT_TRUE (sampler.loadSampleFile (sine ("root.wav", 4410)));
    sampler.setRootNote (64);
    // Kept in a variable because the iterator walks the menu's own items, which must outlive it.
    const auto menu = panel.buildNoteMenu();
    juce::PopupMenu::MenuItemIterator top (menu);
    int row = 0;
    int lastId = 0;

    while (top.next())
    {
        const auto& item = top.getItem();
        EXPECT_EQ (item.text, "Octave " + juce::String (row));
        ASSERT_NE (item.subMenu, nullptr);
        juce::PopupMenu::MenuItemIterator notes (*item.subMenu);
        int index = 0;

        while (notes.next())
        {
            lastId = notes.getItem().itemID;
            // Note 64 is 5 * 12 + 4, so the only tick belongs in row 5 at index 4.
            EXPECT_EQ (notes.getItem().isTicked, row == 5 && index == 4) << row << " " << index;
            ++index;
        }

        // 128 notes fill ten rows of twelve and leave eight for the eleventh.
        EXPECT_EQ (index, row == 10 ? 8 : 12);
        ++row;
    }

    EXPECT_EQ (row, 11);
    // Item ids are the note number plus one, so note 127 has id 128. Id 0 is what a popup menu
    // returns when it is dismissed and cannot stand for note 0.
    EXPECT_EQ (lastId, 128);

    // A dismissed menu leaves the root as it was, while id 1 sets note 0.
    panel.handleNoteMenuResult (0);
    EXPECT_EQ (sampler.getRootNote(), 64);
    panel.handleNoteMenuResult (1);
    EXPECT_EQ (sampler.getRootNote(), 0);
}

TEST_F (SamplerPanel, InitializeKeepsTheSampleAndItsLoop)
{
    ASSERT_TRUE (sampler.loadSampleFile (sine ("loop.wav", 44100)));
    // Loop and settings are all moved away from their initial values first, so that what is kept
    // and what is reset can be told apart.
    sampler.setLoopMode (1);
    sampler.setLoopRange (10000, 30000);
    sampler.setGlideMs (500.0f);
    sampler.setFilterOn (false);
    sampler.setLevelDb (-20.0f);

    panel.handleGearMenuResult (1);
    EXPECT_EQ (sampler.getLoopMode(), 1);
    EXPECT_EQ (sampler.getLoopStart(), 10000);
    EXPECT_EQ (sampler.getLoopEnd(), 30000);
    EXPECT_TRUE (sampler.hasSample());
    // 80 ms, filter on and 0 dB are the values that initializing restores.
    EXPECT_FLOAT_EQ (sampler.getSettings().getGlideMs(), 80.0f);
    EXPECT_TRUE (sampler.getSettings().getFilterOn());
    EXPECT_FLOAT_EQ (sampler.getSettings().getLevelDb(), 0.0f);

    const auto gearMenu = BuiltInSamplerPanel::buildGearMenu();
    juce::PopupMenu::MenuItemIterator it (gearMenu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Initialize sampler  (keeps the sample)");
    EXPECT_EQ (it.getItem().itemID, 1);
}

TEST_F (SamplerPanel, DropsLoadTheFirstSampleFileByItsOwnExtension)
{
    // The upper-case extension checks that case is ignored.
    const auto wav = sine ("Drum.WAV", 1000);
    const auto text = folder.getFile().getChildFile ("notes.txt");
    text.replaceWithText ("x");
    const auto dotted = folder.getFile().getChildFile ("folder.wav");
    dotted.createDirectory();
    // The path contains .wav only in its folder's name. The file is not created, so the answer has
    // to come from the name alone.
    const auto noExtension = dotted.getChildFile ("take");

    EXPECT_FALSE (BuiltInSamplerPanel::isSampleFile (noExtension.getFullPathName()));
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ text.getFullPathName(), noExtension.getFullPathName() }));

    // The text file comes first, so the drop has to pass over it to reach the sample; one usable
    // file is enough to show interest.
    const juce::StringArray files { text.getFullPathName(), wav.getFullPathName() };
    EXPECT_TRUE (panel.isInterestedInFileDrag (files));
    panel.fileDragEnter (files, 10, 10);
    testsupport::paintComponent (panel);
    // While files hover over the panel, a paint leaves no knobs to grab; the drop ends that state
    // and the next paint brings them back.
    EXPECT_TRUE (panel.getKnobRegions().empty());
    panel.filesDropped (files, 10, 10);
    EXPECT_EQ (sampler.getSampleFile(), wav);
    testsupport::paintComponent (panel);
    EXPECT_FALSE (panel.getKnobRegions().empty());
}

// LEVEL dragged from 0 down to -12 dB makes the rendered note 12 dB quieter
TEST_F (SamplerPanel, LevelDraggedToMinusTwelveDbRendersTwelveDbQuieter)
{
    // Two seconds of tone, twice the length of the recorded note.
    ASSERT_TRUE (sampler.loadSampleFile (sine ("tone.wav", 88200)));
    // With no attack the note has its level from the start, and the release of 1 ms is over well
    // within the blocks rendered after the note off.
    sampler.setAttack (0.0);
    sampler.setRelease (0.001);
    const double loud = samplerPanelSoxRms (renderSamplerNote (sampler, folder.getFile().getChildFile ("loud.wav")));

    if (std::isnan (loud))
        GTEST_SKIP() << "sox is not installed";

    testsupport::paintComponent (panel);
    // 80 canvas units down in two steps come to -12 dB, or 0.15 dB per unit.
    dragKnob (SamplerControlId::level, { -40.0f, -40.0f });
    ASSERT_FLOAT_EQ (sampler.getSettings().getLevelDb(), -12.0f);

    for (int i = 0; i < 40; ++i) // the output gain glides to its new value over a few blocks
    {
        juce::AudioBuffer<float> settle (2, 512);
        sampler.renderBlock (settle, {});
    }

    const double quiet = samplerPanelSoxRms (renderSamplerNote (sampler, folder.getFile().getChildFile ("quiet.wav")));
    // Both renders play the same note from the same sample, so the level setting accounts for the
    // difference. The 0.5 dB leave room for the measurement.
    EXPECT_NEAR (loud - quiet, 12.0, 0.5);
}

// The loop's markers exist only while the sample loops; the crossfade handle sits on the loop end line
TEST_F (SamplerPanel, LoopMarkersFollowTheLoopMode)
{
    ASSERT_TRUE (sampler.loadSampleFile (sine ("markers.wav", 9400)));
    testsupport::paintComponent (panel);
    // Held by reference, so the boxes show the result of each later paint.
    const auto& boxes = panel.getMarkerBounds();
    EXPECT_FALSE (boxes[0].isEmpty());
    EXPECT_TRUE (boxes[2].isEmpty() && boxes[3].isEmpty() && boxes[4].isEmpty());

    // The centre of the loop choice, whose box starts at (179, 172) and is 72 x 44.
    press ({ 215.0f, 194.0f }); // LOOP: 1-Shot to Loop
    release ({ 215.0f, 194.0f });
    ASSERT_EQ (sampler.getLoopMode(), 1);
    sampler.setLoopRange (0, 4700);
    testsupport::paintComponent (panel);
    EXPECT_FLOAT_EQ (boxes[2].getCentreX(), 10.0f);
    // With 9400 samples one canvas unit is 10 samples, so sample 4700 lies 470 units right of the
    // waveform's left edge. The handle's 8 x 8 box is centred on that same x of 480.
    EXPECT_FLOAT_EQ (boxes[3].getCentreX(), 10.0f + 470.0f);
    EXPECT_EQ (boxes[4], juce::Rectangle<float> (476.0f, 134.0f, 8.0f, 8.0f));

    // The handle lies inside the loop end line's box and still takes the press: dragged left it asks for a
    // crossfade of the distance to the loop end, dragged onto the loop end for none
    press (boxes[4].getCentre());
    dragTo ({ 380.0f, 138.0f });
    // 380 lies 100 units left of the loop end, which makes 1000 samples. The loop end itself must
    // not move while the handle is dragged.
    EXPECT_EQ (sampler.getLoopCrossfade(), 1000);
    EXPECT_EQ (sampler.getLoopEnd(), 4700);
    dragTo ({ 480.0f, 138.0f });
    release ({ 480.0f, 138.0f });
    EXPECT_EQ (sampler.getLoopCrossfade(), 0);

    // Above the handle the line's box takes the press and moves the loop end
    press ({ 480.0f, 60.0f });
    dragTo ({ 580.0f, 60.0f });
    release ({ 580.0f, 60.0f });
    // x = 580 is 570 units into the waveform, so sample 5700.
    EXPECT_EQ (sampler.getLoopEnd(), 5700);
}

TEST_F (SamplerPanel, EngineTabsAndTheSpaceBar)
{
    std::vector<int> picked;
    const auto& tabs = panel.getTabBounds();
    press (tabs[0].getCentre()); // no callback yet: nothing happens
    panel.onEngineTabSelected = [&] (int tab) { picked.push_back (tab); };

    for (const auto& tab : tabs)
        press (tab.getCentre());

    // The second tab, index 1, reports nothing when pressed; the other three pass on their index.
    EXPECT_EQ (picked, (std::vector<int> { 0, 2, 3 }));

    auto& settings = getAppSettings();
    // The settings are shared beyond this test, so the old value is kept and restored in the last
    // line.
    const bool before = settings.getBool ("synthSpaceLock");
    settings.setBool ("synthSpaceLock", false, false);
    // With the lock off the panel takes the space bar itself. With it on the key is meant for an
    // editor around the panel, and as there is none here it is reported as not handled.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    settings.setBool ("synthSpaceLock", true, false);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "no editor around it";
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    settings.setBool ("synthSpaceLock", before, false);
}
