/*
 * Draws the trigger window's cue rows, acts on presses in them and runs the menus and text windows
 * that edit a cue. paintRow records where it drew the controls in dialog.hits.rows, and pressRow
 * tests a press against those rectangles, so presses follow the last paint. Menus and text windows
 * answer later, so their handle and apply methods check the row index again before they touch
 * dialog.triggers. An accepted edit ends in dialog.notify(); refused input returns before it. A
 * negative endBeat, loopDur or loopBack means that the cue has no value of its own there.
 */
#include "ui/midi/TriggerRows.h"

#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "model/tuning/KeySpelling.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using processor::TriggerCue;

namespace
{
// Indexed by cue.sync, 0 to 8. The order must match triggerSyncListTexts, because the cell and the
// SYNC menu show the same number through different tables.
const char* const triggerSyncCellTexts[] { "Off",   "2 beat", "1 bar",  "2 bar", "4 bar",
                                           "8 bar", "16 bar", "32 bar", "Auto" };
const char* const triggerSyncListTexts[] { "Off",     "2 beats", "1 bar",
                                           "2 bars",  "4 bars",  "8 bars",
                                           "16 bars", "32 bars", "Auto (its own length)" };
// Indexed by cue.launch; triggerAfterTexts is indexed by cue.gAfter. Both take 0 to 2, and the
// presses step through them modulo 3.
const char* const triggerLaunchTexts[] { "Hold", "Once", "Toggle" };
const char* const triggerAfterTexts[] { "Hold", "Loop", "Stop" };
// Milliseconds, in the order a press on RELEASE steps through them; pressRow has the length 6
// written into its modulo.
constexpr int triggerReleaseSteps[] { 0, 40, 80, 150, 300, 600 };

bool triggerRowHits (juce::Rectangle<float> r, juce::Point<float> p)
{
    // The right and bottom edges are outside, so an empty rectangle is never hit. pressRow relies
    // on this: a control that was not drawn keeps its empty rectangle and takes no press.
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

// Beats come from sums and from typed text, so menu ticks compare with a tolerance of 0.01 beat
// instead of testing for equality.
bool triggerNear (double a, double b) { return std::abs (a - b) < 0.01; }

/** One value cell of a row: its label, the text in its box, the samples its width is measured by. */
struct TriggerRowCell
{
    // A pointer to the member of the row's hit areas that receives the drawn box, which ties the
    // cell to the branch of pressRow that handles it.
    juce::Rectangle<float> TriggerDialogHitAreas::Row::*area;
    const char* label;
    juce::String value;
    std::initializer_list<const char*> samples;
    bool highlighted;
    bool strongText;
};
} // namespace

TriggerRows::TriggerRows (MidiTriggerDialog& owner)
    : dialog (owner)
{
}

// Rows are named by index across asynchronous menus and text windows, and the list may shrink
// before they answer. The handlers therefore ask again here before they use the index.
bool TriggerRows::validRow (int row) const { return row >= 0 && row < (int) dialog.triggers.size(); }

//==============================================================================
juce::String TriggerRows::noteName (int noteNumber, bool withOctave) const
{
    // With a host the name follows its note spelling; without one the engine's plain naming is
    // used.
    if (auto* host = dialog.getTriggerHost())
    {
        const auto spelling = host->getNoteSpelling();
        // The double modulo keeps the pitch class in 0..11 for a negative note too: -1 gives (-1 +
        // 12) % 12 = 11.
        return withOctave ? spellNoteName (spelling, noteNumber, engine::middleCOctaveOffset())
                          : spellPitchClassName (spelling, ((noteNumber % 12) + 12) % 12);
    }

    return engine::midiNoteName (noteNumber, withOctave);
}

// Gives the LOOP BACK menu an end to count back from, even when the cue has none of its own.
double TriggerRows::effectiveEnd (const TriggerCue& cue) const
{
    const double start = cue.beat;

    // A set end counts only when it lies after the start; the unset value -1 falls through to the
    // estimate below.
    if (cue.endBeat > start)
        return cue.endBeat;

    const double bar = dialog.getBeatsPerBar();
    auto* host = dialog.getTriggerHost();
    // At least one bar after the start, so the result lies behind the start even with no host or
    // no notes.
    const double latest = std::max (start + bar, host != nullptr ? host->getMainNotesEnd() : 0.0);
    // Rounds up to whole bars counted from the cue's start, not from beat 0. With start 4, a bar
    // of 4 beats and notes ending at 17: (17 - 4) / 4 = 3.25, rounded up to 4 bars, gives 20.
    return start + bar * std::ceil ((latest - start) / bar);
}

//==============================================================================
void TriggerRows::paintRow (juce::Graphics& g, int i, float y0, std::uint32_t playingMask)
{
    const auto& palette = dialog.getPalette();
    const auto mouse = dialog.getPaintMouse();
    // The index is not checked here, so the caller must pass a row that exists.
    const auto& cue = dialog.triggers[(size_t) i];
    const float W = (float) dialog.getWidth();
    const float x0 = 14.0f;
    // The hit areas start out empty, and those of controls that this cue does not show stay so.
    TriggerDialogHitAreas::Row hit;
    hit.row = { x0, y0, W - 28.0f, MidiTriggerDialog::rowHeight };

    const bool hovered = hit.row.contains (mouse);
    const bool selected = i == dialog.selectedRow;
    const bool learning = i == dialog.learnRow;
    // The mask has one bit for each of the first 32 rows. The test of i comes first because a
    // shift by 32 or more is undefined; later rows are never drawn as playing.
    const bool playing = i < 32 && (playingMask & (1u << (unsigned) i)) != 0;
    // A negative gNote marks a phrase cue, with a pattern button and position cells; 0 or above
    // marks a gesture, which pressRow tests the other way round.
    const bool phrase = cue.gNote < 0;
    const auto c = triggerRowColour (cue.colorIndex);
    const auto adapted = juce::Colour (getThemeManager().adaptColour (c.getARGB()));

    // Background and outline
    g.setColour (hovered || selected || learning || playing ? palette.rowFillActive : palette.rowFill);
    g.fillRoundedRectangle (hit.row, 2.5f);
    // Several states can hold at once; learning wins over playing, and playing over selected.
    g.setColour (learning   ? palette.danger.withAlpha (0.8f)
                 : playing  ? c.withAlpha (0.8f)
                 : selected ? palette.accent.withAlpha (0.85f)
                            : palette.rowOutline);
    g.drawRoundedRectangle (hit.row.reduced (0.5f), 2.5f, 1.0f);

    // Mute dot
    hit.mute = { x0 + 8.0f, y0 + 8.0f, 16.0f, 16.0f };
    drawLedDot (g, hit.mute.getCentre(), 8.0f, cue.enabled, c.getARGB(), hit.mute.contains (mouse), palette.lightTheme);

    // Note cell
    const float noteWidth = 14.0f
                            + std::max (makeUiFontSemiBold (9.0f).getStringWidthFloat ("LISTENING"),
                                        makeUiFontSemiBold (10.0f).getStringWidthFloat ("ANY KEY"));
    // The width is the larger of the two fixed texts plus padding, so the cell and the name beside
    // it do not move when learning starts or stops.
    hit.note = { x0 + 30.0f, y0 + 6.0f, noteWidth, 20.0f };

    if (learning)
    {
        // A sine brought into 0..1, with a period of about 1047 ms (2 pi / 0.006). The outline's
        // alpha thus swings between 0.5 and 0.9, and it moves only as the row is repainted.
        const float pulse = std::sin ((float) juce::Time::getMillisecondCounter() * 0.006f) * 0.5f + 0.5f;
        drawTriggerValueCell (g, palette, hit.note, palette.danger.withAlpha (0.4f * pulse + 0.5f),
                              hit.note.contains (mouse));
        g.setColour (palette.danger.withAlpha (0.1f * pulse + 0.08f));
        g.fillRoundedRectangle (hit.note.reduced (1.0f), 2.0f);
        g.setFont (makeUiFontSemiBold (9.0f));
        g.setColour (palette.danger);
        g.drawText ("LISTENING", hit.note, juce::Justification::centred, false);
    }
    else
    {
        // Stays transparent for a muted cue, unless the row has just learned its key.
        juce::Colour cellOutline;

        if (i == dialog.justLearnedRow)
            cellOutline = juce::Colour (palette.lightTheme ? 0xff16a34au : 0xff22c55eu);
        else if (cue.enabled)
            cellOutline = c.withAlpha (cue.anyKey ? 0.55f : 0.45f);

        drawTriggerValueCell (g, palette, hit.note, cellOutline, hit.note.contains (mouse));

        if (cue.anyKey)
        {
            g.setFont (makeUiFontSemiBold (10.0f));
            g.setColour (cue.enabled ? adapted : palette.text3);
            g.drawText ("ANY KEY", hit.note, juce::Justification::centred, false);
        }
        else
        {
            g.setFont (makeUiFontSemiBold (11.5f));
            g.setColour (cue.enabled ? palette.text : palette.text2);
            // A cue that answers in all octaves shows its key without an octave number.
            g.drawText (noteName (cue.note, ! cue.allOctaves), hit.note, juce::Justification::centred, false);
        }
    }

    // Delete button
    hit.remove = { W - 38.0f, y0 + 8.0f, 16.0f, 16.0f };
    {
        const auto centre = hit.remove.getCentre();
        const bool over = hit.remove.withSizeKeepingCentre (8.0f, 8.0f).contains (mouse);
        g.setColour (over ? palette.danger : palette.text3);
        g.drawLine (centre.x - 3.5f, centre.y - 3.5f, centre.x + 3.5f, centre.y + 3.5f, 1.4f);
        g.drawLine (centre.x - 3.5f, centre.y + 3.5f, centre.x + 3.5f, centre.y - 3.5f, 1.4f);
    }

    // Pattern button (phrase cues)
    float right = W - 46.0f;
    const float nameX = hit.note.getRight() + 8.0f;

    if (phrase)
    {
        // Three cases: pat 0 shows "Open pattern", an id found in the list shows that pattern's
        // name, and an id that is not found shows "(pattern gone)". Only the found one is drawn as
        // bound.
        juce::String patternLabel = "Open pattern";
        bool bound = false;

        if (cue.pat > 0)
        {
            patternLabel = "(pattern gone)";

            if (dialog.getPatternList != nullptr)
                for (const auto& [id, patternName] : dialog.getPatternList())
                    if (id == cue.pat)
                    {
                        patternLabel = patternName;
                        bound = true;
                        break;
                    }
        }

        // Keeps 56 pixels for the cue's name. With 50 or less left over, the button is not drawn
        // and its empty hit area takes no press.
        const float available = right - nameX - 56.0f;

        if (available > 50.0f)
        {
            const auto font = makeUiFontSemiBold (9.5f);
            // The smallest of three limits: a label 200 pixels wide asks for 224 and gets 150, or
            // less when the row is narrow. A longer text is then cut with an ellipsis.
            const float width = std::min ({ font.getStringWidthFloat (patternLabel) + 24.0f, available, 150.0f });
            hit.pattern = { right - width, y0 + 6.0f, width, 20.0f };
            const auto path = makeCardPath (hit.pattern, CardStyle::single, 1.0f);
            drawSelectableCard (g, path, hit.pattern, bound, palette.accent.getARGB(), 1.0f, palette.lightTheme,
                                ! bound && hit.pattern.contains (mouse));

            juce::Path arrow;
            const float ay = hit.pattern.getCentreY();
            arrow.addTriangle (hit.pattern.getX() + 8.0f, ay - 3.5f, hit.pattern.getX() + 8.0f, ay + 3.5f,
                               hit.pattern.getX() + 13.0f, ay);
            g.setColour (bound ? palette.accentText : palette.text3);
            g.fillPath (arrow);

            g.setFont (font);
            g.setColour (bound ? palette.text : palette.text2);
            g.drawText (patternLabel, hit.pattern.withTrimmedLeft (16.0f).reduced (6.0f, 0.0f),
                        juce::Justification::centredLeft, true);
            // Moves the right limit of the name to the left of the button, so this block must run
            // before the name is laid out.
            right = hit.pattern.getX() - 8.0f;
        }
    }

    // Name
    hit.name = { nameX, y0 + 6.0f, std::max (0.0f, right - nameX), 20.0f };
    // The name area's width stops at 0, since a narrow window can put the right limit before
    // nameX.
    g.setFont (makeUiFontSemiBold (12.0f));
    g.setColour (playing ? adapted : cue.enabled ? palette.text : palette.text2);
    // The fallback is made from the row's position and not stored, so an unnamed cue changes its
    // number when a row above it is deleted.
    g.drawText (cue.name.isNotEmpty() ? cue.name : "Trigger " + juce::String (i + 1), hit.name,
                juce::Justification::centredLeft, true);

    // OCT toggle
    float cellsX = x0 + 8.0f;

    // An any-key cue has no single key to repeat in other octaves, so the box is left out and the
    // value cells start further left.
    if (! cue.anyKey)
    {
        const auto font = makeUiFontSemiBold (8.0f);
        const float octWidth = std::max (14.0f, font.getStringWidthFloat ("OCT"));
        g.setFont (font);
        g.setColour (palette.text3);
        g.drawText ("OCT", juce::Rectangle<float> (x0 + 8.0f, y0 + 31.0f, 4.0f + octWidth, 9.0f),
                    juce::Justification::centredLeft, false);
        hit.oct = { x0 + 8.0f, y0 + 44.0f, 14.0f, 14.0f };
        drawTickBox (g, hit.oct, cue.allOctaves, palette.accent.getARGB());
        cellsX = x0 + 18.0f + octWidth;
    }

    // Value cells
    std::vector<TriggerRowCell> cells;
    using Row = TriggerDialogHitAreas::Row;

    if (phrase)
    {
        // An unset end reads differently for a bound pattern, which ends at its own end, and for
        // the open one, which follows the loop end.
        const juce::String endText = cue.endBeat < 0.0 ? juce::String (cue.pat > 0 ? "Its end" : "Loop End")
                                                       : dialog.formatBarBeat (cue.endBeat);
        // Both values index the text tables, so a stored value out of range is clamped before use.
        const int sync = juce::jlimit (0, 8, cue.sync);
        const int launch = juce::jlimit (0, 2, cue.launch);
        // The samples, not the current value, set a cell's width, so the cells keep their places
        // while values change.
        cells.push_back ({ &Row::start, "START", dialog.formatBarBeat (cue.beat), { "12:3.5" }, false, true });
        cells.push_back ({ &Row::end, "END", endText, { "12:3.5", "Loop End" }, false, true });
        cells.push_back ({ &Row::loopBack,
                           "LOOP BACK",
                           cue.loopBack < 0.0 ? juce::String ("Auto") : dialog.formatBarBeat (cue.loopBack),
                           { "12:3.5" },
                           cue.loopBack >= 0.0,
                           false });
        cells.push_back (
            { &Row::sync, "SYNC", triggerSyncCellTexts[sync], { "16 bar", "2 beat" }, cue.sync > 0, false });
        cells.push_back ({ &Row::play, "PLAY", triggerLaunchTexts[launch], { "Toggle" }, cue.launch != 0, false });
    }
    else
    {
        // An adding gesture gets three cells and a playing one four. RELEASE shares its place with
        // PITCH and VELOCITY, so the areas of the kind that is not shown stay empty.
        const bool adds = cue.gAdd == 1;
        cells.push_back ({ &Row::after,
                           "AFTER",
                           triggerAfterTexts[juce::jlimit (0, 2, cue.gAfter)],
                           { "Hold", "Loop", "Stop" },
                           false,
                           false });
        cells.push_back ({ &Row::does, "DOES", adds ? "Adds" : "Plays", { "Plays", "Adds" }, adds, false });

        if (adds)
            cells.push_back ({ &Row::release, "RELEASE", juce::String (cue.gRel) + " ms", { "600 ms" }, false, false });
        else
        {
            cells.push_back ({ &Row::pitch,
                               "PITCH",
                               cue.gestureTransposes ? "With key" : "Fixed",
                               { "With key", "Fixed" },
                               ! cue.gestureTransposes,
                               false });
            cells.push_back ({ &Row::velocity,
                               "VELOCITY",
                               cue.gestureKeyVelocity ? "Key" : "Note",
                               { "Key", "Note" },
                               ! cue.gestureKeyVelocity,
                               false });
        }
    }

    const auto labelFont = makeUiFontSemiBold (8.0f);
    const auto valueFont = makeUiFont (10.5f);
    std::vector<float> widths;
    float total = 0.0f;

    for (const auto& cell : cells)
    {
        // A cell is as wide as its label or its widest sample plus 12 pixels of padding, whichever
        // is larger.
        float w = labelFont.getStringWidthFloat (cell.label);

        for (const auto* sample : cell.samples)
            w = std::max (w, valueFont.getStringWidthFloat (sample) + 12.0f);

        widths.push_back (w);
        total += w;
    }

    // There are at least three cells here, so neither the subtraction nor the division below can
    // fail. Example: W 500, five cells from x 22: 478 - 22 - 20 = 436; with 336 measured, each
    // cell gets (436 - 336) / 5 = 20 extra pixels.
    const float span = (W - 22.0f) - cellsX - 5.0f * (float) (cells.size() - 1);
    // When the measured widths do not fit, the extra is 0 and the cells keep those widths instead
    // of shrinking.
    const float extra = std::max (0.0f, (span - total) / (float) cells.size());
    float x = cellsX;

    for (size_t k = 0; k < cells.size(); ++k)
    {
        const auto& cell = cells[k];
        const float w = widths[k] + extra;
        g.setFont (labelFont);
        g.setColour (cell.highlighted ? palette.accentText : palette.text3);
        g.drawText (cell.label, juce::Rectangle<float> (x, y0 + 31.0f, w + 8.0f, 9.0f),
                    juce::Justification::centredLeft, false);

        const juce::Rectangle<float> box (x, y0 + 41.0f, w, 20.0f);
        drawTriggerValueCell (g, palette, box,
                              cell.highlighted ? palette.accent.withAlpha (0.55f) : juce::Colours::transparentBlack,
                              box.contains (mouse));
        g.setFont (valueFont);
        g.setColour (cell.highlighted || cell.strongText ? palette.text : palette.text2);
        // The boxes are sized by samples, so a longer value is squeezed to at most 85 percent of
        // its width.
        g.drawFittedText (cell.value, box.reduced (3.0f, 0.0f).getSmallestIntegerContainer(),
                          juce::Justification::centred, 1, 0.85f);
        // Stores the box in the member that the cell names, which makes it pressable.
        hit.*(cell.area) = box;
        x += w + 5.0f;
    }

    // pressRow uses one index for both the hit areas and the cues, so rows must be painted in
    // order from 0 into an emptied list.
    dialog.hits.rows.push_back (hit);
}

//==============================================================================
bool TriggerRows::pressRows (const juce::MouseEvent& e)
{
    // The first row that acts ends the search. Rows are tested with a margin around them, so the
    // upper one wins where two margins meet.
    for (int row = 0; row < (int) dialog.hits.rows.size(); ++row)
        if (pressRow (row, e.position, e.mods.isPopupMenu(), e.mods.isShiftDown()))
            return true;

    return false;
}

bool TriggerRows::pressRow (int row, juce::Point<float> p, bool rightButton, bool shift)
{
    juce::ignoreUnused (shift);

    // The hit areas date from the last paint and the cues may have changed since, so the index
    // must be valid in both lists.
    if (! validRow (row) || row >= (int) dialog.hits.rows.size())
        return false;

    // The controls are tested before the row, because the row's rectangle encloses them and would
    // take their presses. A press on the name matches no control and so selects the row.
    const auto& hit = dialog.hits.rows[(size_t) row];
    auto& cue = dialog.triggers[(size_t) row];
    const bool gesture = cue.gNote >= 0;

    if (triggerRowHits (hit.mute.expanded (4.0f), p))
    {
        cue.enabled = ! cue.enabled;
        dialog.notify();
    }
    else if (triggerRowHits (hit.note, p))
    {
        if (rightButton)
        {
            // A right press switches learning for this row on or off directly; a left press offers
            // the same in the menu.
            dialog.setLearnRow (dialog.learnRow == row ? -1 : row);
            dialog.notify();
        }
        else
            showNoteMenu (row);
    }
    else if (triggerRowHits (hit.start, p))
    {
        // Nothing changes yet: applyStartText checks the text and notifies once the window is
        // confirmed.
        showEntryWindow ("Set Start Beat", "Enter the beat position for this trigger:", "beat",
                         juce::String (cue.beat, 2),
                         [this, row] (const juce::String& text) { applyStartText (row, text); });
    }
    else if (triggerRowHits (hit.end, p))
        showEndMenu (row);
    else if (triggerRowHits (hit.loopBack, p))
        showLoopBackMenu (row);
    else if (triggerRowHits (hit.pattern, p))
        showPatternMenu (row);
    else if (triggerRowHits (hit.after, p))
    {
        // Clamped first, so that a stored value out of range also joins the cycle: 0, 1, 2, then 0
        // again.
        cue.gAfter = (juce::jlimit (0, 2, cue.gAfter) + 1) % 3;
        dialog.notify();
    }
    else if (triggerRowHits (hit.does, p))
    {
        // Any gAdd other than 1 counts as playing, as in paintRow.
        if (cue.gAdd == 1 && gesture)
            cue.gAdd = 0;
        else
        {
            cue.gAdd = 1;

            // An any-key gesture that starts adding is bound to the single key gRoot; switching
            // back to playing does not restore any-key.
            if (gesture && cue.anyKey)
            {
                cue.anyKey = false;
                cue.note = cue.gRoot;
            }
        }

        dialog.notify();
    }
    else if (triggerRowHits (hit.release, p))
    {
        // Looks up the current time and takes the next step, with 600 wrapping to 0. A time that
        // is not in the table counts as index 2, so 100 ms goes on to 150.
        const auto* step = std::find (std::begin (triggerReleaseSteps), std::end (triggerReleaseSteps), cue.gRel);
        const int index = step != std::end (triggerReleaseSteps) ? (int) (step - std::begin (triggerReleaseSteps))
                          : cue.gRel != 0                        ? 2
                                                                 : 0;
        cue.gRel = triggerReleaseSteps[(index + 1) % 6];
        dialog.notify();
    }
    else if (triggerRowHits (hit.pitch, p))
    {
        cue.gestureTransposes = ! cue.gestureTransposes;
        dialog.notify();
    }
    else if (triggerRowHits (hit.velocity, p))
    {
        cue.gestureKeyVelocity = ! cue.gestureKeyVelocity;
        dialog.notify();
    }
    else if (triggerRowHits (hit.play, p))
    {
        cue.launch = (juce::jlimit (0, 2, cue.launch) + 1) % 3;
        dialog.notify();
    }
    else if (triggerRowHits (hit.sync, p))
    {
        if (rightButton)
            showSyncMenu (row);
        else
        {
            // Auto (8) wraps to Off (0).
            cue.sync = (juce::jlimit (0, 8, cue.sync) + 1) % 9;
            dialog.notify();
        }
    }
    else if (! hit.oct.isEmpty() && triggerRowHits (hit.oct.expanded (4.0f), p))
    {
        // The oct area is tested for emptiness before it is expanded: an empty rectangle grown by
        // 4 would become a live 8 by 8 area at the window's corner.
        cue.allOctaves = ! cue.allOctaves;
        dialog.notify();
    }
    else if (triggerRowHits (hit.remove.expanded (4.0f), p))
        deleteTrigger (row);
    else if (triggerRowHits (hit.row.expanded (3.0f), p))
    {
        // A second press on the selected row clears the selection.
        dialog.selectedRow = dialog.selectedRow == row ? -1 : row;
        dialog.notify();
    }
    else
        return false;

    return true;
}

//==============================================================================
void TriggerRows::addTrigger()
{
    auto& list = dialog.triggers;
    const int count = (int) list.size();

    // A full list is left as it is, without a notification.
    if (count >= MidiTriggerDialog::maxCues)
        return;

    TriggerCue cue;
    // Defaults follow from the position: the third cue (count 2) gets note 50, colour 2 and the
    // name "Trigger 3". Colours repeat after eight cues.
    cue.note = 48 + count;
    cue.colorIndex = count % 8;
    cue.name = "Trigger " + juce::String (count + 1);
    // 8 is the Auto entry of the sync tables.
    cue.sync = 8;

    if (dialog.getSelectionRange != nullptr)
    {
        const auto [start, end] = dialog.getSelectionRange();

        // Only a forward range that starts at 0 or later is taken over; otherwise the cue keeps
        // its default range.
        if (start >= 0.0 && start < end)
        {
            cue.beat = start;
            cue.endBeat = end;
            // loopDur is kept equal to endBeat minus beat while an end is set; the end and start
            // edits below do the same.
            cue.loopDur = end - start;
        }
    }

    list.push_back (cue);
    // The old count is the index of the cue just appended.
    dialog.selectedRow = count;
    dialog.updateSize();
    dialog.notify();
}

void TriggerRows::deleteTrigger (int row)
{
    if (! validRow (row))
        return;

    // The three remembered row numbers below still mean positions before this removal and must be
    // moved to match.
    dialog.triggers.erase (dialog.triggers.begin() + row);

    // The learning row goes through setLearnRow instead of being written directly. Deleting the
    // learning row ends learning; deleting one above it shifts it up.
    if (dialog.learnRow == row)
        dialog.setLearnRow (-1);
    else if (dialog.learnRow > row)
        dialog.setLearnRow (dialog.learnRow - 1);

    // Keeps an index on the same cue: with row 1 deleted, 3 becomes 2, 1 becomes -1 and 0 stays.
    // An index of -1 is below any valid row and stays too.
    const auto follow = [row] (int& index)
    {
        if (index == row)
            index = -1;
        else if (index > row)
            --index;
    };
    follow (dialog.selectedRow);
    follow (dialog.justLearnedRow);

    // The size follows the number of rows, so it is updated after the removal and before the
    // window notifies.
    dialog.updateSize();
    dialog.notify();
}

//==============================================================================
void TriggerRows::showMenu (juce::PopupMenu& menu, std::function<void (int)> onResult)
{
    // The menu opens at the mouse, as a target area of one pixel, since this method is not told
    // which cell asked for it.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    juce::Component::SafePointer<MidiTriggerDialog> safe (&dialog);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 }),
                        [safe, onResult] (int result)
                        {
                            // The menu can outlast the dialog, and onResult uses the dialog, so
                            // the check comes before the call. Result 0 means that the menu was
                            // dismissed, which is why no item uses the id 0.
                            if (safe != nullptr && result != 0)
                                onResult (result);
                        });
}

void TriggerRows::showEntryWindow (const juce::String& title, const juce::String& message, const juce::String& field,
                                   const juce::String& value, std::function<void (const juce::String&)> onOk)
{
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor (field, value);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    entryWindow = window;

    // The window is deleted once its callback has run; a closed trigger window takes nothing
    juce::Component::SafePointer<MidiTriggerDialog> safe (&dialog);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe, window, field, onOk] (int result)
                                 {
                                     // Only OK returns 1; Cancel and Escape return 0 and leave the
                                     // cue alone.
                                     if (safe != nullptr && result == 1)
                                         onOk (window->getTextEditorContents (field));
                                 }),
                             true);
}

void TriggerRows::showRenameWindow (int row)
{
    if (! validRow (row))
        return;

    // This reference serves only to fill the text field; the callback keeps the row number and
    // looks the cue up again.
    const auto& cue = dialog.triggers[(size_t) row];
    showEntryWindow ("Rename Trigger", "Enter a name for this trigger:", "name",
                     cue.name.isNotEmpty() ? cue.name : "Trigger " + juce::String (row + 1),
                     [this, row] (const juce::String& text) { applyRenameText (row, text); });
}

void TriggerRows::applyStartText (int row, const juce::String& text)
{
    if (! validRow (row))
        return;

    auto& cue = dialog.triggers[(size_t) row];
    // Text without a number reads as 0, which is a valid start when no end is set or the end lies
    // above 0.
    const double v = text.getDoubleValue();

    // A start at or after a set end would leave the cue an empty or reversed range: refused like END and LOOP BACK
    if (v < 0.0 || (cue.endBeat >= 0.0 && v >= cue.endBeat))
        return;

    cue.beat = v;

    // The end stays in place and the length follows: with the end at 16, moving the start from 4
    // to 8 changes loopDur from 12 to 8.
    if (cue.endBeat >= 0.0)
        cue.loopDur = cue.endBeat - v;

    dialog.notify();
}

void TriggerRows::applyEndText (int row, const juce::String& text)
{
    if (! validRow (row))
        return;

    auto& cue = dialog.triggers[(size_t) row];
    const double v = text.getDoubleValue();

    // Written as a negation so that a value that is not a number is refused along with one at or
    // before the start.
    if (! (v > cue.beat))
        return;

    cue.endBeat = v;
    cue.loopDur = v - cue.beat;
    dialog.notify();
}

void TriggerRows::applyLoopBackText (int row, const juce::String& text)
{
    if (! validRow (row))
        return;

    auto& cue = dialog.triggers[(size_t) row];
    const double v = text.getDoubleValue();

    if (! (v > cue.beat))
        return;

    // The position is stored as a beat on the same scale as the start, not as a distance from it.
    cue.loopBack = v;
    dialog.notify();
}

void TriggerRows::applyRenameText (int row, const juce::String& text)
{
    if (! validRow (row))
        return;

    const auto name = text.trim();

    // Blank text keeps the old name.
    if (name.isEmpty())
        return;

    dialog.triggers[(size_t) row].name = name;
    dialog.notify();
}

//==============================================================================
void TriggerRows::showNoteMenu (int row)
{
    if (! validRow (row))
        return;

    // show, build and handle are separate steps: the menu is filled from the cue as it is now, and
    // the result is applied to the cue as it is when the user has chosen.
    auto menu = buildNoteMenu (row);
    showMenu (menu, [this, row] (int result) { handleNoteMenuResult (row, result); });
}

juce::PopupMenu TriggerRows::buildNoteMenu (int row) const
{
    if (! validRow (row))
        return {};

    const auto& cue = dialog.triggers[(size_t) row];
    const bool learning = dialog.learnRow == row;
    juce::PopupMenu menu;
    // Item ids must agree with handleNoteMenuResult: 1 to 128 are notes, 200 is any key and 300 is
    // learning.
    menu.addItem (300, learning ? "Stop Learning" : "LEARN (play a key)", true, learning);
    menu.addSeparator();
    menu.addItem (200, "ALL KEYS (any note)", true, cue.anyKey);
    menu.addSeparator();

    const int offset = engine::middleCOctaveOffset();

    // Eleven groups of twelve cover notes 0 to 127; the last one starts at 120 and is cut off at
    // 127.
    for (int k = 0; k <= 10; ++k)
    {
        juce::PopupMenu octave;

        // The id is the note plus 1, because 0 stands for a dismissed menu.
        for (int n = 12 * k; n <= std::min (127, 12 * k + 11); ++n)
            octave.addItem (n + 1, noteName (n, true), true, ! cue.anyKey && cue.note == n);

        // The octave number uses the same offset as the note names inside: with an offset of -1,
        // notes 60 to 71 (k = 5) are listed under "Octave 4".
        menu.addSubMenu ("Octave " + juce::String (k + offset), octave);
    }

    return menu;
}

void TriggerRows::handleNoteMenuResult (int row, int result)
{
    if (! validRow (row) || result <= 0)
        return;

    auto& cue = dialog.triggers[(size_t) row];

    // Decided by the learning state at the time of the answer, which may have changed since the
    // item was labelled.
    if (result == 300)
        dialog.setLearnRow (dialog.learnRow == row ? -1 : row);
    else if (result == 200)
    {
        // Any key also turns allOctaves on. Choosing a single note later does not turn it off
        // again, so that note then answers in all octaves until OCT is pressed.
        cue.anyKey = true;
        cue.allOctaves = true;

        // Choosing a key by hand ends learning in whichever row it runs.
        if (dialog.learnRow >= 0)
            dialog.setLearnRow (-1);
    }
    else if (result >= 1 && result <= 128)
    {
        cue.anyKey = false;
        cue.note = result - 1;

        if (dialog.learnRow >= 0)
            dialog.setLearnRow (-1);
    }
    else
        return;

    dialog.notify();
}

void TriggerRows::showEndMenu (int row)
{
    if (! validRow (row))
        return;

    auto menu = buildEndMenu (row);
    showMenu (menu, [this, row] (int result) { handleEndMenuResult (row, result); });
}

juce::PopupMenu TriggerRows::buildEndMenu (int row) const
{
    if (! validRow (row))
        return {};

    const auto& cue = dialog.triggers[(size_t) row];
    const double bar = dialog.getBeatsPerBar();
    juce::PopupMenu menu;
    menu.addItem (100, "Loop End (global)", true, cue.endBeat < 0.0);
    menu.addSeparator();
    // The order of labels and bar counts must match the table in handleEndMenuResult, which finds
    // the count by item id.
    const char* const labels[] { "+1 Bar", "+2 Bars", "+4 Bars", "+8 Bars", "+16 Bars" };
    const int bars[] { 1, 2, 4, 8, 16 };

    for (int k = 0; k < 5; ++k)
    {
        // Counted from the cue's start: with start 4 and 4 beats to the bar, "+4 Bars" is beat 20.
        const double value = cue.beat + bar * bars[k];
        menu.addItem (k + 1, labels[k], true, cue.endBeat > 0.0 && triggerNear (cue.endBeat, value));
    }

    menu.addSeparator();
    menu.addItem (200, "Custom (beat)...");
    return menu;
}

void TriggerRows::handleEndMenuResult (int row, int result)
{
    if (! validRow (row))
        return;

    auto& cue = dialog.triggers[(size_t) row];

    if (result == 100)
    {
        // Both values are cleared together, so that no length is left behind without an end.
        cue.endBeat = -1.0;
        cue.loopDur = -1.0;
    }
    else if (result >= 1 && result <= 5)
    {
        const int bars[] { 1, 2, 4, 8, 16 };
        // Worked out again from the current start, so the end lies the chosen number of bars after
        // it even if the start has moved since the menu opened.
        const double value = cue.beat + dialog.getBeatsPerBar() * bars[result - 1];
        cue.endBeat = value;
        cue.loopDur = value - cue.beat;
    }
    else if (result == 200)
    {
        showEntryWindow ("Set End Beat", "Enter the end beat position:", "beat",
                         cue.endBeat > 0.0 ? juce::String (cue.endBeat, 2) : juce::String ("16"),
                         [this, row] (const juce::String& text) { applyEndText (row, text); });
        // No notification here; applyEndText sends one if the typed value is accepted.
        return;
    }
    else
        return;

    dialog.notify();
}

void TriggerRows::showLoopBackMenu (int row)
{
    if (! validRow (row))
        return;

    auto menu = buildLoopBackMenu (row);
    showMenu (menu, [this, row] (int result) { handleLoopBackMenuResult (row, result); });
}

juce::PopupMenu TriggerRows::buildLoopBackMenu (int row) const
{
    if (! validRow (row))
        return {};

    const auto& cue = dialog.triggers[(size_t) row];
    const double S = cue.beat, B = dialog.getBeatsPerBar(), u = dialog.getBeatUnit();
    // The end-relative items need an end even when the cue has none, so they count from the
    // estimate.
    const double E = effectiveEnd (cue);
    const bool set = cue.loopBack >= 0.0;
    juce::PopupMenu menu;
    menu.addItem (100, "Auto (start)", true, ! set);
    menu.addSeparator();

    // Items that would land at or before the start are disabled below. With start 0, end 4, a bar
    // of 4 and a beat of 1, these are 3, 0 and -4, so only "1 Beat from End" can be chosen.
    const double fromEnd[] { E - u, E - B, E - 2.0 * B };
    const char* const fromEndLabels[] { "1 Beat from End", "1 Bar from End", "2 Bars from End" };

    for (int k = 0; k < 3; ++k)
        menu.addItem (50 + k, fromEndLabels[k], S < fromEnd[k],
                      set && S < fromEnd[k] && triggerNear (cue.loopBack, fromEnd[k]));

    menu.addSeparator();
    // Bars are numbered from the cue's start as bar 1, so "Bar 3" is two bars later: with start 8
    // and 4 beats to the bar, beat 16.
    const char* const barLabels[] { "Bar 2", "Bar 3", "Bar 5", "Bar 9" };
    const double barSteps[] { 1.0, 2.0, 4.0, 8.0 };

    for (int k = 0; k < 4; ++k)
        menu.addItem (k + 1, barLabels[k], true, set && triggerNear (cue.loopBack, S + B * barSteps[k]));

    menu.addSeparator();
    menu.addItem (200, "Custom (beat)...");
    return menu;
}

void TriggerRows::handleLoopBackMenuResult (int row, int result)
{
    if (! validRow (row))
        return;

    auto& cue = dialog.triggers[(size_t) row];
    const double S = cue.beat, B = dialog.getBeatsPerBar(), u = dialog.getBeatUnit();

    if (result == 100)
        cue.loopBack = -1.0;
    else if (result >= 50 && result <= 52)
    {
        const double E = effectiveEnd (cue);
        // 50 goes back one beat; 51 and 52 go back one and two bars, with the id minus 50 as the
        // number of bars.
        const double value = result == 50 ? E - u : E - B * (double) (result - 50);

        // Checked again because the start or the end may have moved since the menu enabled the
        // item.
        if (! (S < value))
            return;

        cue.loopBack = value;
    }
    else if (result >= 1 && result <= 4)
    {
        const double barSteps[] { 1.0, 2.0, 4.0, 8.0 };
        cue.loopBack = S + B * barSteps[result - 1];
    }
    else if (result == 200)
    {
        // Offers the current point, or one bar after the start when none is set.
        showEntryWindow ("Set Loop Back Beat", "Enter the beat position to loop back to:", "beat",
                         juce::String (cue.loopBack >= 0.0 ? cue.loopBack : S + B, 2),
                         [this, row] (const juce::String& text) { applyLoopBackText (row, text); });
        return;
    }
    else
        return;

    dialog.notify();
}

void TriggerRows::showSyncMenu (int row)
{
    if (! validRow (row))
        return;

    auto menu = buildSyncMenu (row);
    showMenu (menu, [this, row] (int result) { handleSyncMenuResult (row, result); });
}

juce::PopupMenu TriggerRows::buildSyncMenu (int row) const
{
    if (! validRow (row))
        return {};

    const int sync = dialog.triggers[(size_t) row].sync;
    juce::PopupMenu menu;
    // Auto stands first in the menu, but its id is still 400 plus its sync value, like the others.
    menu.addItem (408, triggerSyncListTexts[8], true, sync == 8);
    menu.addSeparator();

    for (int k = 0; k < 8; ++k)
        menu.addItem (400 + k, triggerSyncListTexts[k], true, sync == k);

    return menu;
}

void TriggerRows::handleSyncMenuResult (int row, int result)
{
    // Ids 400 to 408 map straight onto sync 0 to 8, so this range test also keeps the stored value
    // valid.
    if (! validRow (row) || result < 400 || result > 408)
        return;

    dialog.triggers[(size_t) row].sync = result - 400;
    dialog.notify();
}

void TriggerRows::showPatternMenu (int row)
{
    if (! validRow (row))
        return;

    // Item ids are positions in this list. The callback keeps its own copy, so a choice finds the
    // pattern that was shown even if the window's list changes while the menu is open.
    const auto patterns =
        dialog.getPatternList != nullptr ? dialog.getPatternList() : std::vector<std::pair<int, juce::String>> {};
    auto menu = buildPatternMenu (row, patterns);
    showMenu (menu, [this, row, patterns] (int result) { handlePatternMenuResult (row, result, patterns); });
}

juce::PopupMenu TriggerRows::buildPatternMenu (int row, const std::vector<std::pair<int, juce::String>>& patterns) const
{
    if (! validRow (row))
        return {};

    const int pat = dialog.triggers[(size_t) row].pat;
    juce::PopupMenu menu;
    menu.addItem (600, "The open pattern (whatever the roll shows)", true, pat == 0);
    menu.addSeparator();

    // Ticked by pattern id, so a cue whose pattern is not in the list shows no tick.
    for (size_t j = 0; j < patterns.size(); ++j)
        menu.addItem (601 + (int) j, patterns[j].second, true, patterns[j].first == pat);

    return menu;
}

void TriggerRows::handlePatternMenuResult (int row, int result,
                                           const std::vector<std::pair<int, juce::String>>& patterns)
{
    if (! validRow (row))
        return;

    auto& cue = dialog.triggers[(size_t) row];

    // Going back to the open pattern keeps the cue's start, end and loop-back point.
    if (result == 600)
        cue.pat = 0;
    else if (result > 600 && result - 601 < (int) patterns.size())
    {
        // Result 603 is patterns[2]; the bound above refuses ids past the end of the list.
        const int id = patterns[(size_t) (result - 601)].first;

        // Start, end and loop-back point were set for the previous pattern, so a different one
        // starts at beat 0 with the rest unset. Choosing the same pattern again keeps them.
        if (id != cue.pat)
        {
            cue.pat = id;
            cue.beat = 0.0;
            cue.endBeat = -1.0;
            cue.loopDur = -1.0;
            cue.loopBack = -1.0;
        }
    }
    else
        return;

    dialog.notify();
}

} // namespace velmora::ui
