/*
 * Turns presses, drags and keys into changes of a draft chord, which reaches the chord tool's list
 * only through saveCustomChord. Presses and the cursor are tested against customChordDialogBounds,
 * recorded by the last paint, so the hit areas follow what is on screen. Save and delete share one
 * pattern: copy the list, hand the changed list to the tool, write the file, and put the copy back
 * when the write fails.
 */
#include "ui/roll/stamp/RollCustomChordCard.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float chordCardDragStripHeight = 28.0f;
} // namespace

// The reason is worked out after the failed write by looking at the disk as it is now; the first
// match wins, so the order of the tests decides the wording.
juce::String describeCustomChordsWriteFailure (const juce::File& file)
{
    if (file == juce::File())
        return "the roll has no settings folder";

    if (file.isDirectory())
        return "a folder is in the way of " + file.getFileName();

    const auto folder = file.getParentDirectory();

    // Tested before write access, so that a folder that does not exist is reported as missing and
    // not as read-only.
    if (! folder.isDirectory())
        return "the settings folder is missing";

    if (! folder.hasWriteAccess() || (file.existsAsFile() && ! file.hasWriteAccess()))
        return "the settings folder is read-only";

    return file.getFileName() + " could not be written";
}

//==============================================================================
RollCustomChordCard::RollCustomChordCard (RollChordTool& tool, RollOpenPanels& openPanels, juce::Component& owner,
                                          RollCanvasServices& services)
    : chordTool (tool)
    , panels (openPanels)
    , fieldOwner (owner)
    , canvasServices (services)
{
}

RollCustomChordCard::~RollCustomChordCard() = default;

void RollCustomChordCard::openCustomChordDialog() { openWith ({}, { 0 }, true, -1); }

bool RollCustomChordCard::openCustomChordDialog (int customIndex)
{
    const auto& chords = chordTool.getCustomChords();

    if (customIndex < 0 || customIndex >= (int) chords.size())
        return false;

    const auto& chord = chords[(size_t) customIndex];
    auto intervals = chord.intervals;

    // A longer stored list is cut to its first entries; uncut, canSaveCustomChord would refuse the
    // chord until enough notes were taken out.
    if ((int) intervals.size() > maxCustomChordIntervals)
        intervals.resize ((size_t) maxCustomChordIntervals);

    openWith (chord.name, std::move (intervals), chord.allowInversions, customIndex);
    return true;
}

// Both ways of opening end here. Draft, offset, drag flag and message are set anew, so none of
// them carries over, even when the card is already open.
void RollCustomChordCard::openWith (juce::String name, std::vector<int> intervals, bool allowInversions, int editIndex)
{
    customChordDraftName = std::move (name);
    customChordDraftIntervals = std::move (intervals);
    customChordDraftAllowInversions = allowInversions;
    customChordEditIndex = editIndex;
    customChordDialogOffset = {};
    customChordDialogDragging = false;
    customChordDialogMessage.clear();
    customChordDialogOpen = true;
    panels.open (panelView);

    // The roll takes the keys while the card is up (Escape closes it, Enter saves)
    if (fieldOwner.isShowing() && fieldOwner.getWantsKeyboardFocus())
        fieldOwner.grabKeyboardFocus();

    fieldOwner.repaint();
}

void RollCustomChordCard::closeCustomChordDialog()
{
    customChordDialogOpen = false;
    customChordDialogDragging = false;
    customChordEditIndex = -1;
    customChordDialogMessage.clear();
    panels.close (panelView);
    fieldOwner.repaint();
}

//==============================================================================
void RollCustomChordCard::askForName()
{
    // The prompt may be answered after the card object is gone, so the callback holds a weak
    // reference instead of this.
    const juce::WeakReference<RollCustomChordCard> card (this);
    canvasServices.showConfirmDialog ("Chord Name", "A name for your custom chord.", "OK", customChordDraftName, "Name",
                                      [card] (const juce::String& entered)
                                      {
                                          auto* target = card.get();

                                          if (target == nullptr || ! target->isOpen())
                                              return;

                                          // Taken as typed: a name of spaces is a name
                                          target->customChordDraftName = entered;
                                          target->customChordDialogMessage.clear();
                                          target->fieldOwner.repaint();
                                      });
}

//==============================================================================
bool RollCustomChordCard::handleCustomChordDialogPress (juce::Point<float> p)
{
    if (! customChordDialogOpen)
        return false;

    if (! customChordDialogBounds.contains (p))
    {
        closeCustomChordDialog();
        return true;
    }

    if (p.y < customChordDialogBounds.getY() + chordCardDragStripHeight)
    {
        customChordDialogDragging = true;
        customChordDialogLastDrag = p;
        return true;
    }

    if (nameFieldRect().contains (p))
    {
        askForName();
        return true;
    }

    // Black keys are tested first because they overlap the white ones: 45 from the card's left
    // edge and 130 from its top, the point lies in both interval 1 (x 38 to 50) and interval 2 (x
    // 40 to 59), and the key drawn on top must win.
    for (int k = 0; k < (int) blackKeyIntervals.size(); ++k)
        if (blackKeyRect (k).contains (p))
        {
            toggleCustomChordInterval (blackKeyIntervals[(size_t) k]);
            return true;
        }

    for (int k = 0; k < (int) whiteKeyIntervals.size(); ++k)
        if (whiteKeyRect (k).contains (p))
        {
            toggleCustomChordInterval (whiteKeyIntervals[(size_t) k]);
            return true;
        }

    if (inversionBoxRect().contains (p))
    {
        customChordDraftAllowInversions = ! customChordDraftAllowInversions;
        fieldOwner.repaint();
        return true;
    }

    if (cancelRect().contains (p))
    {
        closeCustomChordDialog();
        return true;
    }

    if (saveRect().contains (p))
        saveCustomChord();

    return true;
}

bool RollCustomChordCard::dragCustomChordDialog (juce::Point<float> p)
{
    if (! customChordDialogOpen)
        return false;

    if (customChordDialogDragging)
    {
        // Adds the move since the previous event: a press at (400, 180) dragged to (410, 185) and
        // then (430, 185) adds (10, 5), then (20, 0). The next paint turns the offset into a
        // position.
        customChordDialogOffset += p - customChordDialogLastDrag;
        customChordDialogLastDrag = p;
        fieldOwner.repaint();
    }

    return true;
}

juce::MouseCursor::StandardCursorType RollCustomChordCard::cursorAt (juce::Point<float> p) const
{
    using C = juce::MouseCursor;

    if (! customChordDialogOpen || ! customChordDialogBounds.contains (p))
        return C::NormalCursor;

    if (customChordDialogDragging || p.y < customChordDialogBounds.getY() + chordCardDragStripHeight)
        return C::DraggingHandCursor;

    // Starts at 1 because a press on the root changes nothing; each interval from 1 to 24 has a
    // key.
    for (int interval = 1; interval <= 24; ++interval)
        if (keyRect (interval).contains (p))
            return C::PointingHandCursor;

    if (inversionBoxRect().contains (p) || cancelRect().contains (p)
        || (canSaveCustomChord() && saveRect().contains (p)))
        return C::PointingHandCursor;

    return C::NormalCursor;
}

bool RollCustomChordCard::keyPressed (const juce::KeyPress& key)
{
    if (! customChordDialogOpen)
        return false;

    // Comparing a KeyPress with a plain key code matches only when no modifier is held, so
    // Ctrl+Enter does not save, though it is still swallowed.
    if (key == juce::KeyPress::escapeKey)
        closeCustomChordDialog();
    else if (key == juce::KeyPress::returnKey)
        saveCustomChord();

    // The card is modal: no other key reaches the notes beneath it
    return true;
}

//==============================================================================
void RollCustomChordCard::toggleCustomChordInterval (int interval)
{
    if (interval == 0)
        return;

    auto& list = customChordDraftIntervals;

    // An interval in the list is taken out, any other is added, so toggling brings in no
    // duplicates. From { 0, 4, 7 }, toggling 3 gives { 0, 3, 4, 7 } after the sort, and toggling 4
    // then gives { 0, 3, 7 }. The limit applies to additions only, so a full list can still
    // shrink.
    if (const auto found = std::find (list.begin(), list.end(), interval); found != list.end())
    {
        list.erase (found);
        customChordDialogMessage.clear();
    }
    else if ((int) list.size() >= maxCustomChordIntervals)
    {
        customChordDialogMessage = "A chord holds at most " + juce::String (maxCustomChordIntervals) + " notes.";
    }
    else
    {
        list.push_back (interval);
        customChordDialogMessage.clear();
    }

    std::sort (list.begin(), list.end());
    fieldOwner.repaint();
}

// One test decides the button's look, its cursor and whether a press or Enter saves.
bool RollCustomChordCard::canSaveCustomChord() const
{
    return customChordDraftName.isNotEmpty() && customChordDraftIntervals.size() >= 2
           && (int) customChordDraftIntervals.size() <= maxCustomChordIntervals;
}

bool RollCustomChordCard::saveCustomChord()
{
    if (! customChordDialogOpen || ! canSaveCustomChord())
        return false;

    // Kept for the way back: the tool writes the list it holds, so the new list must be set before
    // the write and the old one restored if that fails.
    const auto before = chordTool.getCustomChords();
    auto chords = before;

    CustomChord chord;
    chord.name = customChordDraftName;
    chord.intervals = customChordDraftIntervals;
    chord.family = "Custom";
    chord.allowInversions = customChordDraftAllowInversions;

    int index = customChordEditIndex;

    // -1 marks a new chord, and an index past the end is appended in the same way. With three
    // chords stored, a new one gets index 3, while editing index 1 keeps 1 and leaves the others
    // in place.
    if (index < 0 || index >= (int) chords.size())
    {
        chords.push_back (std::move (chord));
        index = (int) chords.size() - 1;
    }
    else
    {
        chords[(size_t) index] = std::move (chord);
    }

    chordTool.setCustomChords (std::move (chords));

    // A chord that did not reach the file is not kept: the list stays as the file holds it, and the card stays
    // open with the chord as the user left it
    if (! chordTool.saveCustomChords())
    {
        chordTool.setCustomChords (before);
        customChordDialogMessage =
            "Couldn't save the chord: " + describeCustomChordsWriteFailure (chordTool.getCustomChordsFile());
        fieldOwner.repaint();
        return false;
    }

    // Reached only after the write succeeded. The chord's position in the custom list serves as
    // its index in the Custom family, and it starts in root position.
    chordTool.chordFamilyIndex = RollChordTool::customFamily;
    chordTool.chordTypeIndex = index;
    chordTool.chordInversion = 0;
    closeCustomChordDialog();
    return true;
}

// Follows the same set, write, restore order as saveCustomChord, but does not need the card to be
// open, so a failure goes to a toast.
bool RollCustomChordCard::deleteCustomChord (int customIndex)
{
    const auto before = chordTool.getCustomChords();

    if (customIndex < 0 || customIndex >= (int) before.size())
        return false;

    auto chords = before;
    chords.erase (chords.begin() + customIndex);
    chordTool.setCustomChords (std::move (chords));

    // The chord stays while the file still holds it
    if (! chordTool.saveCustomChords())
    {
        chordTool.setCustomChords (before);
        canvasServices.showToast ("Couldn't delete the chord",
                                  describeCustomChordsWriteFailure (chordTool.getCustomChordsFile()));
        fieldOwner.repaint();
        return false;
    }

    clampChordSelection();
    fieldOwner.repaint();
    return true;
}

// A delete can leave the chosen index past the end: index 2 in a list cut to two becomes 1. For an
// empty list the upper bound is max (-1, 0), so the index becomes 0, which the tool reads as the
// single note.
void RollCustomChordCard::clampChordSelection()
{
    if (chordTool.chordFamilyIndex == RollChordTool::customFamily)
    {
        const int size = (int) chordTool.getChordFamilyList (RollChordTool::customFamily).size();
        chordTool.chordTypeIndex =
            chordTool.chordTypeIndex < 0 ? 0 : std::min (chordTool.chordTypeIndex, std::max (size - 1, 0));
    }

    // Runs for any family, and after the index is settled, because the limit comes from the chord
    // type now chosen.
    chordTool.clampChordInversion();
}

//==============================================================================
juce::PopupMenu RollCustomChordCard::makeCustomChordMenu (int customIndex) const
{
    juce::PopupMenu menu;
    const auto& chords = chordTool.getCustomChords();

    if (customIndex < 0 || customIndex >= (int) chords.size())
        return menu;

    const auto& name = chords[(size_t) customIndex].name;
    menu.addItem (menuEdit, "Edit \"" + name + "\"");
    menu.addItem (menuDelete, "Delete \"" + name + "\"");
    return menu;
}

// The list may have changed while the menu was up, so the index is tested again. A result of 0, a
// dismissed menu, matches neither branch.
void RollCustomChordCard::applyCustomChordMenuResult (int customIndex, int result)
{
    if (customIndex < 0 || customIndex >= (int) chordTool.getCustomChords().size())
        return;

    if (result == menuEdit)
        openCustomChordDialog (customIndex);
    else if (result == menuDelete)
        deleteCustomChord (customIndex);
}

} // namespace velmora::ui
