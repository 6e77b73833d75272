#pragma once

#include "model/arrangement/TriggerConfiguration.h"
#include "ui/playlist/PlaylistBackgroundCache.h"
#include "ui/playlist/PlaylistClipEditor.h"
#include "ui/playlist/PlaylistClipNotePainter.h"
#include "ui/playlist/PlaylistGestures.h"
#include "ui/playlist/PlaylistMenus.h"
#include "ui/playlist/PlaylistOverlayPainter.h"
#include "ui/playlist/PlaylistPatternList.h"
#include "ui/playlist/PlaylistRenameEditor.h"
#include "ui/playlist/PlaylistTimeline.h"
#include "ui/playlist/PlaylistTimelinePainter.h"
#include "ui/playlist/PlaylistViewState.h"
#include "ui/playlist/PlaylistViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PlaylistSource;

/**
    The docked playlist of patterns, tracks and clips above the roll: a ruler strip and the tracks, whose
    clips are stacked into rows, right of the patterns list.

    Its state lives in owned parts: the viewport (size, scroll, zoom and every beat/row <-> pixel
    conversion), the timeline (metre, host and song loops, snapping), the selection, what it shows of
    playback, the scroll bar's reveal, and what the gestures in progress show. Painting is done by owned
    painters, one per layer: the static layer (kept in a background image while nothing is dragged), the
    clips' note previews, the overlays of gestures and playback, and the frame (scroll bar, border,
    playhead). It reads the arrangement through a PlaylistSource and reaches the editor only through the
    function objects below, each of which may be empty.
*/
class PlaylistView
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    PlaylistView();
    ~PlaylistView() override;

    //==============================================================================
    /** What the view asks of the editor (assigned by the editor); each may be empty. */
    struct Callbacks
    {
        std::function<int()> getActiveTool; ///< 0..3; empty or out of range counts as 0
        std::function<juce::MouseCursor (int tool)> getToolCursor;
        std::function<bool (const juce::KeyPress&)> onKeyPressed; ///< keys the playlist does not use
        std::function<bool()> isEraseKeyHeld;
        /** Whether the held modifiers include the roll's "Highlight Select" modifier; empty: Ctrl. */
        std::function<bool (const juce::ModifierKeys&)> isSelectModifierHeld;
        std::function<bool (bool isKeyDown)> onKeyStateChanged;
        std::function<void (int patternId, double originBeat, double patternBeat)> onPlayPatternFrom;
        std::function<void (int patternId, double originBeat)> onClipDoubleClicked;
        std::function<void()> onChanged;
        std::function<int()> getOpenPatternId; ///< empty counts as -1
        std::function<void (double beat)> onSeek;
        std::function<void (int patternId)> onOpenPattern;
        std::function<void()> onStructureChanged;
        std::function<void (int height)> onResizeHeight;
        std::function<void (bool on, double start, double end)> onSetLoop;
        std::function<void (juce::Point<int> position)> onDockToggle;
        std::function<void (juce::Point<int> position)> onPinToggle;
        std::function<void (const juce::String& title, const juce::String& message)> onShowToast;

        /** Fills the cue configuration a trigger bake plays through; empty disables "Bake to notes". */
        TriggerConfigurationSource fillTriggerConfig;
    };
    Callbacks& getCallbacks() noexcept { return callbacks; }
    const Callbacks& getCallbacks() const noexcept { return callbacks; }

    //==============================================================================
    /** The arrangement shown; null shows none. The view never owns it. */
    void setSource (const PlaylistSource* newSource);
    const PlaylistSource* getSource() const noexcept { return parts.source; }

    /** The arrangement the gestures, menus and renames edit (the one the source reads); null edits nothing.
        The view never owns it.
    */
    void setArrangement (Arrangement* newArrangement);
    Arrangement* getArrangement() const noexcept { return parts.clipEditor.getArrangement(); }

    PlaylistClipEditor& getClipEditor() noexcept { return parts.clipEditor; }
    PlaylistPatternList& getPatternList() noexcept { return parts.patternList; }
    PlaylistRenameEditor& getRenameEditor() noexcept { return parts.renameEditor; }

    //==============================================================================
    // Edits
    void takeEditSnapshot() { parts.clipEditor.takeEditSnapshot(); }
    bool commitEditSnapshot() { return parts.clipEditor.commitEditSnapshot(); }

    /** Places a clip of the pattern (its display length, or 4 when it is gone) on the first track at the
        beat and row; it becomes the whole selection and the primary clip. Returns its id, or -1.
    */
    int addClipOfPattern (int patternId, double start, int row);

    /** Erases the clip under the point (leaving its ghost); false when there is none. */
    bool eraseClipAt (juce::Point<float> point);

    /** Closes an open rename, applying its text. */
    void endRename();
    void beginRename (int patternId);
    void beginClipRename (int clipId);

    /** Removes the pattern and its clips (an undo brings them back); false when it may not go. */
    bool deletePattern (int patternId);

    /** Bakes the trigger clip into notes as one undo step, selects the new clip and shows the toast;
        returns the new clip's id, or -1.
    */
    int bakeTriggerClip (int clipId);

    /** The pattern whose list row lies under the point (view coordinates), or -1. */
    int patternIdAt (juce::Point<float> point) const;

    //==============================================================================
    // Menus: the model of each, and its result handler (result 0, a dismissed menu, does nothing)
    PlaylistMenuModel buildNewPatternMenu() const;
    PlaylistMenuModel buildPatternMenu (int patternId) const;
    PlaylistMenuModel buildClipMenu (int clipId) const;

    void newPatternMenuResult (int result);
    void patternMenuResult (int patternId, int result);
    void clipMenuResult (int clipId, double pressBeat, int result);

    void showNewPatternMenu (juce::Point<int> position);
    void showPatternMenu (int patternId, juce::Point<int> position);
    void showClipMenu (int clipId, double pressBeat);

    const PlaylistViewport& getViewport() const noexcept { return parts.viewport; }
    const PlaylistTimeline& getTimeline() const noexcept { return parts.timeline; }
    const PlaylistSelection& getSelection() const noexcept { return parts.selection; }
    PlaylistSelection& getSelection() noexcept { return parts.selection; }
    const PlaylistPlayback& getPlayback() const noexcept { return parts.playback; }
    const PlaylistScrollbarState& getScrollbar() const noexcept { return parts.scrollbar; }
    PlaylistDragMode getDragMode() const noexcept { return parts.dragMode; }

    /** The clips the last paint drew, in paint order. */
    const std::vector<ClipHitRect>& getClipHitList() const noexcept { return parts.clipHitList; }

    /** What the gestures in progress show over the timeline. */
    PlaylistOverlayState& getOverlayState() noexcept { return parts.overlayState; }
    const PlaylistOverlayState& getOverlayState() const noexcept { return parts.overlayState; }

    /** The painters of the layers, with what they drew last. */
    struct Painters
    {
        PlaylistBackgroundCache backgroundCache;
        PlaylistClipNotePainter notePainter;
        PlaylistOverlayPainter overlayPainter;
        PlaylistChromePainter chromePainter;
    };
    const Painters& getPainters() const noexcept { return parts.painters; }

    //==============================================================================
    // Geometry
    double beatToX (double beat) const noexcept { return parts.viewport.beatToX (beat); }
    double xToBeat (double x) const noexcept { return parts.viewport.xToBeat (x); }

    /** The rows a track shows: its stacked rows plus the spare row (0 for a track that doesn't exist). */
    int countTrackRows (int trackIndex) const;

    /** The row of the first track under y (0 without a model or a track). */
    int rowAtY (double y) const;

    /** The row the stacking gives a clip in the first track that holds it; -1 when none does. */
    int rowOfClip (int clipId) const;

    int getMaxVerticalScroll() const;
    int getMaxListScroll() const;

    /** The unscaled height the view would like while the docked height is automatic (76 without a model). */
    int getPreferredHeight() const;

    /** True while the view lives in its own pop-out window instead of the editor. */
    bool isInPopOutWindow() const noexcept { return parts.poppedOut; }

    /** The view moves into its pop-out window or back: the patterns list shows the pin and dock buttons of it. */
    void setPoppedOut (bool isPoppedOut)
    {
        parts.poppedOut = isPoppedOut;
        parts.patternList.setPoppedOut (isPoppedOut);
        repaint();
    }

    double getSnapGrid (const juce::ModifierKeys& mods) const noexcept;
    double snapToGrid (double beat, const juce::ModifierKeys& mods) const noexcept;
    double snapBeat (double beat, const juce::ModifierKeys& mods) const noexcept;

    //==============================================================================
    // What the editor's refresh timer hands over
    void setTimeline (double barLength, double gridBeats, int firstBarNumber, bool hostLoopKnown, bool hostLooping,
                      double hostLoopStart, double hostLoopEnd);
    void setSongLoop (bool on, double start, double end);

    /** Written by the editor; it calls refreshPlayingClips when the flag changes. */
    void setPlaying (bool isPlaying) noexcept { parts.playback.setPlaying (isPlaying); }

    void setPlayheadBeat (double beat);
    void refreshPlayingClips();

    /** Scrolls so that the beat sits at anchorX (the middle of the timeline when the anchor is outside it). */
    void followPlayhead (double beat, double anchorX);

    /** True for 200 ms after a follow scroll. */
    bool wasAutoScrolledRecently() const noexcept;

    /** Forgets selection, scroll, gesture and playback after the processor's state was replaced. */
    void resetInteraction();

    //==============================================================================
    // Horizontal navigation
    /** The content end the horizontal scroll reaches: the song (at least 16 beats), and the playhead while playing. */
    double getContentEnd() const;

    void clampScroll (double margin);
    juce::Rectangle<float> getScrollbarThumb() const;
    bool isOverScrollbar (juce::Point<float> point) const;
    void scheduleScrollbarFade (int delayMs);
    void zoomToFit();
    void seekToMouse (const juce::MouseEvent& event);
    juce::Rectangle<float> getLoopClearButton (double rightEdge) const;
    void clearLoop();

    //==============================================================================
    // Keys, wheel and zoom
    /** The playlist's own key commands (Delete, Ctrl+C, V, D and A); true when the key was used. A paste lands
        under the pointer (view coordinates) when it is over the tracks, else at the playhead on the top row.
    */
    bool handleEditKey (const juce::KeyPress& key);
    bool handleEditKey (const juce::KeyPress& key, juce::Point<int> pointer);

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& event, float scale) override;

    //==============================================================================
    // Pointer
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void updateHoverCursor (juce::Point<float> point) { parts.gestures.updateHoverCursor (point); }
    bool isOverHeightHandle (juce::Point<float> point) const;

    //==============================================================================
    /** Paints the static layer (background, ruler, tracks, clips) width pixels across, rebuilding the clip
        hit list.
    */
    void paintTimeline (juce::Graphics& g, int width);

    /** The static layer from the background image (or straight while clips are dragged), then the
        overlays, the frame and the playhead; rebuilds the clip hit list.
    */
    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    friend class PlaylistGestures;

    void paintStaticLayer (juce::Graphics& g, const PlaylistViewport& view, int width,
                           const PlaylistPaintColours& colours, std::vector<ClipHitRect>* hits);
    PlaylistTimelinePainter::Inputs makeTimelineInputs (const PlaylistViewport& view);

    void layoutTrack (int trackIndex, PlaylistRowLayout& layout) const;
    void revealScrollbar();
    int openPatternId() const;
    void wirePatternList();
    juce::Colour colourOfClip (const PlaylistClipInfo& clip) const;
    void notifyChanged();
    void notifyStructureChanged();

    Callbacks callbacks;

    /** The view's owned state and parts, in the order they are made. */
    struct Parts
    {
        explicit Parts (PlaylistView& owner)
            : renameEditor (owner)
            , gestures (owner)
        {
        }

        const PlaylistSource* source = nullptr;
        PlaylistViewport viewport;
        PlaylistTimeline timeline;
        PlaylistSelection selection;
        PlaylistPlayback playback;
        PlaylistScrollbarState scrollbar;
        PlaylistDragMode dragMode = PlaylistDragMode::idle;
        std::vector<ClipHitRect> clipHitList;
        PlaylistOverlayState overlayState;
        Painters painters;
        bool poppedOut = false;

        PlaylistClipEditor clipEditor;
        std::unique_ptr<ArrangementPatternListSource> patternListSource;
        PlaylistPatternList patternList;
        PlaylistRenameEditor renameEditor;
        PlaylistGestures gestures;
    };
    Parts parts { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistView)
};

} // namespace velmora::ui
