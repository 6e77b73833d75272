/*
 * Lays out the shortcut card, builds its reference rows from the current key map, and handles the
 * presses, drags and wheel turns made on it. The card has two pages, a searchable reference and an
 * editor with a tab for keys and one for modifiers; press picks the page and passes the layout
 * down to its handler. Open, page, capture, filter, status and scroll state live in RollKeys, so
 * they are shared with whatever else uses that object, while the scroll bar, category and tab
 * belong to the card. A press marks the whole gesture as taken until release.
 */
#include "ui/roll/panels/RollShortcutCard.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
void saveShortcutSettings() { getAppSettings().save(); }

juce::String quotedCommandName (const KeyMap& map, int command) { return "\"" + map.commandName (command) + "\""; }
} // namespace

//==============================================================================
ShortcutCardLayout layoutShortcutCard (float width, float height) noexcept
{
    ShortcutCardLayout l;
    // The card keeps 20 pixels free on each side until it reaches its largest size, and never goes
    // negative in a tiny window. A 1000 by 600 view gives w = 780, h = 560, x0 = 110 and y0 = 20.
    const float w = std::max (0.0f, std::min (780.0f, width - 40.0f));
    const float h = std::max (0.0f, std::min (720.0f, height - 40.0f));
    const float x0 = (width - w) * 0.5f, y0 = (height - h) * 0.5f;
    l.card = { x0, y0, w, h };
    l.contentX = x0 + 20.0f;
    l.contentWidth = w - 40.0f;

    // The reference: title, search box, category bar, column header, list, footer
    l.title = { l.contentX, y0 + 16.0f, l.contentWidth, 20.0f };
    l.searchBox = { l.contentX, l.title.getY() + 28.0f, l.contentWidth, 26.0f };
    const float categoryTop = l.searchBox.getBottom() + 8.0f;
    // Eight cells share the width left after seven gaps of 4 pixels: with 740 of content, (740 -
    // 28) / 8 = 89. pressReference works this width out again from the card, so both must change
    // together.
    const float cellWidth = (l.contentWidth - 28.0f) / 8.0f;

    for (int i = 0; i < 8; ++i)
        l.categoryCells[(size_t) i] = { l.contentX + (float) i * (cellWidth + 4.0f), categoryTop, cellWidth, 20.0f };

    l.categoryRow = { l.contentX, categoryTop, l.contentWidth, 20.0f };
    l.columnHeader = { l.contentX, categoryTop + 28.0f, l.contentWidth, 20.0f };
    l.listTop = l.columnHeader.getY() + 24.0f;
    l.listBottom = y0 + h - 70.0f;
    l.scrollBarX = x0 + w - 28.0f;
    l.footer = { l.contentX, y0 + h - 52.0f, l.contentWidth, 36.0f };
    // The footer buttons are chained from the right edge: Customize is placed from Close's left
    // side, so widening Close pushes Customize left rather than under it.
    l.closeButton = { x0 + w - 20.0f - 96.0f, l.footer.getY(), 96.0f, 36.0f };
    l.customizeButton = { l.closeButton.getX() - 10.0f - 190.0f, l.footer.getY(), 190.0f, 36.0f };

    // The editor: two tabs centred at the top, the list, the button row
    for (int i = 0; i < 2; ++i)
        l.editorTabs[(size_t) i] = { x0 + (w - 326.0f) * 0.5f + (float) i * 166.0f, y0 + 56.0f, 160.0f, 40.0f };

    l.editorListTop = y0 + 106.0f;
    l.buttonRowY = y0 + h - 50.0f;
    // Derived from the button row, so the key list ends 4 pixels above it. pressKeyRow uses this
    // same limit to turn away presses on rows scrolled out of view.
    l.editorListBottom = l.buttonRowY - 4.0f;
    l.doneButton = { x0 + w - 20.0f - 80.0f, l.buttonRowY, 80.0f, 36.0f };
    l.resetButton = { l.doneButton.getX() - 10.0f - 140.0f, l.buttonRowY, 140.0f, 36.0f };
    l.modifierRowsTop = l.editorListTop + 32.0f;
    return l;
}

// Gives the key boxes of a row whose top is at rowTop, which must already include the scroll. A
// wide box takes the room of both narrow ones, 44 + 6 + 44 = 94, so the columns stay aligned. In
// that case alternate stays an empty rectangle, and callers read that as no second box.
ShortcutCardLayout::KeyBoxes ShortcutCardLayout::keyBoxes (float rowTop, bool wide) const noexcept
{
    KeyBoxes boxes;
    boxes.wide = wide;
    const float top = rowTop + 7.0f;
    boxes.main = { contentX + 10.0f, top, wide ? 94.0f : 44.0f, 24.0f };

    if (! wide)
        boxes.alternate = { contentX + 10.0f + 44.0f + 6.0f, top, 44.0f, 24.0f };

    return boxes;
}

// The rows start at modifierRowsTop and take no scroll into account, unlike the key rows.
// pressModifierRow asks for rows 0 and 1, one per mode.
juce::Rectangle<float> ShortcutCardLayout::modifierButton (int row) const noexcept
{
    return { contentX + 10.0f, modifierRowsTop + (float) row * modifierRowHeight + 10.0f, 60.0f, 28.0f };
}

//==============================================================================
const char* RollShortcutCard::categoryLabel (int category) noexcept
{
    static const char* const labels[] = { "All",    "Tools",    "Drawing",  "Editing",
                                          "Select", "Navigate", "Express.", "Playback" };
    // The index is clamped, so -1 reads as "All" and anything past the end as "Playback".
    return labels[juce::jlimit (0, numCategories - 1, category)];
}

// Rows for bindable commands take their key text from the map, so a list built after a rebind
// shows the new key. Mouse gestures and fixed keys are written as literals and stay the same
// whatever the map holds. The category number is the index used by categoryLabel; no row uses 0,
// because that is the "All" filter.
std::vector<ShortcutRow> RollShortcutCard::buildShortcutRows (const KeyMap& map)
{
    std::vector<ShortcutRow> rows;
    // Matches the 99 rows added below, so the vector fills without growing; with more rows it
    // would still work, at the price of a reallocation.
    rows.reserve (99);

    const auto add = [&rows] (int category, const juce::String& key, const char* action) {
        rows.push_back ({ key, action, category });
    };
    const auto text = [&map] (int command) { return map.getShortcutText (command); };
    const auto key = [&map] (int command) { return map.getKeyText (command); };
    // Takes a mode number, not a modifier: it looks up which modifier that mode uses now and
    // returns its display name.
    const auto modifier = [&map] (int mode)
    { return KeyMap::getModifierDisplayName (map.getModifierMode (mode).modifier); };

    // Tools
    add (1, text (KeyMap::toolPencil), "Pencil (Draw) tool");
    add (1, key (KeyMap::toolPoint), "Point tool");
    add (1, text (KeyMap::toolSelect), "Select (Highlight) tool");
    add (1, key (KeyMap::toolCut), "Cut (Slice) tool");
    add (1, key (KeyMap::toolBrush), "Brush (Freehand) tool");
    add (1, key (KeyMap::toolStamp), "Stamp (Chord) tool");
    add (1, key (KeyMap::toolPerform), "Perform tool");
    add (1, key (KeyMap::cycleFollow), "Cycle follow mode (Off/Play/Cam)");
    add (1, text (KeyMap::toggleHelp), "Toggle this help overlay");
    add (1, key (KeyMap::toggleOscilloscope), "Visualizer");
    add (1, key (KeyMap::toggleReveal), "Toggle Reveal Mode (draw-along)");

    // Drawing
    add (2, "LClick", "Draw new note");
    add (2, "LClick+Drag", "Draw a note and drag its length");
    add (2, "DblClick note", "Delete the note");
    // Mode 1's modifier can be changed on the editor's second tab, so this text follows that
    // choice; the box-select row further down does the same with mode 0.
    add (2, modifier (1) + "+Click", "Place pitch points on note");
    add (2, "RClick+Drag", "Erase notes (or delete per pref)");
    add (2, "Hold " + key (KeyMap::holdErase) + "+Drag", "Erase notes (click: delete one)");
    add (2, "Drag note body", "Move the note in time and pitch");
    add (2, "Hold on segment", "Grab the pitch segment under the pointer");
    add (2, "Alt/MidBtn+Drag", "Bend the pitch curve");
    add (2, "Drag left edge", "Move the note's start");
    add (2, "Drag handle >", "Change the note's length");
    add (2, "Shift+Drag note", "Copy the note while dragging");
    add (2, "DblClick pt", "Delete the pitch point");
    add (2, "Drag point", "Move the pitch point");
    add (2, "Shift (drag pt)", "Keep the point's time or pitch");
    add (2, "Ctrl+Drag pt", "Move the point without snapping");
    add (2, "Alt+Drag pt", "Change the segment's curve");
    add (2, "Alt/MidBtn+Drag pt", "Bend the segment from the point");
    add (2, "Alt/MidBtn Click pt", "Cycle the point's curve shape");
    add (2, "Dbl Alt/MidBtn seg", "Straighten the segment");
    add (2, "RClick point", "Pitch point menu");
    add (2, "Brush: Drag", "Paint notes freehand");
    add (2, "Brush: +RClick", "Erase while brushing");
    add (2, "Perform: +RClick", "Erase while performing");
    add (2, "Stamp: Click", "Stamp the chord");
    add (2, "Stamp: Scroll", "Change the chord");
    add (2, "Stamp: Sh+Scroll", "Change the chord's inversion");
    add (2, "Cut: Drag", "Cut the notes along the line");
    add (2, "Cut: Ctrl+release", "Cut without snapping");
    add (2, "Cut: Shift+release", "Cut and keep both parts selected");
    add (2, "Perform: Drag", "Play and record notes by dragging");

    // Editing
    add (3, "Ctrl+Z", "Undo");
    add (3, "Ctrl+Shift+Z", "Redo");
    add (3, "Ctrl+Y", "Redo");
    add (3, "Ctrl+C", "Copy");
    add (3, "Ctrl+V", "Paste");
    add (3, text (KeyMap::duplicateAfter), "Duplicate at end (FL-style)");
    add (3, text (KeyMap::adjustTiming), "Adjust timing (exact ms / ticks / position)");
    add (3, text (KeyMap::duplicateBefore), "Duplicate before the selection");
    add (3, text (KeyMap::deselectAll), "Deselect all");
    add (3, text (KeyMap::quickQuantize), "Quantize (last settings)");
    add (3, text (KeyMap::quantizeDialog), "Quantize... (settings)");
    add (3, text (KeyMap::groove), "Groove...");
    add (3, "Ctrl+Q", "Simplify points (the Standalone: Ctrl+Shift+Q; its Ctrl+Q quits)");
    add (3, "Delete / Bksp", "Delete the selected notes or points");
    add (3, key (KeyMap::quickJoin), "Join / merge selected notes");
    // Both rows read the same command, so rebinding it changes the two together; only the suffix
    // tells the pitch-point use apart.
    add (3, key (KeyMap::quickJoin) + " (Point)", "Merge selected pitch points");
    add (3, key (KeyMap::quickLFO), "LFO (quick-apply or Ctrl+L editor)");
    add (3, key (KeyMap::quickRamp), "Quick-apply ramp (last settings)");
    add (3, "Ctrl+R", "Ramp... (settings)");
    add (3, "Shift+Up/Down", "Transpose a semitone (or scale step)");
    add (3, "Ctrl+Up/Down", "Transpose an octave");
    add (3, "Ctrl+Shift+Up/Dn", "Duplicate a semitone away (again: move on)");
    add (3, "Shift+Up/Dn (pt)", "Move the selected pitch points a semitone");
    add (3, "Ctrl+Up/Dn (pt)", "Move the selected pitch points an octave");
    add (3, text (KeyMap::alignNoteOn), "Align Note-On to first pitch pt");
    add (3, key (KeyMap::unison), "Detuned Unison");
    add (3, key (KeyMap::expressionTool), "Expression tool: shape Velocity / Pressure / Slide / Pan");

    // Select
    add (4, "LClick+Drag", "Box-select notes (Select tool)");
    add (4, modifier (0) + "+RClick+Drag", "Box-select pitch points (any tool, +Shift adds)");
    add (4, "LClick note", "Select the note");
    add (4, "Shift+Click", "Add or remove a note from the selection");
    add (4, "Shift+Click point", "Add or remove a pitch point from the selection");
    add (4, "Ctrl+A", "Select all");
    add (4, text (KeyMap::freeTransform), "Transform: Stretch / Warp the selection (notes or 2+ points)");
    // Also listed under Editing, so the "All" view shows this command twice and a rebind appears
    // in both places.
    add (4, text (KeyMap::deselectAll), "Deselect all (also Ctrl+Shift+A)");
    add (4, "Drag header bar", "Select the notes of a time range");
    add (4, "DblClick header", "Select the notes of the bar");
    add (4, "Drag selected", "Move the selection");
    add (4, "RClick note", "Note menu");
    add (4, "DblRClick+Drag", "Erase the selected notes only");

    // Navigate
    add (5, "Scroll", "Scroll up and down");
    add (5, "Shift+Scroll", "Scroll left and right");
    add (5, "Ctrl+Scroll", "Zoom in time");
    add (5, "Alt+Scroll", "Zoom the rows");
    add (5, "MidClick+Drag", "Pan the view");
    add (5, "Alt+RClick+Drag", "Scrub: hear the notes under the pointer");
    add (5, key (KeyMap::zoomToFit), "Zoom to fit (selection or all)");

    // Expression
    add (6, "Click a lane tab", "Show that expression lane");
    add (6, "LClick+Drag", "Draw expression values");
    add (6, "Alt+Drag", "Draw a straight line of values");
    add (6, "RClick+Drag", "Reset values to their default");
    add (6, key (KeyMap::performWheelAxis) + " (Perform)", "Cycle MPE scroll wheel axis");
    add (6, "Space (Stamp)", "Audition the stamp's chord");

    // Playback
    add (7, "Space", "Play / stop");
    add (7, "Esc", "MIDI Panic (stop all notes)");
    add (7, "Click header", "Move the playhead");
    add (7, "Loop flag drag", "Set loop end marker");

    return rows;
}

// Both tests must pass: the category first, then the search, matched without regard to case
// anywhere in the key or the action text. Searching "undo" under Editing finds the Ctrl+Z row, but
// under Tools it finds nothing.
bool RollShortcutCard::rowPassesFilter (const ShortcutRow& row, int category, const juce::String& search)
{
    if (category != 0 && category != row.category)
        return false;

    if (search.isEmpty())
        return true;

    const auto needle = search.toLowerCase();
    return row.key.toLowerCase().contains (needle) || juce::String (row.action).toLowerCase().contains (needle);
}

//==============================================================================
RollShortcutCard::RollShortcutCard (RollKeys& keysToUse) noexcept
    : keys (keysToUse)
{
}

bool RollShortcutCard::isOpen() const noexcept { return keys.helpOverlayOpen; }

// Needs both flags, so an edit flag on its own does not count as editing while the card is closed.
bool RollShortcutCard::isEditing() const noexcept { return keys.helpOverlayOpen && keys.shortcutEditMode; }

// Starts from a clean page: no capture waiting, no filter, no status and the list at its top. The
// chosen category and editor tab are left alone, so they are still selected at the next opening.
void RollShortcutCard::open (bool editorPage) noexcept
{
    keys.helpOverlayOpen = true;
    keys.shortcutEditMode = editorPage;
    keys.shortcutCapture = false;
    keys.shortcutCaptureAlt = false;
    keys.helpFilter.clear();
    keys.shortcutStatus.clear();
    keys.helpScroll = 0.0f;
    shortcutScrollBar.clear();
}

void RollShortcutCard::openEditorPage() noexcept { open (true); }

// Does not touch pressTaken: when a press closes the card, the drag and release that follow must
// still count as the card's own. The status text is left as it is, since open clears it.
void RollShortcutCard::close() noexcept
{
    keys.helpOverlayOpen = false;
    keys.shortcutEditMode = false;
    keys.shortcutCapture = false;
    keys.helpFilter.clear();
    keys.helpScroll = 0.0f;
    shortcutScrollBar.dragging = false;
    cardLayer.reset();
}

// Brings the modifier tab forward, where the clash can be resolved, and ends any key capture so
// that the next key is not taken as a binding. pressEditor calls it in place of leaving the
// editor.
void RollShortcutCard::showModifierConflicts() noexcept
{
    keys.shortcutStatus = "Fix conflicts first!";
    keys.shortcutCapture = false;
    shortcutEditorTab = 1;
    shortcutScrollBar.clear();
}

//==============================================================================
void RollShortcutCard::press (juce::Point<float> p, bool rightButton, float width, float height)
{
    if (! isOpen())
        return;

    // Worked out afresh from the size passed in, so width and height must be those the card was
    // painted with, or presses would land on the wrong controls.
    const auto layout = layoutShortcutCard (width, height);
    // Set before any handler runs, because the handler may close the card and the rest of the
    // gesture still has to be claimed.
    pressTaken = true;

    // The scroll bar first, on either page
    if (pressListScrollbar (shortcutScrollBar, keys.helpScroll, p))
        return;

    if (keys.shortcutEditMode)
    {
        pressEditor (layout, p, rightButton);
        return;
    }

    pressReference (layout, p);
}

// Tries the buttons, then the category bar, and last whether the press fell outside the card,
// which closes it. A press on an empty part of the card changes nothing but is still taken.
void RollShortcutCard::pressReference (const ShortcutCardLayout& layout, juce::Point<float> p)
{
    if (! closeButtonBounds.isEmpty() && closeButtonBounds.contains (p))
    {
        close();
        return;
    }

    if (! customizeButtonBounds.isEmpty() && customizeButtonBounds.contains (p))
    {
        // Switches page without closing; the scroll goes back to the top because the two pages
        // show different lists and the old offset would mean nothing in the new one.
        keys.shortcutEditMode = true;
        keys.shortcutCapture = false;
        keys.shortcutStatus.clear();
        keys.helpScroll = 0.0f;
        shortcutScrollBar.clear();
        return;
    }

    const auto& row = layout.categoryRow;

    if (p.y >= row.getY() && p.y <= row.getBottom() && p.x >= row.getX() && p.x <= row.getRight())
    {
        // The 68 is 40 of side margins plus 28 of gaps, which gives the layout's own cell width.
        // On a 780 card the step is 89 + 4 = 93, so a press 200 pixels into the bar gives floor
        // (2.15) = 2, "Drawing". A press in a gap counts for the cell on its left.
        const float cell = (layout.card.getWidth() - 68.0f) / 8.0f;
        shortcutCategory = juce::jlimit (0, 7, (int) std::floor ((p.x - row.getX()) / (cell + 4.0f)));
        keys.helpScroll = 0.0f;
        return;
    }

    if (! layout.card.contains (p))
        close();
}

// Works on the shared key map itself, not on a copy, so a change takes effect at once and there is
// no cancel. Done, Reset and the tabs are tested first, then a press outside the card, and only
// then the rows of the open tab.
void RollShortcutCard::pressEditor (const ShortcutCardLayout& layout, juce::Point<float> p, bool rightButton)
{
    auto& map = getKeyBindingMap();

    if (! shortcutDoneBounds.isEmpty() && shortcutDoneBounds.contains (p))
    {
        // The editor cannot be left by Done while two modes clash over a modifier; a press outside
        // the card meets the same check. Once clear, Done returns to the reference page and leaves
        // the card open.
        if (map.anyModeModifierClash())
        {
            showModifierConflicts();
            return;
        }

        keys.shortcutEditMode = false;
        keys.shortcutCapture = false;
        keys.shortcutStatus.clear();
        keys.helpScroll = 0.0f;
        saveShortcutSettings();
        return;
    }

    if (! resetDefaultsBounds.isEmpty() && resetDefaultsBounds.contains (p))
    {
        // Takes effect and is saved at once, without asking. The page and tab stay as they are, so
        // the restored bindings can be seen straight away.
        map.resetToDefaults();
        keys.shortcutCapture = false;
        keys.shortcutStatus = "Reset to defaults";
        saveShortcutSettings();
        return;
    }

    for (int i = 0; i < 2; ++i)
    {
        if (layout.editorTabs[(size_t) i].contains (p))
        {
            shortcutEditorTab = i;
            keys.shortcutCapture = false;
            keys.shortcutStatus.clear();
            keys.helpScroll = 0.0f;
            shortcutScrollBar.clear();
            return;
        }
    }

    if (! layout.card.contains (p))
    {
        // Nothing is saved on this way out, because right-button clears and modifier changes
        // without a clash have already been saved when they were made.
        if (map.anyModeModifierClash())
            showModifierConflicts();
        else
            close();

        return;
    }

    if (shortcutEditorTab == 1)
        pressModifierRow (layout, p);
    else
        pressKeyRow (layout, p, rightButton);
}

void RollShortcutCard::pressKeyRow (const ShortcutCardLayout& layout, juce::Point<float> p, bool rightButton)
{
    const auto& card = layout.card;

    // Rows slide under the tabs and the button row as the list scrolls, so a press outside the
    // visible band must stop here or it would act on a hidden row.
    if (p.y < layout.editorListTop || p.y >= layout.editorListBottom || p.x < layout.contentX
        || p.x > layout.contentX + layout.contentWidth)
        return;

    const auto& order = KeyMap::listingOrder();
    // Adds the scroll back to find the row: scrolled by exactly two row heights, a press at the
    // very top of the list gives row 2. The result can pass the last command when the list is
    // short, hence the check that follows.
    const int row =
        (int) std::floor ((p.y - layout.editorListTop + keys.helpScroll) / ShortcutCardLayout::keyRowHeight);

    if (row < 0 || row >= (int) order.size())
        return;

    auto& map = getKeyBindingMap();
    const int command = order[(size_t) row];
    const auto& binding = map.bindingFor (command);
    const float rowTop = layout.editorListTop + ShortcutCardLayout::keyRowHeight * (float) row - keys.helpScroll;
    // A key with modifiers needs the wide box and so has no alternate to hit. The row top is
    // rebuilt with the same scroll, which keeps these boxes in line with the row just found.
    const auto boxes = layout.keyBoxes (rowTop, binding.modifiers != 0 && binding.key != 0);
    const bool onAlternate = ! boxes.alternate.isEmpty() && boxes.alternate.contains (p);
    const bool onMain = boxes.main.contains (p);
    juce::ignoreUnused (card);

    // A right press clears the box it hits. On the main box of a command that has an alternate,
    // the alternate moves up instead: main B with alternate N becomes main N with no alternate.
    // The command is left unbound only when there is no alternate.
    if (rightButton && (onMain || onAlternate))
    {
        if (onAlternate)
        {
            map.clearAltKey (command);
            keys.shortcutStatus = "Cleared alt key for " + quotedCommandName (map, command);
        }
        else if (map.hasAltKey (command))
        {
            // Copied out first, because clearAltKey removes the value and binding may refer to the
            // map's own entry; assignKey still needs the old key afterwards.
            const int alternate = binding.altKey;
            map.clearAltKey (command);
            map.assignKey (command, alternate, 0);
            keys.shortcutStatus = "Moved alt key to primary for " + quotedCommandName (map, command);
        }
        else
        {
            map.unbind (command);
            keys.shortcutStatus = "Cleared " + quotedCommandName (map, command);
        }

        // Ends a capture begun by an earlier press, which would otherwise still be waiting for a
        // key after this edit.
        keys.shortcutCapture = false;
        saveShortcutSettings();
        return;
    }

    // Reached by a left press anywhere on the row, or a right press beside the boxes. Anything but
    // the alternate box captures for the main key.
    keys.beginShortcutCapture (command, onAlternate);
}

void RollShortcutCard::pressModifierRow (const ShortcutCardLayout& layout, juce::Point<float> p)
{
    auto& map = getKeyBindingMap();

    for (int mode = 0; mode < 2; ++mode)
    {
        if (! layout.modifierButton (mode).contains (p))
            continue;

        const int current = map.getModifierMode (mode).modifier;
        // Steps 0, 1, 2 and back to 0; an unexpected value also returns to 0.
        const int next = current == 0 ? 1 : current == 1 ? 2 : 0;
        // Set before the clash test, which looks at what the map now holds. A clashing choice
        // stays in the map, so the next press steps on from it, but it is not saved here and keeps
        // Done from leaving the editor.
        map.setModifier (mode, next);
        const auto& name = map.getModifierMode (mode).name;

        if (map.modeModifierClashes (mode))
        {
            keys.shortcutStatus = name + " conflicts with " + map.clashingModeName (mode);
        }
        else
        {
            keys.shortcutStatus = name + " set to " + KeyMap::getModifierDisplayName (next);
            saveShortcutSettings();
        }

        return;
    }
}

//==============================================================================
bool RollShortcutCard::drag (float y) noexcept
{
    // Moves the list when its bar is held. The result tells the caller whether the gesture began
    // on the card, which stays true even after the press has closed it.
    dragListScrollbar (shortcutScrollBar, keys.helpScroll, y);
    return pressTaken;
}

bool RollShortcutCard::release() noexcept
{
    // Read before the two calls below clear the state it depends on; otherwise the release would
    // look as if it belonged to the roll.
    const bool taken = pressTaken || shortcutScrollBar.dragging;
    releaseListScrollbar (shortcutScrollBar);
    pressTaken = false;
    return taken;
}

bool RollShortcutCard::hover (juce::Point<float> p) noexcept
{
    // Only the scroll bar reacts to hovering here, and a closed card leaves it untouched.
    return isOpen() && hoverListScrollbar (shortcutScrollBar, p);
}

bool RollShortcutCard::wheel (float deltaY) noexcept
{
    if (! isOpen())
        return false;

    // A positive delta moves towards the top: from a scroll of 100, a delta of 0.1 gives 60 and
    // 0.5 stops at 0. A non-finite delta is skipped so that it cannot spoil the stored offset.
    if (std::isfinite (deltaY))
        keys.helpScroll = juce::jlimit (0.0f, shortcutScrollBar.maxScroll, keys.helpScroll - deltaY * 400.0f);

    // Taken even when the list did not move, so a wheel turn at either end does not go on to the
    // roll underneath.
    return true;
}

} // namespace velmora::ui
