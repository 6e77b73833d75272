#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tuning/Tuning.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <utility>
#include <vector>

namespace velmora::model
{
class NoteSequence;
}

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
struct RollToolWindows;
class TuneDialog;

/**
    The roll's side of the Tune tool: the "Tune Points" window on the selected notes (and the notes of the selected
    pitch points) or on the selected points alone, and the repeat of the last applied tuning without a window.

    The notes change only at Apply, as one undo step in one publish; Cancel changes nothing. An open window is
    replaced at once by a new launch. The last tuning is remembered by its name, so a tuning imported or deleted
    meanwhile never makes the repeat apply another one. Message thread only.
*/
class RollTuneLauncher
{
public:
    RollTuneLauncher (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent);
    ~RollTuneLauncher();

    /** The window on the selected notes and the notes of the selected points (12-note grid only). */
    void showTuneDialog();

    /** The window on the selected pitch points alone, one stand-in note per point. */
    void showTuneDialogForPoints();

    /** The last applied tuning on the selected notes and the notes of the selected points; a status message when
        that tuning is gone from the library.
    */
    void repeatLastTune();

    /** The Tune key: nothing without a selection; the repeat after an Apply with notes selected, else the window. */
    void runTuneCommand();

    /** Closes an open window without changing anything (Cancel, Escape, a store switch). */
    void cancelTune();

    /** The window's Apply: retunes what the run was opened on, as one undo step, and closes the window. */
    void applyTune();

    bool hasLastTune() const noexcept { return lastTuneValid; }
    const juce::String& getLastTuneName() const noexcept { return lastTuneName; }
    int getLastTuneRoot() const noexcept { return lastTuneRoot; }
    double getLastTuneReferenceHz() const noexcept { return lastTuneReferenceHz; }
    bool getLastTuneFixedRoot() const noexcept { return lastTuneFixedRoot; }

private:
    using PointPairs = std::vector<std::pair<int, int>>;

    /** The selected ids plus the notes of the selected points. */
    std::set<int> tuneTargetIds() const;
    void openWindow (std::vector<NoteData> windowNotes);
    void retunePoints (NoteSequence& store, const PointPairs& pairs, const TuningPreset& tuning, bool autoRoot,
                       int root, double refHz);
    void remember (const TuningPreset& tuning, int root, double refHz, bool fixedRoot);
    void closeTuneWindow();
    void refresh();

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;

    // The open run: whole notes (their ids), single points, and the note copies that find the points' roots
    bool pointsOnly = false;
    std::set<int> runNoteIds;
    PointPairs runPoints;
    std::vector<NoteData> runNotes;

    bool lastTuneValid = false;
    juce::String lastTuneName;
    int lastTuneRoot = 0;
    double lastTuneReferenceHz = 440.0;
    bool lastTuneFixedRoot = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollTuneLauncher)
    JUCE_DECLARE_NON_COPYABLE (RollTuneLauncher)
};

} // namespace velmora::ui
