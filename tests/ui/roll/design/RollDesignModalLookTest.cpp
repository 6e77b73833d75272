// The Design modal's NOTES, GRID and ROLL settings painted into images at UI scale 1 and 2 and pressed through the
// rectangles the paint stored: the values the GRID sliders write (detail 1.03 lands on 1, the subdivisions scale
// every finer share), the theme's look written while dragging and saved once on release, and the value texts.

#include "support/GuiTestHelpers.h"
#include "support/ThemeTestSupport.h"

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/design/RollDesignModalLook.h"
#include "ui/roll/design/RollDesignPreview.h"
#include "ui/roll/design/RollDesignSliders.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/paint/RollGridCache.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/widgets/ThemeLibrary.h"

#include <cmath>
#include <memory>

using namespace velmora::ui;

namespace
{
// Drives the Design modal's pages without a window: a page is painted into an image, a control is
// found among the hit areas that paint left behind, and press, drag and release are called on
// points inside it. Results are read from the settings, the theme's look, the roll's own objects
// and sometimes the settings file or the pixels. A page must therefore be painted before a control
// can be looked up. The modal state and the slider helper belong to the fixture, so pages built
// one after another in a test share them.
class RollDesignModalLookTest : public themetest::IsolatedSettings
{
protected:
    /** A roll of its own with the look the tests start from: curves 0.46, points 12 px, bar lines 0.65. */
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last in TearDown, so the editor and
        // the preview live entirely inside the isolated settings.
        themetest::IsolatedSettings::SetUp();
        editor = std::make_unique<PianoRollEditor> (store);
        editor->setSize (1200, 800);
        // The preview is built from objects reached through the editor, so it has to be created
        // after the editor and released before it.
        preview = std::make_unique<RollDesignPreview> (editor->getViewport(), editor->getSelection(), painter(),
                                                       editor->getPointerRouter(), layerView(), editor->getToolState(),
                                                       editor->getPaintPass().getHeaderChrome());
        // These starting values are written after construction because the painter and the layer
        // view are reached through the editor. They replace whatever the editor began with, so a
        // test does not depend on it.
        painter().defaultNoteLineWidth = 0.46f;
        layerView().setPointSize (12.0f);
        themeLook().setGridOpacity (0.65f);
        editor->getToolState().cleanUi = false;
        gridCache().setFlatBackground (false);
    }

    void TearDown() override
    {
        // The reverse order of SetUp: the preview goes while the editor's viewport, painter and
        // selection still exist.
        preview.reset();
        editor.reset();
        themetest::IsolatedSettings::TearDown();
    }

    // This accessor and the three below go through the editor on each call, so they need SetUp to
    // have run, and the references they return are good only until TearDown releases the editor.
    RollNotePainter& painter() { return editor->getPaintPass().getNotePainter(); }
    RollNoteLayerView& layerView() { return editor->getPainters().getNoteLayerView(); }
    RollThemeLook& themeLook() { return editor->getPainters().getThemeLook(); }
    RollGridCache& gridCache() { return editor->getPaintPass().getGrid().getCache(); }

    // Bundles the fixture's objects for a page. Each call names the same preview, painter and
    // editor, so two pages built in one test edit the same roll. The preview is dereferenced here,
    // so it must already exist.
    RollDesignModalLook::RollParts parts()
    {
        return { *preview, painter(), layerView(), themeLook(), editor->getToolState(), gridCache(), *editor };
    }

    /** Paints the page (its rows, then its live part) into an image body at scale s; returns the image. */
    juce::Image paintPage (RollDesignModalLook& look, float s)
    {
        // The image is 20 units wider than the 500 unit body. At scale 2 it is 1040 by 1800
        // pixels, and rounding up keeps the last partial pixel for fractional scales.
        juce::Image image (juce::Image::ARGB, (int) std::ceil (520.0f * s), (int) std::ceil (900.0f * s), true);
        juce::Graphics g (image);
        look.paint (g, { 0.0f, 0.0f, 500.0f * s, 900.0f * s }, s);
        look.paintLive (g, { 0.0f, 0.0f, 500.0f * s, 900.0f * s }, s);
        return image;
    }

    // Looks a control up by its kind and, where several share a kind, by arg, such as the row
    // number of a GRID slider. It returns null when the page did not offer the control, which some
    // tests expect. The result points into the page's own list, so look it up again after another
    // paint.
    const RollDesignModalLook::Hit* find (const RollDesignModalLook& look, RollDesignModalLook::Control control,
                                          int arg = 0)
    {
        for (const auto& hit : look.getHits())
            if (hit.control == control && hit.arg == arg)
                return &hit;

        return nullptr;
    }

    /** Presses a slider's track, drags to a position 0..1 along it and releases. */
    void pressAt (RollDesignModalLook& look, const RollDesignModalLook::Hit& hit, float position)
    {
        // The area is copied so the later drag point does not depend on the hit entry. The press
        // lands on the centre, so a slider first takes its middle value and then the value at
        // position. A failed ASSERT in here leaves only this helper, and the calling test goes on.
        const auto area = hit.area;
        ASSERT_TRUE (look.press (area.getCentre(), {}));
        look.drag ({ area.getX() + position * area.getWidth(), area.getCentreY() });
        look.release();
    }

    // Declared before the editor that is built on it, so the sequence is destroyed after the
    // editor even without TearDown.
    NoteSequence store;
    std::unique_ptr<PianoRollEditor> editor;
    std::unique_ptr<RollDesignPreview> preview;
    // Shared by the pages of one test. An open advanced section or a dragged row stays recorded
    // here when a new page object is built, as happens in the loops over the scales.
    DesignModalState state;
    RollDesignSliders sliders;
};
} // namespace

TEST_F (RollDesignModalLookTest, GridSlidersWriteTheirValuesAtBothScales)
{
    for (const float s : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (s);
        auto& settings = getAppSettings();
        // The first pass leaves changed shares, detail and distances in the settings, so the
        // second scale starts from the defaults again.
        settings.resetGridDefaults();
        RollDesignModalLook grid (RollDesignModalLook::Page::grid, state, parts(), sliders);
        // Set before the paint, because the division rows get their hit areas only while the
        // advanced section is open, and row 9 is needed below.
        state.showAdvancedGrid = true;
        paintPage (grid, s);

        const auto* detail = find (grid, RollDesignModalLook::Control::gridRow, 3);
        ASSERT_NE (detail, nullptr);
        // The track is the column's width: half the body less the gap, in scaled pixels
        EXPECT_NEAR (detail->area.getWidth(), (500.0f * s - 12.0f * s) / 2.0f, 0.01f);
        EXPECT_NEAR (detail->area.getHeight(), 24.0f * s, 0.01f);

        // Detail 0.5 x 4^p: a position giving 1.03 lands on exactly 1, the middle reads 1.00x
        const float p103 = std::log (2.0f * 1.03f) / std::log (4.0f);
        // Solving 0.5 x 4^p = 1.03 for p gives log(2.06) / log(4), about 0.521. The raw value
        // there would be 1.03, so the exact comparison with 1 below passes only if the slider
        // snaps.
        pressAt (grid, *detail, p103);
        EXPECT_EQ (settings.getFloat ("gridDetail"), 1.0f);
        EXPECT_EQ (grid.gridRowText (3), "1.00x");
        // The right end of the track gives 0.5 x 4 = 2, the largest detail.
        pressAt (grid, *detail, 1.0f);
        EXPECT_FLOAT_EQ (settings.getFloat ("gridDetail"), 2.0f);

        // With share 0 at 0 the subdivisions give every finer share its default ratio
        for (int level = 0; level < 5; ++level)
            settings.setFloat ("gridSubPct" + juce::String (level), 0.0f, false);

        const auto* sub = find (grid, RollDesignModalLook::Control::gridRow, 1);
        ASSERT_NE (sub, nullptr);
        // All five shares were just set to zero, so there are no current proportions to keep.
        // Measured against share 0, the expected finer shares are about 0.945, 0.691, 0.564 and
        // 0.436 of it.
        pressAt (grid, *sub, 0.5f);
        const float expected[] = { 0.5f, 0.4727f, 0.3455f, 0.2818f, 0.2182f };

        for (int level = 0; level < 5; ++level)
            EXPECT_NEAR (settings.getFloat ("gridSubPct" + juce::String (level)), expected[level], 0.0001f);

        EXPECT_EQ (grid.gridRowText (1), "50%");

        // Halving share 0 halves them all
        pressAt (grid, *sub, 0.25f);

        // The press at the centre asks for 0.5 again, which changes nothing, and the drag to 0.25
        // then scales by one half. Share 1, for example, goes from 0.4727 to about 0.2364.
        for (int level = 0; level < 5; ++level)
            EXPECT_NEAR (settings.getFloat ("gridSubPct" + juce::String (level)), expected[level] / 2.0f, 0.0001f);

        // "appears at" runs from 10 to 4000 px/beat
        paintPage (grid, s);
        const auto* appear = find (grid, RollDesignModalLook::Control::gridRow, 9);
        ASSERT_NE (appear, nullptr);
        // The two ends of the track are tested through the text, which also checks that the value
        // is rounded to a whole number and carries its unit.
        pressAt (grid, *appear, 0.0f);
        EXPECT_EQ (grid.gridRowText (9), "10 px/beat");
        pressAt (grid, *appear, 1.0f);
        EXPECT_EQ (grid.gridRowText (9), "4000 px/beat");

        // The saved file holds the last values (each release saved)
        const auto saved = juce::JSON::parse (settings.getSettingsFile());
        EXPECT_NEAR ((double) saved["gridSubPct0"], 0.25, 1.0e-4);
        EXPECT_EQ ((double) saved["gridAppear0"], 4000.0);
        // -1 means that no row is held, so the release has ended the drag in the shared state.
        EXPECT_EQ (state.draggedGridRow, -1);
    }
}

TEST_F (RollDesignModalLookTest, GridOpacityFollowsTheDragAndTheReleaseWritesBothKeys)
{
    RollDesignModalLook grid (RollDesignModalLook::Page::grid, state, parts(), sliders);
    paintPage (grid, 1.0f);
    const auto* opacity = find (grid, RollDesignModalLook::Control::gridRow, RollDesignModalLook::gridOpacityRow);
    ASSERT_NE (opacity, nullptr);
    // A copy, so the press, the drag and the release below all measure along the same track.
    const auto area = opacity->area;

    // The press alone already sets the value under the pointer: 0.2 along the track stores 0.2,
    // before any drag.
    ASSERT_TRUE (grid.press ({ area.getX() + 0.2f * area.getWidth(), area.getCentreY() }, {}));
    EXPECT_EQ (state.draggedGridRow, RollDesignModalLook::gridOpacityRow);
    EXPECT_NEAR (getAppSettings().getFloat ("gridOpacity"), 0.2f, 0.001f);

    // A drag moves only the roll's opacity
    grid.drag ({ area.getX() + 0.8f * area.getWidth(), area.getCentreY() });
    EXPECT_NEAR (themeLook().getGridOpacity(), 0.8f, 0.001f);
    EXPECT_NEAR (getAppSettings().getFloat ("gridOpacity"), 0.2f, 0.001f);

    grid.release();
    EXPECT_NEAR (getAppSettings().getFloat ("gridOpacity"), 0.8f, 0.001f);
    // The release stores the opacity twice, as the general setting and under the current theme's
    // name. If one were missed, the two would disagree after a drag.
    EXPECT_NEAR (getAppSettings().look().getThemeGridOpacity (getCurrentThemeName()), 0.8f, 0.001f);
    EXPECT_EQ (grid.gridRowText (RollDesignModalLook::gridOpacityRow), "80%");
}

TEST_F (RollDesignModalLookTest, AdvancedSwitchShowsTheDivisionsAndResetRestoresDefaults)
{
    RollDesignModalLook grid (RollDesignModalLook::Page::grid, state, parts(), sliders);
    paintPage (grid, 1.0f);
    // Row 4 belongs to the advanced section, so while that is closed the page must not offer it
    // for pressing.
    EXPECT_EQ (find (grid, RollDesignModalLook::Control::gridRow, 4), nullptr);
    const float closedHeight = grid.getContentHeight();

    const auto* advanced = find (grid, RollDesignModalLook::Control::advancedGrid);
    ASSERT_NE (advanced, nullptr);
    ASSERT_TRUE (grid.press (advanced->area.getCentre(), {}));
    EXPECT_TRUE (state.showAdvancedGrid);
    paintPage (grid, 1.0f);
    EXPECT_NE (find (grid, RollDesignModalLook::Control::gridRow, 13), nullptr);
    // Opening the section adds five lines of 28 units, 140 pixels at scale 1. Both heights are
    // read after a paint with the matching state.
    EXPECT_NEAR (grid.getContentHeight() - closedHeight, 5 * 28.0f, 0.5f);

    // Moves one share away from its default of 0.42, so the check after the reset cannot pass by
    // accident.
    getAppSettings().setFloat ("gridBeatPct", 0.9f);
    const auto* reset = find (grid, RollDesignModalLook::Control::gridReset);
    ASSERT_NE (reset, nullptr);
    ASSERT_TRUE (grid.press (reset->area.getCentre(), {}));
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("gridBeatPct"), 0.42f);
}

TEST_F (RollDesignModalLookTest, NotesSlidersWriteTheThemeWhileDraggingAndSaveOnRelease)
{
    for (const float s : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (s);
        auto& settings = getAppSettings();
        const auto theme = getCurrentThemeName();
        // Puts the depth back to 0.5 for each scale, since the previous pass ended at 1. This
        // value also has to be in the file already, because the check made during the drag reads
        // it from there.
        settings.look().setThemeShadingDepth (theme, 0.5f);
        RollDesignModalLook notes (RollDesignModalLook::Page::notes, state, parts(), sliders);
        paintPage (notes, s);
        // Painting the NOTES page also lays out the preview, whose box is 92 units high at either
        // scale.
        EXPECT_NEAR (preview->getLastLayout().box.getHeight(), 92.0f * s, 0.01f);

        const auto* depth = find (notes, RollDesignModalLook::Control::notesSlider, RollDesignSliders::notesDepth);
        ASSERT_NE (depth, nullptr);
        const auto area = depth->area;

        // Dragging NOTES Depth through 1.03 lands on exactly 1
        ASSERT_TRUE (notes.press ({ area.getX() + 0.2f * area.getWidth(), area.getCentreY() }, {}));
        // The track covers 0 to 2, so 1.03 lies at 0.515 of its width. The press before it gave
        // 0.4, so the exact 1 comes from this drag and its snap.
        notes.drag ({ area.getX() + (1.03f / 2.0f) * area.getWidth(), area.getCentreY() });
        EXPECT_EQ (settings.look().getThemeShadingDepth (theme), 1.0f);

        // Not saved until the release
        const auto before = juce::JSON::parse (settings.getSettingsFile());
        // The settings object already answers 1 while the file still says 0.5. The file keeps the
        // depths in an object with one entry per theme name.
        EXPECT_NEAR ((double) before["themeShadingDepth"][juce::Identifier (theme)], 0.5, 1.0e-6);

        notes.release();
        const auto after = juce::JSON::parse (settings.getSettingsFile());
        EXPECT_NEAR ((double) after["themeShadingDepth"][juce::Identifier (theme)], 1.0, 1.0e-6);

        // Curve thickness and point size change the roll while dragging; the release writes the settings
        const auto* thickness = find (notes, RollDesignModalLook::Control::curveThickness);
        ASSERT_NE (thickness, nullptr);
        pressAt (notes, *thickness, 0.5f);
        // The curve slider is quadratic: position p gives 0.02 + 1.98 x p squared. The middle is
        // therefore 0.515 and not 1.01, which leaves more of the track for thin curves.
        EXPECT_NEAR (painter().defaultNoteLineWidth, 0.02f + 1.98f * 0.25f, 1.0e-4f);
        EXPECT_NEAR (settings.getFloat ("noteThickness"), painter().defaultNoteLineWidth, 1.0e-4f);

        const auto* point = find (notes, RollDesignModalLook::Control::pointSize);
        ASSERT_NE (point, nullptr);
        pressAt (notes, *point, 0.0f);
        EXPECT_EQ (RollDesignModalLook::pointSizeText (layerView().getPointSize()), "Off");
        EXPECT_EQ (settings.getFloat ("pointSize"), 0.0f);
    }
}

TEST_F (RollDesignModalLookTest, ShadingChoicesKeepTheOutlineOfAnOlderBevel)
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    settings.look().setThemeNoteShading (theme, 2);
    settings.look().setThemeNoteOutline (theme, false);
    settings.look().setThemeNoteShading (theme, 2);

    RollDesignModalLook notes (RollDesignModalLook::Page::notes, state, parts(), sliders);
    paintPage (notes, 1.0f);

    // Stored 2 shows Bevel; Soft stores 3 and turns the outline on
    const auto* soft = find (notes, RollDesignModalLook::Control::notesShading, 2);
    ASSERT_NE (soft, nullptr);
    // The button's arg is its place in the row and not the stored number: Soft is arg 2 and stores
    // 3. The curve shading below is shifted in the same way, while the gradient stores its arg
    // unchanged.
    ASSERT_TRUE (notes.press (soft->area.getCentre(), {}));
    EXPECT_EQ (settings.look().getThemeNoteShading (theme), 3);
    EXPECT_TRUE (settings.look().getThemeNoteOutline (theme));

    // Curve notes: Crisp stores 1, and the outline and gradient choices write the theme's look
    paintPage (notes, 1.0f);
    ASSERT_TRUE (notes.press (find (notes, RollDesignModalLook::Control::curveShading, 0)->area.getCentre(), {}));
    EXPECT_EQ (settings.look().getThemeBentShading (theme), 1);
    ASSERT_TRUE (notes.press (find (notes, RollDesignModalLook::Control::curveOutline, 1)->area.getCentre(), {}));
    EXPECT_TRUE (settings.look().getThemeMpeOutline (theme));
    ASSERT_TRUE (notes.press (find (notes, RollDesignModalLook::Control::curveGradient, 3)->area.getCentre(), {}));
    EXPECT_EQ (settings.look().getThemeBentGradient (theme), 3);
    // The curve choices have their own keys, so the shading picked for the plain notes is still 3.
    EXPECT_EQ (settings.look().getThemeNoteShading (theme), 3);

    // Reset to theme defaults puts the preset back
    ASSERT_TRUE (notes.press (find (notes, RollDesignModalLook::Control::resetLook)->area.getCentre(), {}));
    EXPECT_EQ (settings.look().getThemeBentGradient (theme), 0);
    EXPECT_FALSE (settings.look().getThemeMpeOutline (theme));
}

TEST_F (RollDesignModalLookTest, ValueTexts)
{
    // The text functions are static, so no page is painted here. Full shadow strength reads 22%,
    // so the text shows a scaled opacity and not the slider's own value.
    EXPECT_EQ (RollDesignModalLook::shadowOpacityText (1.0f), "22%");
    EXPECT_EQ (RollDesignModalLook::shadowOpacityText (0.0f), "Off");
    // A size of 0.4 already counts as no point, so the text says Off and not 0px.
    EXPECT_EQ (RollDesignModalLook::pointSizeText (0.4f), "Off");
    EXPECT_EQ (RollDesignModalLook::pointSizeText (12.0f), "12px");
    EXPECT_EQ (RollDesignModalLook::curveThicknessText (0.46f), "46%");
    // Thin curves get one decimal: 0.05 reads 5.0%, while 0.46 reads as a whole 46%.
    EXPECT_EQ (RollDesignModalLook::curveThicknessText (0.05f), "5.0%");
    EXPECT_NEAR (RollDesignModalLook::curveThicknessPosition (2.0f), 1.0f, 1.0e-6f);
    // A round trip through the quadratic track: 0.46 lies at the square root of 0.44 / 1.98, about
    // 0.471, and that position must give 0.46 back.
    EXPECT_NEAR (RollDesignModalLook::curveThicknessAt (RollDesignModalLook::curveThicknessPosition (0.46f)), 0.46f,
                 1.0e-5f);
    // The left end stops at 0.02, so the slider cannot make the curves vanish.
    EXPECT_EQ (RollDesignModalLook::curveThicknessAt (0.0f), 0.02f);
}

TEST_F (RollDesignModalLookTest, RollSwitchesFlipTheirValues)
{
    RollDesignModalLook roll (RollDesignModalLook::Page::roll, state, parts(), sliders);
    paintPage (roll, 2.0f);
    // Remembered because SetUp fixes the other two switches to off but not this one, so the test
    // can only ask that it changed.
    const bool keys = getAppSettings().getBool ("realisticPianoKeys");

    for (const auto control : { RollDesignModalLook::Control::cleanUi, RollDesignModalLook::Control::flatBackground,
                                RollDesignModalLook::Control::realisticKeys })
        ASSERT_TRUE (roll.press (find (roll, control)->area.getCentre(), {}));

    EXPECT_TRUE (editor->getToolState().cleanUi);
    EXPECT_TRUE (gridCache().isFlatBackground());
    EXPECT_NE (getAppSettings().getBool ("realisticPianoKeys"), keys);
    // A heading of 18, three switches of 22 and 6 below make 90 units, or 180 pixels at scale 2.
    EXPECT_NEAR (roll.getContentHeight(), (18.0f + 3 * 22.0f + 6.0f) * 2.0f, 0.01f);
}

TEST_F (RollDesignModalLookTest, ResetOnACustomThemeWearingASavedNameTakesTheSavedLook)
{
    auto& library = ThemeLibrary::getInstance();
    // The library is one shared instance, so it is pointed at the test's temporary folder and
    // reloaded before a theme is added. The end of the test takes the override away again.
    library.setFolderOverride (temp.folder.getChildFile ("Themes"));
    library.reload();

    // The var holds a counted reference to the new object and releases it, so nothing has to be
    // deleted here.
    auto look = juce::var (new juce::DynamicObject());
    look.getDynamicObject()->setProperty ("noteShading", 3);
    look.getDynamicObject()->setProperty ("bendRound", 1.5);
    auto custom = themetest::makeTheme (0xff101820);
    custom.name = "Harbour";
    library.addTheme (custom, "Harbour", look);
    themetest::useTheme (custom);
    ASSERT_EQ (getCurrentThemeName(), "Harbour");

    auto& settings = getAppSettings();
    // Both values differ from the saved look, 0 against 3 and 0.2 against 1.5, so the reset has to
    // change each of them.
    settings.look().setThemeNoteShading ("Harbour", 0);
    settings.look().setThemeBendRound ("Harbour", 0.2f);

    RollDesignModalLook notes (RollDesignModalLook::Page::notes, state, parts(), sliders);
    paintPage (notes, 1.0f);
    const auto* reset = find (notes, RollDesignModalLook::Control::resetLook);
    ASSERT_NE (reset, nullptr);
    ASSERT_TRUE (notes.press (reset->area.getCentre(), {}));

    EXPECT_EQ (settings.look().getThemeNoteShading ("Harbour"), 3);
    EXPECT_FLOAT_EQ (settings.look().getThemeBendRound ("Harbour"), 1.5f);

    library.setFolderOverride ({});
    library.reload();
}

TEST_F (RollDesignModalLookTest, TheResetLinkLightsUnderThePointer)
{
    for (const float s : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (s);
        RollDesignModalLook notes (RollDesignModalLook::Page::notes, state, parts(), sliders);
        const auto plain = paintPage (notes, s);
        EXPECT_FALSE (notes.isResetLinkHovered());
        const auto* link = find (notes, RollDesignModalLook::Control::resetLook);
        ASSERT_NE (link, nullptr);
        const auto area = link->area;
        ASSERT_FALSE (area.isEmpty());
        EXPECT_TRUE (notes.isOverControl (area.getCentre()));

        // On the link: it is drawn lit, with its underline, and nothing else changes
        notes.setHoverPoint (area.getCentre());
        const auto lit = paintPage (notes, s);
        EXPECT_TRUE (notes.isResetLinkHovered());
        // The sample is taken 1.5 units above the link's bottom edge, half way across, so the same
        // spot on the underline is hit at both scales.
        const auto underline =
            lit.getPixelAt (juce::roundToInt (area.getCentreX()), (int) std::floor (area.getBottom() - 1.5f * s));
        EXPECT_EQ (underline.getARGB(), 0xffe2e8f0u) << "the lit link's underline";
        EXPECT_NE (
            plain.getPixelAt (juce::roundToInt (area.getCentreX()), (int) std::floor (area.getBottom() - 1.5f * s)),
            underline);
        const int changed = testsupport::differingPixels (plain, lit, 4);
        EXPECT_GT (changed, 20);

        // A juce::Image shares its pixels when it is copied, so real copies are needed. Painting
        // the cover into plain itself would spoil the last comparison of this test.
        juce::Image outside (plain.createCopy());
        juce::Image litOutside (lit.createCopy());
        {
            // One extra pixel on each side, rounded outwards, takes in the soft edges of the text.
            // Both copies get the same cover, so any difference that remains lies outside the
            // link.
            const auto cover = area.expanded (1.0f).getSmallestIntegerContainer();
            juce::Graphics (outside).fillRect (cover);
            juce::Graphics (litOutside).fillRect (cover);
        }
        EXPECT_EQ (testsupport::differingPixels (outside, litOutside, 0), 0) << "only the link changes";

        // The pointer leaves: the next paint is the plain one again
        notes.setHoverPoint ({ -1.0e6f, -1.0e6f });
        // A point far outside the page stands for no pointer at all. The comparison with the first
        // image allows no difference, so no trace of the hover may stay.
        const auto left = paintPage (notes, s);
        EXPECT_FALSE (notes.isResetLinkHovered());
        EXPECT_EQ (testsupport::differingPixels (plain, left, 0), 0);
    }
}
