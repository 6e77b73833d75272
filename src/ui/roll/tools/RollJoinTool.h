#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/JoinEngine.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class JoinSettingsDialog;
class RollToolLauncherCanvas;
class RollToolLaunchers;
struct RollToolWindows;

/**
    The roll's Join: folds selected notes into one gliding note (or one per voice with Smart voices), merges
    selected pitch points, and runs the Join Settings window, whose live preview puts the joined notes in place of
    the selected ones while it is open.

    A join is one store batch (one publish) and, from the quick command or the window's Apply, one undo step
    holding the notes as they were; a join that changes nothing gives its step back. The preview takes no undo
    step: Apply takes the one step with the sources back in the store and keeps the previewed notes, Cancel puts
    the sources back. Every way of closing keeps the window's settings for the next quick join.
*/
class RollJoinTool
{
public:
    RollJoinTool (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                  RollToolLaunchers& launchers, RollToolLauncherCanvas& canvasHooks);
    ~RollJoinTool();

    /** Replaces the given notes (copies of stored notes) by their join with the roll's transition settings and
        that seed; the id of the new note, or -1 when nothing was joined (fewer than two notes, an empty span).
        Takes no undo step and leaves the selection alone.
    */
    int joinNotes (const std::vector<NoteData>& notes, std::uint32_t seed);

    /** Joins the selected notes with the remembered settings, Plain into one note or Smart one per voice; the
        joined notes become the selection. Nothing with one note or none, or while another tool window is open.
    */
    void quickJoin();

    /** The Point tool's join: selected points of one note become one point at their mean; points in several
        notes join those notes.
    */
    void joinSelectedPoints();

    /** The Point tool's right-press menu over two or more selected pitch points: its one item, "Join Points (key)"
        with the Join command's key, joins them while the roll still exists.
    */
    static juce::PopupMenu buildJoinPointsMenu (const juce::String& joinKey);
    void showJoinPointsMenu (juce::Point<float> position);
    void joinPointsMenuChosen (int result);

    /** The Join command as the key and the quick action run it: the points' join with the Point tool and more
        than one selected point, else quickJoin with more than one selected note, else a toast asking for notes.
    */
    void runJoinCommand (bool pointTool);

    /** Opens the Join Settings window (closing an open one with its preview first), previewing the join of the
        selected notes when more than one is selected.
    */
    void showJoinSettingsDialog();

    /** Puts the sources back and joins them again with the window's settings (one publish). */
    void updateJoinPreview();

    /** Ends the window's run: the settings stay with the roll; apply keeps the joined notes as one undo step. */
    void closeJoinSettings (bool apply);

    /** While the preview runs: the previewed notes leave the store and the source notes come back at their places,
        selected (one publish).
    */
    void restoreJoinSourceNotes();

    /** With the window showing, one step of its settings history (always consumed); false when it is closed. */
    bool routeUndoToWindow (bool redo);

    bool isWindowShowing() const noexcept;
    bool isPreviewActive() const noexcept { return joinPreviewActive; }
    const std::set<int>& getPreviewIds() const noexcept { return joinPreviewIds; }
    const std::vector<NoteData>& getSourceNotes() const noexcept { return joinSourceNotes; }

    model::JoinSettings& getSettings() noexcept { return settings; }
    const model::JoinSettings& getSettings() const noexcept { return settings; }

private:
    /** The window's settings into the roll's (the length is written in place). */
    void copyBackFromWindow();

    /** The join of the selection inside the caller's batch; the joined ids in voice order. */
    std::vector<int> writeJoinOfSelection (bool& anyJoined, bool& baked);

    /** Writes one joined note in place of its sources (its pitch LFOs laid anew onto its curve when refitLfos);
        its id or -1.
    */
    int storeJoinedNote (const std::vector<int>& sourceIds, NoteData joined, bool refitLfos = true);

    /** The points' join of note e's end point j with note f's first point: one undo step. */
    void connectNotesAtPoints (const NoteData& e, const NoteData& f, int j);

    void selectIds (const std::vector<int>& ids);
    void closeWindowNow();
    void refresh();

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollToolLaunchers& launcherFrame;
    RollToolLauncherCanvas& canvasSide;

    model::JoinSettings settings;
    std::vector<NoteData> joinSourceNotes; ///< the selected notes at launch, in working-copy order
    std::vector<std::size_t> sourceIndices; ///< their places in the store at launch
    std::set<int> joinPreviewIds; ///< the notes the last preview made
    bool joinPreviewActive = false; ///< a preview run (more than one source note)
    bool joinPreviewRunning = false; ///< set while a preview joins: no undo step, no toast
    bool previewBaked = false; ///< the last preview wrote expression layers into the lanes

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollJoinTool)
    JUCE_DECLARE_NON_COPYABLE (RollJoinTool)
};

} // namespace velmora::ui
