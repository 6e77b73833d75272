/*
 * Drives the SoundFont panel and the rack editor that hosts it through synthetic mouse, wheel,
 * drop and menu input, then reads the outcome back from the player, the panel or the painted
 * image. A fixture joins one panel to one player and works in canvas units, which it converts with
 * the scale and offset of the last paint, so a test paints again after a change of size, mode or
 * scroll before it relies on new bounds. Fonts are generated into a temporary folder per test. The
 * rack editor tests build a plug-in instead and install an editor factory shared by the plug-in
 * class, which they clear at the end.
 */
#include "ui/instruments/BuiltInSoundFontPanel.h"

#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/settings/ThemeManager.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInRackEditor.h"

#include "support/GuiTestHelpers.h"
#include "support/Sf2TestFonts.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** A generated font of `presets` presets written to a file of the given name in a temporary folder. */
juce::File writeTestFont (const juce::File& folder, const juce::String& name, int presets)
{
    const auto bytes = sf2test::sineFont (presets).build();
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// Loads straight into the player, past the panel, so the panel's status text and scroll offset are
// not involved. The error text is dropped; callers assert on the returned flag.
bool loadInto (SoundFontPlayer& player, const juce::File& file)
{
    juce::String error;
    return player.loadFile (file, error);
}

// Members are destroyed in reverse order, so the panel goes before the player it points to. Keep
// the player declared above the panel.
struct SoundFontPanel : ::testing::Test
{
    juce::TemporaryFile folderHandle;
    juce::File folder;
    SoundFontPlayer player;
    BuiltInSoundFontPanel panel;

    void SetUp() override
    {
        // TemporaryFile supplies an unused path, and the directory is created at that path. Since
        // the folder ends up holding files, TearDown removes it recursively rather than leaving it
        // to the handle.
        folder = folderHandle.getFile();
        folder.createDirectory();
        player.prepareToPlay (44100.0, 256);
        panel.setSize (960, 600);
        panel.setPlayer (&player);
        // The first paint sets the view scale and the control bounds. Without it the presses below
        // would have no valid layout to aim at.
        testsupport::paintComponent (panel);
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** The component point of a canvas point, as the last paint placed the canvas. */
    juce::Point<float> at (juce::Point<float> canvas) const
    {
        // Scale first, then shift: the canvas is offset horizontally but starts at the top, so y
        // gets no offset. At 1440 by 900 the scale is 1.5 and canvas (100, 100) becomes (150, 150)
        // when the offset is 0.
        return canvas * panel.getViewScale() + juce::Point<float> (panel.getViewOffsetX(), 0.0f);
    }

    // Sends the mouse down alone, so a control tested through this must act on the press itself. A
    // test that has grabbed a draggable control sends its own mouse up.
    void press (juce::Point<float> canvas) { panel.mouseDown (testsupport::mouseEventAt (panel, at (canvas))); }
    // One whole gesture with a single move. The drag and release events also carry the starting
    // point, as real JUCE mouse events carry their mouse-down position.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        panel.mouseDown (testsupport::mouseEventAt (panel, at (from)));
        panel.mouseDrag (testsupport::mouseEventAt (panel, at (to), at (from)));
        panel.mouseUp (testsupport::mouseEventAt (panel, at (to), at (from)));
    }

    // Returns a point in canvas units, ready for press and drag. An unknown id records a failure
    // and gives the origin, so the test goes on but is already marked as failed.
    juce::Point<float> knobCentre (int id) const
    {
        for (const auto& r : panel.getKnobRegions())
            if (r.knobId == id)
                return r.bounds.getCentre();
        ADD_FAILURE() << "no knob " << id;
        return {};
    }
};
} // namespace

TEST_F (SoundFontPanel, BendDraggedUp150UnitsFromOneReaches96)
{
    player.setBendRange (1.0);
    // Setting the range from code leaves AUTO on, so the later change to off must come from the
    // mouse press.
    ASSERT_TRUE (player.getBendAuto());

    const auto centre = knobCentre (3);
    // Up is negative y. 150 units cover the 95 semitones between 1 and 96, so the drag ends
    // exactly at the top.
    drag (centre, centre.translated (0.0f, -150.0f));

    EXPECT_FALSE (player.getBendAuto()); // pressing BEND leaves AUTO
    EXPECT_DOUBLE_EQ (player.getBendRange(), 96.0);

    // Dragged back down halfway the range follows the knob's law, 95 semitones over 150 units
    drag (centre, centre.translated (0.0f, 75.0f));
    // Half of 150 units is half of 95 semitones: 96 - 47.5 = 48.5. The tolerance absorbs the
    // rounding of float mouse positions.
    EXPECT_NEAR (player.getBendRange(), 48.5, 1e-4);
}

TEST_F (SoundFontPanel, LevelAndPressureFollowTheirDrags)
{
    const auto level = knobCentre (1), pressure = knobCentre (2);
    // At the rate checked below, 300 units would be 96 dB, so the level has to stop at its lower
    // limit of -36 instead of running past it.
    drag (level, level.translated (0.0f, 300.0f));
    EXPECT_DOUBLE_EQ (player.getLevelDb(), -36.0);
    drag (level, level.translated (0.0f, -150.0f * 0.5f));
    // The level moves 48 dB per 150 units, so 75 units up add 24 dB: -36 + 24 = -12.
    EXPECT_NEAR (player.getLevelDb(), -12.0, 1e-4);
    drag (pressure, pressure.translated (0.0f, -30.0f));
    // The full pressure range of 1 takes 150 units, so 30 units up from 0 give 0.2.
    EXPECT_NEAR (player.getPressureAmount(), 0.2, 1e-6);
}

TEST_F (SoundFontPanel, ResampleHidesSmoothnessAndCrossfadeShowsItAtItsValue)
{
    press (panel.getCrossfadeBounds().getCentre());
    ASSERT_EQ (player.getPitchMode(), SoundFontPlayer::PitchMode::crossfade);
    // The smoothness track gets its bounds when the panel is painted in crossfade mode, so the
    // mode change needs a paint before the bounds are read.
    testsupport::paintComponent (panel);
    const auto track = panel.getSmoothnessBounds();
    ASSERT_EQ (track, juce::Rectangle<float> (670.0f, 227.0f, 224.0f, 6.0f));

    // Pressing the track sets the value directly, without a drag. The middle of the track is x =
    // 670 + 112 = 782, which stands for 175 ms.
    press ({ track.getX() + track.getWidth() * 0.5f, track.getCentreY() });
    EXPECT_NEAR (player.getCrossfadeMs(), 175.0, 1e-3);
    // Ends the gesture started on the track, so the next press begins a new one.
    panel.mouseUp (testsupport::mouseEventAt (panel, {}));

    press (panel.getResampleBounds().getCentre());
    ASSERT_EQ (player.getPitchMode(), SoundFontPlayer::PitchMode::resample);
    testsupport::paintComponent (panel);
    // Empty bounds are how the panel reports a hidden control, and no point can hit them.
    EXPECT_TRUE (panel.getSmoothnessBounds().isEmpty());

    // The track's place no longer reacts
    press ({ track.getRight() - 2.0f, track.getCentreY() });
    EXPECT_NEAR (player.getCrossfadeMs(), 175.0, 1e-3);

    // The return to crossfade shows the track again with the 175 ms set earlier: switching modes
    // hides the value but does not reset it.
    press (panel.getCrossfadeBounds().getCentre());
    testsupport::paintComponent (panel);
    EXPECT_FALSE (panel.getSmoothnessBounds().isEmpty());
    EXPECT_NEAR (player.getCrossfadeMs(), 175.0, 1e-3);
}

TEST_F (SoundFontPanel, PillsSetBendModeAndAuto)
{
    // Pill numbers are paired with modes here. Smooth comes last, so its press has to switch the
    // mode back from fretted rather than confirm what was already set.
    const std::pair<int, SoundFontPlayer::BendsMode> cases[] = { { 1, SoundFontPlayer::BendsMode::glissando },
                                                                 { 2, SoundFontPlayer::BendsMode::fretted },
                                                                 { 0, SoundFontPlayer::BendsMode::smooth } };
    for (const auto& [pill, mode] : cases)
    {
        press (panel.getBendModeBounds (pill).getCentre());
        EXPECT_EQ (player.getBendsMode(), mode) << pill;
    }

    // The AUTO pill is a toggle: the first press finds it on and turns it off, the second restores
    // it. Both presses use bounds from the fixture's paint.
    press (panel.getBendAutoBounds().getCentre());
    EXPECT_FALSE (player.getBendAuto());
    press (panel.getBendAutoBounds().getCentre());
    EXPECT_TRUE (player.getBendAuto());
}

TEST_F (SoundFontPanel, GearResetSetsSmoothnessTo50MsAndKeepsBendRangeAndPreset)
{
    // Four presets make index 3, the last one, a valid choice that differs from the first preset.
    // The settings that follow are moved away from the values the reset should give, so an
    // untouched setting would show.
    ASSERT_TRUE (loadInto (player, writeTestFont (folder, "four.sf2", 4)));
    player.selectPreset (3);
    player.setLevelDb (-6.0);
    player.setPressureAmount (0.7);
    player.setBendAuto (false);
    player.setBendRange (24.0);
    player.setPitchMode (SoundFontPlayer::PitchMode::crossfade);
    player.setCrossfadeMs (250.0);
    player.setBendsMode (SoundFontPlayer::BendsMode::fretted);

    // Menu result 1 is the reset. It turns AUTO back on but leaves the stored range at 24, which
    // therefore returns when AUTO is switched off again.
    panel.handleGearMenuResult (1);

    EXPECT_DOUBLE_EQ (player.getLevelDb(), 0.0);
    EXPECT_DOUBLE_EQ (player.getPressureAmount(), 0.0);
    EXPECT_TRUE (player.getBendAuto());
    EXPECT_EQ (player.getPitchMode(), SoundFontPlayer::PitchMode::resample);
    EXPECT_EQ (player.getBendsMode(), SoundFontPlayer::BendsMode::smooth);
    EXPECT_DOUBLE_EQ (player.getCrossfadeMs(), 50.0);
    EXPECT_DOUBLE_EQ (player.getBendRange(), 24.0);
    EXPECT_EQ (player.getSelectedPreset(), 3);

    // Menu result 2 unloads the font, and 0 is the value a JUCE popup menu gives when it is
    // dismissed.
    panel.handleGearMenuResult (2);
    EXPECT_FALSE (player.isLoaded());
    panel.handleGearMenuResult (0); // a dismissed menu changes nothing
    EXPECT_FALSE (player.isLoaded());
}

TEST_F (SoundFontPanel, DropsLoadSf2InAnyCaseAndRefuseOthers)
{
    const auto upper = writeTestFont (folder, "LOUD.SF2", 2);
    // A folder whose name ends like a font, to show that the extension alone is not enough.
    const auto fontsFolder = folder.getChildFile ("fonts.v2.sf2");
    fontsFolder.createDirectory();
    const auto wav = folder.getChildFile ("tone.wav");
    wav.replaceWithText ("RIFF");

    struct Case
    {
        juce::StringArray files;
        bool interested;
    };
    // The x.Sf2 file is never written, so interest in a drag does not depend on the file existing,
    // though an existing folder is refused. The last case mixes a wav with a font: one acceptable
    // entry is enough.
    const Case cases[] = {
        { { upper.getFullPathName() }, true },        { { folder.getChildFile ("x.Sf2").getFullPathName() }, true },
        { { wav.getFullPathName() }, false },         { { folder.getFullPathName() }, false },
        { { fontsFolder.getFullPathName() }, false }, { { wav.getFullPathName(), upper.getFullPathName() }, true }
    };
    for (const auto& c : cases)
        EXPECT_EQ (panel.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (",");

    panel.fileDragEnter ({ upper.getFullPathName() }, 0, 0);
    // The wav comes first in the list, so the drop has to pass over it and pick the font. The font
    // takes its name from the file name without the extension.
    panel.filesDropped ({ wav.getFullPathName(), upper.getFullPathName() }, 0, 0);
    ASSERT_TRUE (player.isLoaded());
    EXPECT_EQ (player.getFontName(), "LOUD");
    EXPECT_TRUE (panel.getStatusText().isEmpty());
}

TEST_F (SoundFontPanel, ABadFileSaysWhyAndKeepsTheLoadedFont)
{
    panel.loadSoundFontFile (writeTestFont (folder, "good.sf2", 3));
    ASSERT_TRUE (player.isLoaded());

    // Three failures with different causes follow: a well-formed font with nothing in it, a file
    // that is not a font, and a path with no file.
    const auto noPresets = writeTestFont (folder, "empty.sf2", 0);
    const auto notAFont = folder.getChildFile ("text.sf2");
    notAFont.replaceWithText ("this is not a SoundFont at all, only some words in a file");

    panel.loadSoundFontFile (noPresets);
    EXPECT_EQ (panel.getStatusText(), "Could not load: the font has no presets");
    panel.loadSoundFontFile (notAFont);
    EXPECT_TRUE (panel.getStatusText().startsWith ("Could not load: ")) << panel.getStatusText();
    // The reason for an unreadable file is left open, but the text must hold more than the bare
    // prefix.
    EXPECT_GT (panel.getStatusText().length(), juce::String ("Could not load: ").length());
    panel.loadSoundFontFile (folder.getChildFile ("missing.sf2"));
    EXPECT_EQ (panel.getStatusText(), "Could not load: file not found");

    // The earlier font is still complete after three failed loads: its name and its 3 presets are
    // unchanged.
    EXPECT_EQ (player.getFontName(), "good");
    EXPECT_EQ (player.getPresetCount(), 3);

    // A successful load clears the error left by the last failure.
    panel.loadSoundFontFile (writeTestFont (folder, "other.sf2", 2));
    EXPECT_TRUE (panel.getStatusText().isEmpty());
}

TEST_F (SoundFontPanel, LoadOpensTheInjectedChooserAndLoadsWhatItAnswers)
{
    juce::String title, pattern;
    BuiltInSoundFontPanel::ChooserResult answer;
    // Stands in for the native dialog. The callback is stored instead of called, so the test can
    // answer later and more than once.
    panel.chooseFile = [&] (const juce::String& t, const juce::String& p, BuiltInSoundFontPanel::ChooserResult done)
    {
        title = t;
        pattern = p;
        answer = std::move (done);
    };

    press (panel.getLoadButtonBounds().getCentre());
    ASSERT_TRUE (answer != nullptr);
    EXPECT_EQ (title, "Load SoundFont");
    EXPECT_EQ (pattern, "*.sf2");

    // An empty file and a folder are both ignored in silence: nothing loads and no error text
    // appears, unlike a failed load.
    answer (juce::File()); // dismissed
    answer (folder); // a folder is no font
    EXPECT_FALSE (player.isLoaded());
    EXPECT_TRUE (panel.getStatusText().isEmpty());

    answer (writeTestFont (folder, "chosen.sf2", 2));
    EXPECT_TRUE (player.isLoaded());
    EXPECT_EQ (player.getFontName(), "chosen");
}

TEST_F (SoundFontPanel, APanelGoneBeforeItsChooserAnswersDoesNothing)
{
    // Declared outside the block so that the callback outlives the panel that handed it out.
    BuiltInSoundFontPanel::ChooserResult answer;
    {
        BuiltInSoundFontPanel local;
        local.setSize (960, 600);
        local.setPlayer (&player);
        local.chooseFile = [&] (const juce::String&, const juce::String&, BuiltInSoundFontPanel::ChooserResult done)
        { answer = std::move (done); };
        testsupport::paintComponent (local);
        // The fixture's conversion belongs to its own panel, so this event takes canvas
        // coordinates directly. At 960 by 600 the scale is 1 and the two systems coincide.
        local.mouseDown (testsupport::mouseEventAt (local, local.getLoadButtonBounds().getCentre()));
    }
    ASSERT_TRUE (answer != nullptr);
    // The font is valid and the player still exists, so the load is held back by the panel being
    // gone. The callback must notice this without touching the destroyed panel.
    answer (writeTestFont (folder, "late.sf2", 1));
    EXPECT_FALSE (player.isLoaded());
}

TEST_F (SoundFontPanel, PresetListRowsThumbAndWheelAtBothScalesAndThemes)
{
    ASSERT_TRUE (loadInto (player, writeTestFont (folder, "many.sf2", 300)));
    // The theme manager is shared by the whole process, so the current index is kept and put back
    // at the end for the tests that follow.
    const int themeBefore = getThemeManager().getCurrentThemeIndex();

    for (const bool light : { false, true })
    {
        getThemeManager().setCurrentThemeIndex (light ? ThemeManager::defaultLightThemeIndex
                                                      : ThemeManager::defaultDarkThemeIndex);
        for (const float scale : { 1.0f, 1.5f })
        {
            SCOPED_TRACE (juce::String (light ? "light " : "dark ") + juce::String (scale));
            // Both sizes keep the 960 by 600 proportions, so the canvas fills the panel: 1440 by
            // 900 gives a scale of 1.5. The canvas coordinates expected below are therefore the
            // same in both passes.
            panel.setSize (juce::roundToInt (960 * scale), juce::roundToInt (600 * scale));
            panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 100.0f, 100.0f })), {}); // no-op before paint
            auto image = testsupport::paintComponent (panel);
            EXPECT_FLOAT_EQ (panel.getViewScale(), scale);

            EXPECT_EQ (panel.getVisibleRows(), 23);
            const auto& rows = panel.getPresetRowBounds();
            ASSERT_EQ (rows.size(), 23u);
            EXPECT_EQ (rows.front(), juce::Rectangle<float> (11.0f, 65.0f, 558.0f, 22.0f));
            // Rows are 22 units high and start at 65, so the 23rd begins at 65 + 22 * 22 = 549.
            EXPECT_EQ (rows.back().getY(), 65.0f + 22.0f * 22.0f);

            const auto thumb = panel.getScrollThumbBounds();
            // The thumb takes the visible share of a 516 unit track: 23 of 300 rows give about
            // 39.56 units.
            EXPECT_NEAR (thumb.getHeight(), 23.0f * 516.0f / 300.0f, 1e-4);
            EXPECT_EQ (thumb.getX(), 563.0f);

            // The thumb is painted where it is recorded, in a lighter colour than the list behind it
            const auto thumbPixel = at (thumb.getCentre()).toInt();
            // Sampled at the thumb's height but at x = 555, left of the thumb's edge at 563, so
            // the two pixels differ by the thumb and not by their place in the list.
            const auto listPixel = at ({ 555.0f, thumb.getCentreY() }).toInt();
            EXPECT_GT (image.getPixelAt (thumbPixel.x, thumbPixel.y).getBrightness(),
                       image.getPixelAt (listPixel.x, listPixel.y).getBrightness() + 0.05f);

            for (int i = 0; i < 200; ++i)
                panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 300.0f, 300.0f })),
                                      juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
            // The last offset that still fills the view is 300 - 23 = 277, and further notches
            // stop there.
            EXPECT_EQ (panel.getScrollOffset(), 277);
            // One notch moves three rows, so a step up from 277 gives 274.
            panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 300.0f, 300.0f })),
                                  juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
            EXPECT_EQ (panel.getScrollOffset(), 274);

            testsupport::paintComponent (panel);
            const auto bottom = panel.getScrollThumbBounds();
            // The track starts at 68 and the thumb can travel 516 - 39.56 = 476.44 units. At
            // offset 274 of 277 it has covered about 471.3 of them, so its top is near 539.3.
            EXPECT_NEAR (bottom.getY(), 64.0f + 4.0f + 274.0f * (516.0f - bottom.getHeight()) / 277.0f, 1e-3);

            // Returns to the top, so the next scale or theme starts from offset 0 as the first one
            // did.
            for (int i = 0; i < 200; ++i)
                panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 300.0f, 300.0f })),
                                      juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
            EXPECT_EQ (panel.getScrollOffset(), 0);
        }
    }

    getThemeManager().setCurrentThemeIndex (themeBefore);
}

TEST_F (SoundFontPanel, ARowPressPicksItsPresetAndTheThumbDragScrolls)
{
    ASSERT_TRUE (loadInto (player, writeTestFont (folder, "many.sf2", 300)));
    testsupport::paintComponent (panel);

    press (panel.getPresetRowBounds()[7].getCentre());
    EXPECT_EQ (player.getSelectedPreset(), 7);

    // Below the rows nothing changes
    press ({ 200.0f, 64.0f + 1.0f + 23.0f * 22.0f + 3.0f });
    EXPECT_EQ (player.getSelectedPreset(), 7);

    const auto thumb = panel.getScrollThumbBounds();
    // The target y of 664 lies beyond the end of the track, so the offset stops at 277 instead of
    // following the mouse.
    drag (thumb.getCentre(), { thumb.getCentreX(), 64.0f + 600.0f });
    EXPECT_EQ (panel.getScrollOffset(), 277);
    // A row's bounds say where it is, not which preset it shows. With the list scrolled by 277,
    // row 0 stands for preset 277.
    testsupport::paintComponent (panel);
    press (panel.getPresetRowBounds()[0].getCentre());
    EXPECT_EQ (player.getSelectedPreset(), 277);
}

TEST_F (SoundFontPanel, EngineTabsShowOnlyWithTheirCallback)
{
    testsupport::paintComponent (panel);
    EXPECT_TRUE (panel.getTabBounds (0).isEmpty());
    press ({ 640.0f, 20.0f }); // where the SYNTH tab would be: nothing

    int chosen = -1;
    panel.onEngineTabSelected = [&] (int tab) { chosen = tab; };
    // Tab bounds are filled in by painting, so the callback must be set before this paint for the
    // tabs to appear.
    testsupport::paintComponent (panel);
    ASSERT_FALSE (panel.getTabBounds (2).isEmpty());
    press (panel.getTabBounds (2).getCentre());
    // Tab 2 is shown but its press does not reach the callback; tab 3 below does report itself.
    EXPECT_EQ (chosen, -1);
    press (panel.getTabBounds (3).getCentre());
    EXPECT_EQ (chosen, 3);
}

TEST_F (SoundFontPanel, ANarrowPanelPaintsNothing)
{
    // At 99 units wide the panel skips its painting altogether, so the image stays fully
    // transparent. Every seventh pixel in both directions is sampled, which keeps the loop short.
    panel.setSize (99, 600);
    const auto image = testsupport::paintComponent (panel);
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (BuiltInRackEditor, ASoundFontLayerOpensThePanelAndTheHostResizesIt)
{
    using velmora::processor::builtin::Plugin;
    Plugin plugin (Plugin::Kind::soundFont);

    // Before any main editor installed the factory a built-in plug-in has no editor
    Plugin::setEditorFactory ({});
    EXPECT_FALSE (plugin.hasEditor());
    EXPECT_EQ (plugin.createEditor(), nullptr);

    Plugin::setEditorFactory (&BuiltInRackEditor::create);
    ASSERT_TRUE (plugin.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 560);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 640);
    EXPECT_EQ (constrainer->getMinimumHeight(), 420);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2400);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1600);

    auto* panel = dynamic_cast<BuiltInSoundFontPanel*> (static_cast<BuiltInRackEditor*> (editor.get())->getPanel());
    ASSERT_NE (panel, nullptr);
    // The panel edits the plug-in's own player, not a copy, so changes made in the editor act on
    // the sound of that layer.
    EXPECT_EQ (panel->getPlayer(), plugin.getSoundFontPlayer());

    // Twice 960 by 600 and within the constrainer's limits. The panel must fill the editor, giving
    // a scale of 2 and no side offset.
    editor->setSize (1920, 1200);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1920, 1200));
    testsupport::paintComponent (*editor);
    EXPECT_FLOAT_EQ (panel->getViewScale(), 2.0f);
    EXPECT_FLOAT_EQ (panel->getViewOffsetX(), 0.0f);
    // No engine tabs in a rack layer's editor
    EXPECT_TRUE (panel->getTabBounds (0).isEmpty());
    // The editor is destroyed while its plug-in is still alive, and the factory is cleared
    // afterwards so that no later test inherits it.
    editor.reset();
    Plugin::setEditorFactory ({});
}

TEST (BuiltInRackEditor, AKitLayerOpensTheKitPanelOnItsOwnKit)
{
    using velmora::processor::builtin::Plugin;
    Plugin plugin (Plugin::Kind::kit);
    Plugin::setEditorFactory (&BuiltInRackEditor::create);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 640);

    auto* panel = dynamic_cast<BuiltInKitPanel*> (static_cast<BuiltInRackEditor*> (editor.get())->getPanel());
    ASSERT_NE (panel, nullptr);
    // Same rule as for the SoundFont layer: the panel must point to the kit owned by this plug-in.
    EXPECT_EQ (panel->getKit(), plugin.getKitPlayer());
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());
    testsupport::paintComponent (*editor);
    editor.reset();
    Plugin::setEditorFactory ({});
}

TEST (BuiltInRackEditor, AKitLayersPanelAsksNoHostBusAndReportsNoHostChange)
{
    using velmora::processor::builtin::Plugin;
    Plugin plugin (Plugin::Kind::kit);

    Plugin::setEditorFactory (&BuiltInRackEditor::create);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
    ASSERT_NE (editor, nullptr);
    auto* panel = dynamic_cast<BuiltInKitPanel*> (static_cast<BuiltInRackEditor*> (editor.get())->getPanel());
    ASSERT_NE (panel, nullptr);

    // The rack wires a layer's outputs: no bus is asked of a host, and nothing reports to one
    EXPECT_TRUE (panel->isOutputBusActive == nullptr);
    EXPECT_TRUE (panel->onKitChanged == nullptr);

    editor.reset();
    Plugin::setEditorFactory ({});
}

TEST_F (SoundFontPanel, LoadingDebiansGeneralMidiFontClearsTheErrorAndScrollsToTheTop)
{
    const juce::File timgm ("/usr/share/sounds/sf2/TimGM6mb.sf2");

    // The font comes from a system package, so a machine without it skips the test instead of
    // failing.
    if (! timgm.existsAsFile())
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";

    panel.loadSoundFontFile (timgm);
    ASSERT_TRUE (player.isLoaded());
    testsupport::paintComponent (panel);
    // Scrolling needs more presets than visible rows; otherwise the offset could not leave 0 and
    // the checks below would prove nothing.
    ASSERT_GT (player.getPresetCount(), panel.getVisibleRows());
    panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 300.0f, 300.0f })),
                          juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    ASSERT_GT (panel.getScrollOffset(), 0);

    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("a text file, not a font");
    // Unlike a drop, a direct load does not sort out files by extension first, so the text file
    // reaches the loader and produces an error.
    panel.loadSoundFontFile (text);
    EXPECT_TRUE (panel.getStatusText().startsWith ("Could not load: ")) << panel.getStatusText();
    // Even a failed load returns the list to the top, although the font behind it stays the same.
    EXPECT_EQ (panel.getScrollOffset(), 0);
    EXPECT_TRUE (player.isLoaded()) << "the loaded font stays";

    // Scrolls away from the top again, so the final offset of 0 is the work of the successful load
    // and not left over from the failed one.
    panel.mouseWheelMove (testsupport::mouseEventAt (panel, at ({ 300.0f, 300.0f })),
                          juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    panel.loadSoundFontFile (timgm);
    EXPECT_TRUE (panel.getStatusText().isEmpty());
    EXPECT_EQ (panel.getScrollOffset(), 0);
}
