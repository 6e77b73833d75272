#pragma once

#include "model/notes/types/GrooveSettings.h"
#include "model/notes/types/NoteData.h"
#include "model/tools/QuantizeEngine.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFollow;
class RollJoinTool;
class RollChopLauncher;
class RollChopRhythmSaver;
class RollFlipTools;
class RollPitchLfoBinding;
class RollRampLauncher;
class RollSimplify;
class RollSpanLfoBinding;
class RollStrumLauncher;
class RollTuneLauncher;
struct RollToolWindows;

/** What the tool launchers ask of the canvas beyond its services and its component. The canvas implements it. */
class RollToolLauncherCanvas
{
public:
    virtual ~RollToolLauncherCanvas() = default;

    /** The CC lane whose points travel with the notes ("Lock to notes" of the expression panel); -1 for none. */
    virtual int launcherLaneFollowingNotes() const = 0;

    /** Cancels the LFO windows' bindings the canvas holds, with the launchers' own tools. */
    virtual void launcherCancelLfoBindings() {}

    /** The LFO quick action's settings: the LFO window on the first selected note. */
    virtual void launcherOpenLfoOnSelection() {}

    /** The Expression quick action: opens the Expression tool. */
    virtual void launcherShowExpressionTool() {}

    /** Whether the Adjust Timing panel is open (it keeps notes in flux as a tool window does). */
    virtual bool launcherAdjustTimingOpen() const { return false; }

    /** The camera's Follow Note state (a join moves it onto the joined note); null without a camera. */
    virtual RollFollow* launcherFollow() noexcept { return nullptr; }
    /** The LFO quick action: the last applied pitch LFO on the selection; false when no LFO was applied yet. */
    virtual bool launcherQuickLfo() { return false; }
    /** Hides the Quick Start card before a tool window opens over it. */
    virtual void launcherHideQuickStart() {}
};

/**
    The roll's side of the note tool windows: it decides which notes a tool works on, keeps what it needs to take
    the tool back, opens the tool's window as a child of the roll, turns the window's callbacks into store writes
    and closes the window.

    Two ways of previewing: Unison and Arp write their result as fresh notes (the sources leave the store while the window is
    open), Quantize and Groove overwrite the notes by id. Every preview step is one store batch, so the audio
    thread sees one publish per step. A run adds at most one undo step, at its Apply (or Bake), and that step
    holds the notes as they were at launch; Cancel puts the kept notes back by id and adds none. A store switch
    and the roll's teardown cancel every open tool first.
*/
class RollToolLaunchers
{
public:
    /** Edits the context's document and selection; opens its windows in the slots of windows, as children of the
        canvas component. The references must outlive it.
    */
    RollToolLaunchers (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                       RollToolLauncherCanvas& canvasSide);
    ~RollToolLaunchers();

    /** With the Expression tool open and visible: shows "<name> waits while Expression is open" and says yes. */
    bool blockedByExpressionTool (const juce::String& toolName);

    /** With any note tool open (the Expression tool, the LFO, Ramp, Arp, Unison, Chop, Groove, Quantize, Strum,
        Rhythm, Tune and both Simplify windows, or the Adjust Timing panel, first open in that order): shows "Apply
        or Cancel first." with "<name> waits while <open tool> is open" and says yes; the caller then does nothing.
    */
    bool blockedByOpenTool (const juce::String& toolName);

    /** The display name of the first open note tool in blockedByOpenTool's order; empty when none is open. */
    juce::String firstOpenToolName() const;

    /** True while the roll's extension tool panel runs its tool's script: its result is still on the way. */
    bool isExtensionRunInProgress() const noexcept;

    /** Hides the roll's Quick Start card: a tool whose guard passed opens its window over it. */
    void hideQuickStart() { canvasSide.launcherHideQuickStart(); }

    /** Runs action on a later turn of the message loop, after the callback that posts it has returned (a tool
        window's close-down posted from its own button or closing callback); it is skipped when target has been
        deleted by then. Calls run in the order they were posted. Without a message loop it runs at once.
    */
    static void postAfterCallback (juce::Component& target, std::function<void()> action);

    /** Ramp on the selected notes, and the last applied ramp at once (RollRampLauncher). */
    void showRampDialog();
    void quickRamp();
    RollRampLauncher& getRampLauncher() noexcept { return *rampLauncher; }

    /** Unison on the primary selected note (else the lowest selected id); an open window only comes to the front. */
    void showUnisonDialog();
    void showArpDialog();

    /** The Chop window on the selection (a segment of one note between pitch points a and b, or -1 and -1), and
        the last applied chop baked on the selection at once (RollChopLauncher).
    */
    void showChopDialog (int firstPoint, int lastPoint);
    void quickChop();
    RollChopLauncher& getChopLauncher() noexcept { return *chopLauncher; }

    /** The open Unison window's voices, written in place of the last preview's. */
    void previewUnison (std::vector<NoteData> voices);
    void showQuantizeDialog();
    void showGrooveDialog();

    /** Write the kept notes of the Quantize or the Groove window back over the live notes of their ids (a note
        deleted meanwhile stays deleted), in one publish.
    */
    void restoreQuantizeSourceNotes();
    void restoreGrooveSourceNotes();

    /** The last applied Quantize settings on the selection, one undo step; before any Apply, opens the window. */
    void quickQuantize();

    /** Detuned voices of every selected note with the last applied Unison settings (3 voices, 0.2 semitones
        before any): one undo step, one publish; the voices end selected.
    */
    void quickUnison();

    /** The Strum tool's part; the roll's Strum window and quick strum forward to it. */
    RollStrumLauncher& getStrumLauncher() noexcept { return *strumLauncher; }
    void showStrumDialog();
    void quickStrum();

    //==============================================================================
    // Join (RollJoinTool.cpp)
    /** The Join tool: the quick join, the points' join and the Join Settings window. */
    RollJoinTool& getJoinTool() noexcept { return *joinTool; }
    int joinNotes (const std::vector<NoteData>& notes, std::uint32_t seed);
    void quickJoin();
    void showJoinSettingsDialog();
    void closeJoinSettings (bool apply);

    /** While a tool window shows, the undo and redo keys step its settings history instead of the store's (Ramp,
        LFO, Join Settings, then Chop, Quantize, Groove, Unison, Arp and Strum); with the Tune, a Simplify window or
        the Adjust Timing panel open they only say that undo waits. True when the key was taken.
    */
    bool routeUndoToOpenTool (bool redo);

    /** Cancels every open tool of this part and the LFO window's bindings: previews taken back, kept notes written
        back, windows closed.
    */
    void cancelOpenTools();

    /** Escape: cancels the first open window of Strum, Chop, Unison, Arp, Quantize and Groove, in that order (its
        preview taken back, its kept notes written back); false when none of them is open.
    */
    bool cancelToolWindowOnEscape();

    /** The two Simplify windows: pitch curves, and expression curves or a CC lane by point count (RollSimplify). */
    RollSimplify& getSimplify() noexcept { return *simplify; }

    /** The Tune tool: the Tune Points window and the repeat of the last tuning (RollTuneLauncher). */
    RollTuneLauncher& getTuneLauncher() noexcept { return *tuneLauncher; }

    /** Flip and Time-Stretch of the selection (no tool window). */
    RollFlipTools& getFlipTools() noexcept { return *flipTools; }

    //==============================================================================
    // The quick action bar (RollToolLaunchersQuickActions.cpp)
    /** The quick action bar's action n (0 Ramp .. 8 Expression) on the selection: an open window of the tool comes
        to the front (an open Quantize window is applied), else the tool runs or opens on the selection.
    */
    void runQuickAction (int action);

    /** The settings of quick action n on the selection; a toast asks for notes first when nothing is selected. */
    void openQuickActionSettings (int action);

    /** True when the quick actions have notes or points to work on. */
    bool hasQuickActionTargets() const noexcept;

    /** "Save as Chop Rhythm" of the note and selection menus. */
    RollChopRhythmSaver& getChopRhythmSaver() noexcept { return *chopRhythmSaver; }

    //==============================================================================
    // The tools' store work, also run by the windows' callbacks
    void previewQuantize (const QuantizeSettings& settings);
    void quantizeNotes (const std::vector<NoteData>& sources, const QuantizeSettings& settings);
    void previewGroove (const GrooveSettings& groove);
    void commitGroove (bool keepGrid);
    void setGrooveSelectionOnly (bool selectionOnly);

    /** The window's values on the roll's grid groove, switched on. */
    GrooveSettings grooveFromWindow() const;

    //==============================================================================
    // Tool state, read by the painters and the tests
    bool isGrooveWindowOpen() const noexcept { return grooveWindowOpen; }
    bool hasLastQuantize() const noexcept { return hasLastQuantizeSettings; }
    const QuantizeSettings& getLastQuantizeSettings() const noexcept { return lastQuantizeSettings; }
    const std::vector<int>& getArpPreviewIds() const noexcept { return arpPreviewIds; }
    const std::vector<int>& getUnisonPreviewIds() const noexcept { return unisonPreviewIds; }
    bool hasLastUnison() const noexcept { return hasLastUnisonSettings; }
    int getLastUnisonVoices() const noexcept { return lastUnisonVoices; }
    double getLastUnisonDetune() const noexcept { return lastUnisonDetune; }

    /** The open Quantize window's notes as they were before quantizing (the note layer marks them). */
    const std::vector<NoteData>& getQuantizeSourceNotes() const noexcept { return quantizeSourceNotes; }
    std::vector<NoteData>& getQuantizeSourceNotes() noexcept { return quantizeSourceNotes; }

    /** The sizes the windows are placed with: the roll's size, the window's base size and the UI scale. */
    static juce::Rectangle<int> placeBottomRight (int rollWidth, int rollHeight, int width, int height) noexcept;
    static juce::Rectangle<int> placeCentredRight (int rollWidth, int rollHeight, int width, int height) noexcept;
    static juce::Rectangle<int> placeCentredLow (int rollWidth, int rollHeight, int width, int height) noexcept;

private:
    /** A note taken out of the store while a fresh-notes tool runs, with the place it had in the store. */
    struct KeptNote
    {
        std::size_t index = 0;
        NoteData note;
    };

    void closeWindow (juce::Component* window);

    /** The quick actions' targets: the primary note joins an empty selection, and (withPointOwners) the notes of
        the selected points.
    */
    void completeQuickActionSelection (bool withPointOwners);

    /** Copies of the selected notes of the freshly synced working copy, in its order. */
    std::vector<NoteData> selectedWorkingNotes();
    void refresh();

    // Fresh-notes tools
    void writeFreshPreview (std::vector<int>& previewIds, std::vector<NoteData> result);
    /** The preview's notes become the selection, the first of them the primary note. */
    void selectPreview (const std::vector<int>& previewIds);
    void takeBackFreshPreview (std::vector<int>& previewIds, const std::vector<KeptNote>& kept);
    void commitFreshPreview (const std::vector<int>& previewIds, const std::vector<KeptNote>& kept);
    void applyArp();
    void cancelArp();
    void applyUnison();
    void cancelUnison();

    // Same-id tools
    void applyQuantize();
    void cancelQuantize();
    void cancelGroove();
    void overwriteGrooved (const GrooveSettings& groove);

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollToolLauncherCanvas& canvasSide;

    std::unique_ptr<RollRampLauncher> rampLauncher;
    // Chop: its own part
    std::unique_ptr<RollChopLauncher> chopLauncher;
    std::unique_ptr<RollFlipTools> flipTools;

    // Arp
    std::vector<KeptNote> arpSourceNotes;
    std::set<int> arpSourceIds;
    std::vector<int> arpPreviewIds;

    // Quantize (the note layer marks its kept notes)
    std::vector<NoteData> quantizeSourceNotes;
    QuantizeSettings lastQuantizeSettings;
    bool hasLastQuantizeSettings = false;

    // Groove: the notes it works on as they were at launch and straightened, the roll's grid groove at launch and
    // the launch's selection
    std::vector<NoteData> grooveSourceNotes;
    std::vector<NoteData> grooveStraightNotes;
    GrooveSettings grooveAtLaunch;
    std::set<int> grooveLaunchSelection;
    bool grooveSelectionOnly = false;
    bool grooveWindowOpen = false;

    // Unison: one source note, taken out of the store while the window is open, and its preview; then the last
    // applied settings (the quick variant reads them)
    std::vector<KeptNote> unisonSourceNote;
    int unisonSourceId = -1;
    std::vector<int> unisonPreviewIds;

    bool hasLastUnisonSettings = false;
    int lastUnisonVoices = 3;
    double lastUnisonDetune = 0.2;
    CurvePointList lastUnisonDepth;

    std::unique_ptr<RollStrumLauncher> strumLauncher;
    std::unique_ptr<RollJoinTool> joinTool;
    // Save as Chop Rhythm: its name and replace cards
    std::unique_ptr<RollChopRhythmSaver> chopRhythmSaver;
    std::unique_ptr<RollTuneLauncher> tuneLauncher;
    std::unique_ptr<RollSimplify> simplify;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollToolLaunchers)
    JUCE_DECLARE_NON_COPYABLE (RollToolLaunchers)
};

} // namespace velmora::ui
