#pragma once

#include "model/notes/types/CustomChords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <array>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasServices;
class RollChordTool;
class RollOpenPanels;

/**
    The Create / Edit Custom Chord card: the modal card over the roll where the user names one of their own chords,
    picks its intervals on a two-octave keyboard and ticks whether it takes inversions. Save writes the chord into
    the chord tool's custom chords (a new one is appended, an edited one replaced in place), writes
    "custom_chords.json" and chooses it in the Custom family; a write that fails is said in the card, which stays
    open with everything as the user left it, and the chord list stays as it was on disk.

    The card is drawn whole on each paint at a fixed pixel size (340 x 360), which records its rectangle; while it
    is open it takes every press, drag and key of the roll. Its name field shows the pending name; a press on it
    opens the roll's prompt for the name. Also here: deleting a custom chord and the result of a custom chord
    chip's menu ("Edit", "Delete"). Message thread only.
*/
class RollCustomChordCard
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    static constexpr float cardWidth = 340.0f, cardHeight = 360.0f;
    /** The intervals of the keyboard's fifteen white and ten black keys, left to right. */
    static constexpr std::array<int, 15> whiteKeyIntervals { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24 };
    static constexpr std::array<int, 10> blackKeyIntervals { 1, 3, 6, 8, 10, 13, 15, 18, 20, 22 };
    /** The menu ids of a custom chord chip's menu. */
    static constexpr int menuEdit = 1, menuDelete = 2;

    /** owner is the roll: it paints the card and is repainted; services show the prompt that names the chord and
        the toast of a delete that could not be written. */
    RollCustomChordCard (RollChordTool& chordTool, RollOpenPanels& openPanels, juce::Component& owner,
                         RollCanvasServices& services);
    ~RollCustomChordCard();

    bool isOpen() const noexcept { return customChordDialogOpen; }

    /** Opens the card for a new chord: no name, the root alone, inversions allowed. */
    void openCustomChordDialog();
    /** Opens the card on custom chord customIndex (its name, intervals and inversion box); false, and nothing
        opens, when there is no such chord. */
    bool openCustomChordDialog (int customIndex);
    /** Closes the card without saving. */
    void closeCustomChordDialog();

    /** Paints the card over roll (a veil over all of it first), placed in the middle moved by the card's offset
        and kept inside panelArea's right and top; records its rectangle. */
    void drawCustomChordCard (juce::Graphics& g, juce::Rectangle<int> roll, juce::Rectangle<int> panelArea,
                              juce::Colour accent);

    /** A press of the roll while the card is open, in the card's order (outside closes it, the top strip drags
        it, then the name field, the keys, the inversion box, Cancel and Save); true while the card takes presses. */
    bool handleCustomChordDialogPress (juce::Point<float> p);
    /** A drag while the card is open: a drag begun on its top strip moves it; true while the card is open. */
    bool dragCustomChordDialog (juce::Point<float> p);
    void release() noexcept { customChordDialogDragging = false; }
    /** The cursor over p while the card is open: the dragging hand on its top strip, a pointing hand on its keys,
        box and enabled buttons. */
    juce::MouseCursor::StandardCursorType cursorAt (juce::Point<float> p) const;
    /** A key of the roll while the card is open (Escape closes it, Enter saves); every key is the card's then. */
    bool keyPressed (const juce::KeyPress& key);

    /** Adds the interval to the pending list or takes it out (the root stays), then sorts the list; a list of
        maxCustomChordIntervals takes no more. */
    void toggleCustomChordInterval (int interval);
    /** Save is enabled: a name (blank counts) and at least two intervals. */
    bool canSaveCustomChord() const;
    /** Saves the pending chord as Save does; false (and the card stays open saying why) when it is not enabled
        or the file could not be written. */
    bool saveCustomChord();

    /** Removes custom chord customIndex, writes the file and keeps the chosen chord in the shortened Custom
        family; false when there is no such chord, or when the file could not be written (the chord then stays,
        and a toast says so). */
    bool deleteCustomChord (int customIndex);

    /** The menu of custom chord customIndex's chip: "Edit" and "Delete" with its name in quotes (empty when there
        is no such chord). */
    juce::PopupMenu makeCustomChordMenu (int customIndex) const;
    /** What the chosen menu item does to the chord the menu was opened on (nothing when it is gone). */
    void applyCustomChordMenuResult (int customIndex, int result);

    /** The rectangle of the key of that interval on the last painted card (empty for an interval without one). */
    juce::Rectangle<float> keyRect (int interval) const noexcept;
    /** The rectangles of the card's controls on the last paint. */
    juce::Rectangle<float> nameFieldRect() const noexcept;
    juce::Rectangle<float> inversionBoxRect() const noexcept;
    juce::Rectangle<float> cancelRect() const noexcept;
    juce::Rectangle<float> saveRect() const noexcept;

    /** The theme's accent lightened as the card draws its lit keys. */
    static juce::Colour lightenedAccent (juce::Colour accent) noexcept;

    // The card's state (message thread; none of it is saved)
    bool customChordDialogOpen = false;
    juce::String customChordDraftName;
    std::vector<int> customChordDraftIntervals { 0 };
    bool customChordDraftAllowInversions = true;
    int customChordEditIndex = -1; ///< the custom chord being edited, -1 for a new one
    juce::Point<float> customChordDialogOffset; ///< the card's move from the middle, reset at every opening
    juce::Rectangle<float> customChordDialogBounds; ///< recorded at every paint
    bool customChordDialogDragging = false;
    juce::Point<float> customChordDialogLastDrag;
    juce::String customChordDialogMessage; ///< what went wrong with the last save or toggle, shown in the card

private:
    void openWith (juce::String name, std::vector<int> intervals, bool allowInversions, int editIndex);
    /** The roll's prompt for the chord's name, holding the pending one; OK takes the text as entered. */
    void askForName();
    /** Keeps the chosen chord inside the family's list, and the inversion inside the chord. */
    void clampChordSelection();
    juce::Rectangle<float> at (float x, float y, float w, float h) const noexcept;
    juce::Rectangle<float> whiteKeyRect (int k) const noexcept;
    juce::Rectangle<float> blackKeyRect (int k) const noexcept;
    void paintKeyboard (juce::Graphics& g, juce::Colour light) const;
    void paintButtons (juce::Graphics& g, juce::Colour light) const;

    RollChordTool& chordTool;
    RollOpenPanels& panels;
    RollPanelView<RollCustomChordCard> panelView { "Custom Chord" };
    juce::Component& fieldOwner;
    RollCanvasServices& canvasServices;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollCustomChordCard)
    JUCE_DECLARE_NON_COPYABLE (RollCustomChordCard)
};

/** Why custom chords could not be written to file, in a few words ("the settings folder is read-only"). */
juce::String describeCustomChordsWriteFailure (const juce::File& file);

} // namespace velmora::ui
