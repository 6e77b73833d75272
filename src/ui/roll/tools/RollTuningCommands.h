#pragma once

#include "model/tuning/TuningNoteEdits.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/view/RollRowSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;
class RollGestureQueries;
class RollHeaderChrome;
class RollKeyScale;
class RollTuningPanels;
class RollTuningSnap;
class RollViewport;

/**
    The roll's tuning commands: Tuning Snap's timer and MTS-ESP poll, the stale-tuning warning, the key strip's
    row labels, the snaps that follow a note edit, the pitch grid's division change and conform, the scale snap
    of notes outside the key and the ratio links. The note work lives in RollTuningSnap and tuning/TuningNoteEdits;
    here each command takes its undo step, shows its message and refreshes the canvas.

    The snaps belong to the edit that calls them: they take no undo step and their changes publish once. RESET /
    RETUNE, the conform, the scale snap and each ratio edit is one undo step and one publish. Message thread only.
*/
class RollTuningCommands
{
public:
    /** Works on the context's document, selection, tools and services; edits the tuning snap, the key scale's
        pitch grid and the view's key width. Reads the roll's row table from the header chrome and tells the tuning
        panels of stale notes, each once its slot holds it (neither is made for this), and shows the conform offer
        over the surface in the confirm window's slot, in place of any window there. All must outlive it.
    */
    RollTuningCommands (const RollContext& context, RollTuningSnap& snap, RollKeyScale& scale, RollViewport& view,
                        const std::unique_ptr<RollHeaderChrome>& headerChrome,
                        const std::unique_ptr<RollTuningPanels>& tuningPanels, juce::Component& surface,
                        std::unique_ptr<ConfirmDialog>& confirmDialog);

    /** The roll timer's tick, and the MTS-ESP poll: a reloaded tuning rebuilds the row labels and warns. */
    void tickTuningSnap();
    void pollMtsEspTuning();

    /** Recounts the notes a tuning change left stale, tells the open panel and the status line, repaints. */
    void warnStaleTuning();

    /** Sizes the key strip for the row labels the loaded tuning gives (room for ratios while a root-dependent
        tuning snaps; the user's own width wins) and repaints them.
    */
    void rebuildRowLabels();

    /** Sets the key strip's width so that the row labels fit: 46 px, widened for the custom row names (a 10 px
        font) and, while a root-dependent tuning snaps, for ratio labels; "pianoKeyUserWidth" when 1 or more.
    */
    void updateKeyStripWidth();

    /** The key strip's width for the widest custom row name and ratio label (pixels, 0: none) and the user's
        own width (below 1: none).
    */
    static int keyStripWidth (float widestRowName, float ratioLabel, int userWidth) noexcept;

    /** Copies the roll's row table (each row's name and colour) into the processor, which saves it with the
        Scrivet, in place of what it held; nothing without a processor. Called after the row table changed.
    */
    void syncRowTableToProcessor();

    void snapNoteAndNeighboursToTuning (int noteId);
    void snapSelectionToTuning (const std::set<int>& ids);
    /** The pitch point of the note nearest t (within 1e-6), as a new point is placed. */
    void snapPitchPointAtT (int noteId, double t);
    /** The bend that sounds a key of the key strip at its tuned pitch (RollTuningSnap::keyboardTuningBend): at the
        live position while the processor plays, else where the stopped cursor stands.
    */
    int keyboardTuningBend (int midiNote);
    /** The selected pitch points and both end points of each selected segment. */
    void snapPointSelectionToTuning();
    /** One step of a pitch-point drag (nothing for a handle or time-only drag): the point selection while a group
        moves, else the dragged point alone.
    */
    void snapDraggedPitchPoints (RollGestureQueries gesture);
    /** After notes moved: the selected pitch points and segments when there are any, else the moved notes and
        their neighbours.
    */
    void snapMovedNotesToTuning (const std::set<int>& ids);

    /** Sets the pitch grid's division (2..128; others are ignored), offers to conform when it changed, repaints. */
    void setEdoDivisions (int divisions);
    /** Offers to conform the notes after the pitch grid changed, under a headline (empty: "Grid changed to ..."). */
    void changeEdoGrid (const juce::String& headline);
    /** Moves every note onto the nearest step of the pitch grid: one undo step. */
    void conformNotesToNewGrid();

    /** The notes outside the scale on root and scaleRow, among the selected ones while some are (usedSelection
        says which); their ids go to ids when it is given.
    */
    int countOutOfScaleNotes (int root, int scaleRow, bool& usedSelection, std::vector<int>* ids) const;
    /** Snaps the notes outside the highlighted scale into it, or deletes them: one undo step. */
    void snapOutOfScaleNotes (bool deleteNotes);

    /** The Tune from card's ratio edits, as one undo step (none when nothing changed). */
    void applyRatioEdits (const std::vector<jilink::Edit>& edits);
    /** Takes the ratio tuning off the notes, back onto the pitch grid or keeping their pitch: one undo step. */
    void conformNotesToGrid (const std::set<int>& ids, bool snapToGrid);

private:
    /** The roll's row table (custom names and colours by MIDI note), or null before the header chrome is made. */
    const std::map<int, RowSetting>* getRowSettings() const;

    /** Shows the conform offer over the surface in place of any confirm window; its Conform button calls
        onConform, and either answer closes it and repaints.
    */
    void offerConform (const juce::String& headline, const juce::String& message, std::function<void()> onConform);

    const RollContext& ctx;
    RollTuningSnap& tuningSnap;
    RollKeyScale& keyScale;
    RollViewport& viewport;
    const std::unique_ptr<RollHeaderChrome>& headerChrome;
    const std::unique_ptr<RollTuningPanels>& tuningPanels;
    juce::Component& surface;
    std::unique_ptr<ConfirmDialog>& confirmDialog;

    JUCE_DECLARE_NON_COPYABLE (RollTuningCommands)
};

} // namespace velmora::ui
