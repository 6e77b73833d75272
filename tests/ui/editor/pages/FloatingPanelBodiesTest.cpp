/*
 * These tests open the editor's floating panels over a piano roll full of notes and check how they
 * are drawn. One test paints the editor, moves the unselected notes by a row, paints again and
 * compares pixels inside the panel; the other measures a panel at two UI scales. Both get a panel
 * through open(), which returns the component that paints the body and the body's rectangle in the
 * editor's coordinates, or a null component if it did not open. Some panels are components of
 * their own, while others are drawn by the roll and have a rectangle only after a paint. The notes
 * belong to the processor's document, so they outlive an editor that is closed and reopened,
 * whereas the selection has to be set again.
 */
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "ui/editor/header/HeaderPaintControl.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/midi/KeyboardMidiDialog.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/PianoRollEditorSimplifyCommands.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/EquationDialog.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"
#include "ui/tools/SimplifyDialog.h"
#include "ui/tools/UnisonDialog.h"
#include "ui/tuning/ScaleHighlightDialog.h"
#include "ui/tuning/TuneDialog.h"

#include <cmath>
#include <set>
#include <tuple>

using namespace editortest;

namespace
{
// The panels serve as test parameters. A new value needs a case in panelName() and in open(), and
// a place in the lists of the suites that are to run it; the last three values are listed only in
// the scale suite.
enum class Panel
{
    design,
    expression,
    quantize,
    chop,
    groove,
    arp,
    preferences,
    ramp,
    unison,
    joinSettings,
    scaleHighlight,
    keyboard,
    equation,
    setPitch,
    recordArm,
    noteDesign,
    stampPanel,
    saveStamp,
    customChord,
    perform,
    pitchSimplify,
    curveSimplify,
    tune
};

// The text goes into failure messages and, with its spaces removed, into the generated test names,
// so two panels must not share one.
const char* panelName (Panel p)
{
    switch (p)
    {
        case Panel::design:
            return "Design";
        case Panel::expression:
            return "Expression";
        case Panel::quantize:
            return "Quantize";
        case Panel::chop:
            return "Chop";
        case Panel::groove:
            return "Groove";
        case Panel::arp:
            return "Arpeggiate";
        case Panel::preferences:
            return "Preferences";
        case Panel::ramp:
            return "Ramp";
        case Panel::unison:
            return "Unison";
        case Panel::joinSettings:
            return "Join Settings";
        case Panel::scaleHighlight:
            return "Scale Highlight";
        case Panel::keyboard:
            return "Computer Keyboard";
        case Panel::equation:
            return "Equation";
        case Panel::setPitch:
            return "Set Pitch";
        case Panel::recordArm:
            return "Record Arm";
        case Panel::noteDesign:
            return "Note Design";
        case Panel::stampPanel:
            return "Stamp";
        case Panel::saveStamp:
            return "Save as Stamp";
        case Panel::customChord:
            return "Custom Chord";
        case Panel::perform:
            return "Perform";
        case Panel::pitchSimplify:
            return "Pitch Simplify";
        case Panel::curveSimplify:
            return "Curve Simplify";
        case Panel::tune:
            return "Tune";
    }

    // Reached only by a value without a case above. A question mark is not allowed in a GoogleTest
    // test name, so such a value cannot go unnoticed in a suite.
    return "?";
}

/** A roll full of notes (every even pitch, a note on every beat) under a floating panel opened as the user opens
    it, three notes of its own selected for the note tools.
*/
struct FloatingPanelBodies
    : EditorFixture
    , ::testing::WithParamInterface<std::tuple<Panel, int>>
{
    // Ids of the three notes selected for the tools. The notes under the panel are recognised by
    // not being in this set, and its smallest id serves as the primary note.
    std::set<int> selected;
    // The theme in use before the test, put back by TearDown() so that the parameter's theme does
    // not carry over into later tests.
    int themeBefore = 0;

    // The theme is chosen before the base fixture sets up, so the editor is built under it and not
    // switched to it afterwards.
    void SetUp() override
    {
        themeBefore = getThemeManager().getCurrentThemeIndex();
        getThemeManager().setCurrentThemeIndex (std::get<1> (GetParam()));
        EditorFixture::SetUp();
        editor->setSize (1400, 850);
        editor->setVisible (true); // the topmost component at a point is asked of a visible window
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
        editor->resized();

        auto& roll = editor->getPianoRoll();
        // The roll's store is filled directly; the working copy learns of the notes through the
        // sync further down.
        auto& store = *roll.getWorkingCopy().getStore();

        // Pitches 0, 2, ... 126 on beats 0 to 63 make 64 x 64 = 4096 notes. The odd rows stay
        // empty, so a move by one pitch swaps filled and empty rows, and the highest note ends at
        // 127, still a valid MIDI pitch.
        for (int pitch = 0; pitch < 128; pitch += 2)
            for (int beat = 0; beat < 64; ++beat)
                NoteEdits::addNoteAt (store, pitch, (double) beat, 0.75);

        // Odd pitches put these three in the gaps between the rows of the grid, and their starts
        // lie off the beat. The returned ids are kept, since later steps find the notes by id.
        for (const auto& [pitch, start] : { std::pair { 61, 0.30 }, { 65, 0.80 }, { 69, 1.22 } })
            selected.insert (NoteEdits::addNoteAt (store, pitch, start, 0.5));

        roll.getWorkingCopy().syncNotesFromStore();
        // The selection names notes by id, so it is set after the working copy has taken in the
        // notes that carry those ids.
        roll.getSelection().setNoteIds (selected);
        // A std::set is ordered, so this is the lowest id. Opening the Note Design panel uses the
        // same one.
        roll.getSelection().setPrimaryId (*selected.begin());
    }

    // The editor goes first and the theme is restored after it, the reverse of SetUp().
    void TearDown() override
    {
        EditorFixture::TearDown();
        getThemeManager().setCurrentThemeIndex (themeBefore);
    }

    /** Opens the panel and returns the component that paints its body and the body's rectangle in the editor. */
    std::pair<juce::Component*, juce::Rectangle<int>> open (Panel p)
    {
        auto& roll = editor->getPianoRoll();
        auto& windows = roll.getToolWindows();
        // For a panel that is a component of its own. One that was not made or is hidden yields a
        // null owner, which the tests report as a panel that did not open.
        const auto inEditor = [this] (juce::Component* c) -> std::pair<juce::Component*, juce::Rectangle<int>>
        {
            if (c == nullptr || ! c->isVisible())
                return { nullptr, {} };

            // The component may be nested at some depth, so its bounds are converted to the
            // editor's coordinates, the ones paint() and getComponentAt() work in.
            return { c, editor->getLocalArea (c, c->getLocalBounds()) };
        };
        // A card the roll paints over its canvas: its rectangle as the last paint (or the settling ones) placed it
        const auto paintedByTheRoll = [this,
                                       &roll] (auto rectangle) -> std::pair<juce::Component*, juce::Rectangle<int>>
        {
            // The rectangle comes in as a callable and is read only after these paints, because
            // painting is what places the card. A rectangle passed by value would be the one from
            // before the card was laid out.
            for (int settle = 0; settle < 2; ++settle)
                paint();

            // Rounded outwards, so a card from 10.4 to 50.2 becomes 10 to 51. An empty result
            // means that no card was laid out and gives a null owner. Otherwise the roll itself is
            // the owner, since the card has no component.
            const auto r = rectangle().getSmallestIntegerContainer();
            return { r.isEmpty() ? nullptr : &roll, editor->getLocalArea (&roll, r) };
        };

        // Cases that end in inEditor() read the window pointer after the call that shows the
        // dialog; those that end in paintedByTheRoll() set the roll's state and let a paint lay
        // out the card.
        switch (p)
        {
            case Panel::design:
            {
                editor->getHeaderControl().openDesignPanel();
                auto& panel = editor->getPages().getRollPage().designHostPanel;
                // The panel takes the modal's size, and the modal the height of the content it painted
                for (int settle = 0; settle < 3; ++settle)
                {
                    // The timer tick is run by hand, as no message loop runs between these paints.
                    // Each round lets the panel follow the size that the previous paint produced.
                    panel.runTimerTick();
                    paint();
                }

                return inEditor (&panel);
            }
            case Panel::expression:
                roll.getTools().getExpressionTool().showExpressionTool();
                return inEditor (windows.expressionTool.get());
            case Panel::quantize:
                roll.getToolLaunchers().showQuantizeDialog();
                return inEditor (windows.quantizeDialog.get());
            case Panel::chop:
                roll.getToolLaunchers().showChopDialog (-1, -1);
                return inEditor (windows.chopDialog.get());
            case Panel::groove:
                roll.getToolLaunchers().showGrooveDialog();
                return inEditor (windows.grooveDialog.get());
            case Panel::arp:
                roll.getToolLaunchers().showArpDialog();
                return inEditor (windows.arpDialog.get());
            case Panel::preferences:
            {
                // Painted by the roll over its canvas: the window's frame as the last paint laid it out
                auto& preferences = roll.getPanels().getPreferences();
                // The frame is filled in by the paint, so it must be read after it; the roll is
                // the owner because the window is drawn on its canvas.
                preferences.open();
                paint();
                const auto frame = preferences.getLayout().frame.toNearestInt();
                return { &roll, editor->getLocalArea (&roll, frame) };
            }
            case Panel::ramp:
                roll.getToolLaunchers().showRampDialog();
                return inEditor (windows.rampDialog.get());
            case Panel::unison:
                roll.getToolLaunchers().showUnisonDialog();
                return inEditor (windows.unisonDialog.get());
            case Panel::joinSettings:
                roll.getToolLaunchers().showJoinSettingsDialog();
                return inEditor (windows.joinSettingsDialog.get());
            case Panel::scaleHighlight:
                roll.showScaleHighlightDialog();
                return inEditor (windows.scaleHighlightDialog.get());
            case Panel::keyboard:
                roll.showComputerKeyboardDialog();
                return inEditor (windows.keyboardMidiDialog.get());
            case Panel::equation:
                roll.getTools().getEquationLauncher().showEquationDialog();
                return inEditor (windows.equationDialog.get());
            case Panel::setPitch:
                // This panel is handed the ids of its notes directly instead of going by the
                // roll's selection.
                roll.getPanels().getSetPitchPanel().openSetPitchPanel ({}, selected);
                return paintedByTheRoll ([&] { return roll.getPanels().getSetPitchPanel().getHitAreas().panel; });
            case Panel::recordArm:
            {
                // Armed, the REC ARMED pill is shown and a press on it opens the card
                processor.getMidiCapture().getMidiRecorder().setCaptureNotesOn (true);
                // Painted once while armed and before the card is opened, so the pill is already
                // laid out. The flag is then set directly, in place of a mouse press.
                auto& arms = roll.getPanels().getRecordArmPanel();
                paint();
                arms.recArmPanelOpen = true;
                return paintedByTheRoll ([&] { return arms.getPanelBounds(); });
            }
            case Panel::noteDesign:
                roll.getPanels().getNoteDesign().openNoteDesignPanel (*selected.begin());
                return paintedByTheRoll ([&] { return roll.getPanels().getNoteDesignPresses().getHits().panel; });
            case Panel::stampPanel:
                // There is no call to open this panel: choosing the stamp tool is enough, and the
                // next paint lays it out.
                roll.getToolState().currentTool = RollTool::stamp;
                return paintedByTheRoll ([&] { return roll.getTools().getStampPanel().getLayout().panel; });
            case Panel::saveStamp:
                roll.getTools().getSaveStampCard().openSaveStampCard();
                return paintedByTheRoll (
                    [&]
                    { return roll.getTools().getSaveStampCard().layoutCard (roll.getLocalBounds().toFloat()).card; });
            case Panel::customChord:
                roll.getTools().getCustomChordCard().openCustomChordDialog();
                return paintedByTheRoll ([&] { return roll.getTools().getCustomChordCard().customChordDialogBounds; });
            case Panel::perform:
                // Both are set here: perform has to be the current tool, and its overlay has a
                // separate flag for the open card.
                roll.getToolState().currentTool = RollTool::perform;
                roll.getTools().getPerformOverlay().performPanelOpen = true;
                return paintedByTheRoll ([&] { return roll.getTools().getPerformOverlay().hits.card.toFloat(); });
            case Panel::pitchSimplify:
            case Panel::curveSimplify:
            {
                // The selected notes' pitch curves, or their pressure curves, as the Simplify key finds them
                auto& store = *roll.getWorkingCopy().getStore();

                // The loop variable is a copy, so the points added to it reach the store only
                // through replaceNoteById().
                for (auto note : store.copyNotes())
                    if (selected.count (note.id) != 0)
                    {
                        auto& points = p == Panel::pitchSimplify ? note.pitchPoints : note.pressurePoints;

                        // Adds 41 points with t from 0 to 1 in steps of 0.025, a sine of about
                        // three cycles. Pitch swings around 0 and pressure around 0.5, between 0.2
                        // and 0.8. At i = 20, t is 0.5 and sin (10) is about -0.54, giving a pitch
                        // of -0.16 or a pressure of 0.34. So dense a curve gives the dialogs
                        // something to simplify.
                        for (int i = 0; i <= 40; ++i)
                        {
                            const double t = (double) i / 40.0;
                            points.push_back (
                                { t, (p == Panel::pitchSimplify ? 0.0 : 0.5) + 0.3 * std::sin (t * 20.0) });
                        }

                        store.replaceNoteById (note);
                    }

                roll.getWorkingCopy().syncNotesFromStore();
                auto& simplify = roll.getCommands().getSimplifyCommands();

                // The two dialogs are reached by different routes: pitch through the command that
                // acts on the selection, pressure through the launcher, which is told which curve
                // to take.
                if (p == Panel::pitchSimplify)
                {
                    simplify.simplifySelection();
                    return inEditor (windows.pitchSimplifyDialog.get());
                }

                roll.getToolLaunchers().getSimplify().showExpressionSimplifyDialog (1); // the pressure curves
                return inEditor (windows.simplifyDialog.get());
            }
            case Panel::tune:
                roll.getToolLaunchers().getTuneLauncher().showTuneDialog();
                return inEditor (windows.tuneDialog.get());
        }

        // Reached only by a value without a case, and reported by the tests as a panel that did
        // not open.
        return { nullptr, {} };
    }

    // Besides giving the pixels to compare, a paint lays out the cards that the roll draws, which
    // is why open() calls this and drops the image. The image starts out transparent, so a point
    // that nothing paints keeps an alpha of 0. Its size is the editor's own, before the editor's
    // transform.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        return image;
    }

    /** Every note that is not selected one pitch up: the rows of notes and gaps under the panel swap. */
    void moveTheNotesUnderThePanel()
    {
        auto& roll = editor->getPianoRoll();
        auto& store = *roll.getWorkingCopy().getStore();

        // The selected notes stay put, as a tool's panel may draw them or depend on them; a change
        // inside the panel can then be put down to the notes beneath it.
        for (auto note : store.copyNotes())
            if (selected.count (note.id) == 0)
            {
                note.pitch += 1;
                store.replaceNoteById (note);
            }

        // The store was edited directly, so without this sync the roll would go on drawing its old
        // working copy and the second paint would match the first.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.repaint();
    }
};
} // namespace

// Each floating panel opened over the roll hides the notes under it: painted over the notes and again over the
// notes moved one row, every point of its body (inside its outline and corners, where the panel or one of its
// controls is the topmost component) keeps its colour, and that colour is opaque
TEST_P (FloatingPanelBodies, ThePanelsBodyHidesTheNotesUnderIt)
{
    // Alpha alone would not reveal a see-through panel: drawn over an opaque roll, it still ends
    // up opaque. That is why the test compares two paints with different notes beneath and checks
    // alpha as a separate matter.
    const auto panel = std::get<0> (GetParam());
    // Confirms that the theme asked for is really in force; otherwise the Light and Dark runs
    // could both test the same one.
    ASSERT_EQ (getThemeManager().isLightTheme(), std::get<1> (GetParam()) == ThemeManager::defaultLightThemeIndex);
    const auto [owner, bounds] = open (panel);
    ASSERT_NE (owner, nullptr) << panelName (panel) << " did not open";
    // Leaves out the outline and rounded corners, where the roll may rightly show. A panel of 300
    // x 200 leaves 276 x 176, and one must be more than 64 wide and high to pass the two checks
    // below.
    const auto body = bounds.reduced (12);
    ASSERT_GT (body.getWidth(), 40);
    ASSERT_GT (body.getHeight(), 40);

    const auto before = paint();
    moveTheNotesUnderThePanel();
    const auto after = paint();

    // The notes moved: the roll left of the panel changed
    int rollChanged = 0;

    // A control for the comparison: if nothing moved, the panel would pass without having hidden
    // anything. It samples the strip between the editor's left edge and the panel, so the panel
    // must not open flush with that edge.
    for (int y = body.getY(); y < body.getBottom(); y += 4)
        for (int x = 0; x < bounds.getX(); x += 4)
            rollChanged += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;

    ASSERT_GT (rollChanged, 0) << "the notes beside " << panelName (panel) << " did not move";

    int points = 0, seeThrough = 0, translucent = 0;
    juce::String first;

    for (int y = body.getY(); y < body.getBottom(); y += 5)
        for (int x = body.getX(); x < body.getRight(); x += 5)
        {
            // Skips points where something else lies on top of the panel. For a card drawn by the
            // roll the owner is the roll, so points on the roll's child components count as well.
            auto* top = editor->getComponentAt (x, y);

            if (top != owner && ! owner->isParentOf (top))
                continue;

            ++points;
            const auto a = before.getPixelAt (x, y), b = after.getPixelAt (x, y);
            // The first paint is enough here, as a point whose alpha differs in the second is
            // already counted as a changed colour.
            translucent += a.getAlpha() < 255 ? 1 : 0;

            if (a != b)
            {
                // Counts each changed point but describes only the first, which keeps the failure
                // message short.
                if (seeThrough++ == 0)
                    first << x << "," << y << ": " << a.toDisplayString (true) << " then " << b.toDisplayString (true);
            }
        }

    // Guards against a pass on hardly any samples, for instance when another component covers the
    // panel. In steps of 5, a body of 276 x 176 offers 56 x 36 = 2016 points.
    EXPECT_GT (points, 100) << panelName (panel);
    EXPECT_EQ (seeThrough, 0) << panelName (panel) << " shows the notes at " << seeThrough << " of " << points
                              << " points of its body, first " << first;
    EXPECT_EQ (translucent, 0) << panelName (panel);
}

// Twenty panels in two themes give 40 tests.
INSTANTIATE_TEST_SUITE_P (
    DarkAndLightThemes, FloatingPanelBodies,
    ::testing::Combine (::testing::Values (Panel::design, Panel::expression, Panel::quantize, Panel::chop,
                                           Panel::groove, Panel::arp, Panel::preferences, Panel::ramp, Panel::unison,
                                           Panel::joinSettings, Panel::scaleHighlight, Panel::keyboard, Panel::equation,
                                           Panel::setPitch, Panel::recordArm, Panel::noteDesign, Panel::stampPanel,
                                           Panel::saveStamp, Panel::customChord, Panel::perform),
                        ::testing::Values (ThemeManager::defaultDarkThemeIndex, ThemeManager::defaultLightThemeIndex)),
    [] (const auto& info)
    {
        // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
        // "Save as Stamp" in the light theme becomes "SaveasStampLight".
        return juce::String (panelName (std::get<0> (info.param))).removeCharacters (" ").toStdString()
               + (std::get<1> (info.param) == ThemeManager::defaultLightThemeIndex ? "Light" : "Dark");
    });

namespace
{
/** The same panels opened at a UI scale of 100 % and again at 150 %: the editor's transform holds the scale, so each
    shows on screen half as large again, never the scale twice over. */
struct FloatingPanelScale : FloatingPanelBodies
{
    /** A new editor on the same processor, opened at the UI scale, with the same notes selected: every panel is made
        and laid out afresh at that scale. */
    void reopenAt (int percent)
    {
        // The old editor is destroyed before its successor is made, so the processor does not have
        // two at once. The scale is set in between, so the new one starts out with it.
        editor.reset();
        getAppSettings().scale().setUiScalePercent (percent);
        editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        // The services were installed on the editor that is now gone, so the new one needs them
        // again. The steps that follow mirror SetUp(), except that no notes are added, as the
        // document still holds them.
        services.install (*editor);
        editor->setSize (1400, 850);
        editor->setVisible (true);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
        editor->getWindowFrame().refreshUiScale();
        editor->resized();

        auto& roll = editor->getPianoRoll();
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds (selected);
        roll.getSelection().setPrimaryId (*selected.begin());
    }

    /** The panel's size on screen once opened: its size in the editor through the editor's transform. */
    juce::Point<float> sizeOnScreen (Panel p)
    {
        // A panel that did not open gives a size of 0 x 0, which fails the test's width checks.
        const auto [owner, bounds] = open (p);

        if (owner == nullptr)
            return {};

        // The determinant of a uniform scale s is s squared, so its root is s: at 150 % it is 2.25
        // and the root 1.5, and a panel 400 wide in the editor measures 600 on screen.
        const float scale = std::sqrt (std::abs (editor->getTransform().getDeterminant()));
        return { (float) bounds.getWidth() * scale, (float) bounds.getHeight() * scale };
    }
};
} // namespace

// The first measurement uses the editor made by SetUp(), so the UI scale has to be at 100 % when
// the test starts.
TEST_P (FloatingPanelScale, APanelShowsHalfAsLargeAgainAtOneHundredAndFiftyPercent)
{
    const auto panel = std::get<0> (GetParam());
    const auto at100 = sizeOnScreen (panel);
    ASSERT_GT (at100.x, 40.0f) << panelName (panel) << " did not open";
    reopenAt (150);
    const auto at150 = sizeOnScreen (panel);
    // Puts the setting back before the expectations below. Nothing after the change to 150 %
    // leaves the test early, so the scale does not stay behind for other tests.
    reopenAt (100);

    // (a panel as tall as the roll allows is shorter than that: the roll is shorter in its own units at 150 %)
    EXPECT_NEAR (at150.x / at100.x, 1.5f, 0.05f) << panelName (panel) << ": " << at100.x << " then " << at150.x;
    // A panel 300 high at 100 % may be 375 to 465 high at 150 %. A scale applied twice would give
    // a ratio of 2.25 and fail both here and in the width check.
    EXPECT_LE (at150.y / at100.y, 1.55f) << panelName (panel) << ": " << at100.y << " then " << at150.y;
    EXPECT_GE (at150.y / at100.y, 1.25f) << panelName (panel) << ": " << at100.y << " then " << at150.y;
}

// Runs in the dark theme alone, so the panel's name is enough to keep the test names unique. It
// also covers the two simplify dialogs and Tune, which the suite above leaves out.
INSTANTIATE_TEST_SUITE_P (
    OneHundredAndOneHundredAndFiftyPercent, FloatingPanelScale,
    ::testing::Combine (::testing::Values (Panel::design, Panel::expression, Panel::quantize, Panel::chop,
                                           Panel::groove, Panel::arp, Panel::preferences, Panel::ramp, Panel::unison,
                                           Panel::joinSettings, Panel::scaleHighlight, Panel::keyboard, Panel::equation,
                                           Panel::setPitch, Panel::recordArm, Panel::noteDesign, Panel::stampPanel,
                                           Panel::saveStamp, Panel::customChord, Panel::perform, Panel::pitchSimplify,
                                           Panel::curveSimplify, Panel::tune),
                        ::testing::Values (ThemeManager::defaultDarkThemeIndex)),
    [] (const auto& info)
    { return juce::String (panelName (std::get<0> (info.param))).removeCharacters (" ").toStdString(); });
