/*
 * Turns keys, the wheel and pinch gestures into playlist edits and viewport changes. Keys are
 * offered to the clip editor first; what it does not take goes on to the callbacks, whose answer
 * tells JUCE whether the key was used. Wheel and pinch change only the viewport, then clamp and
 * repaint. The edits work on the selection that the mouse and menu code also share.
 */
#include "ui/playlist/PlaylistView.h"

#include "ui/playlist/PlaylistSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PlaylistView::handleEditKey (const juce::KeyPress& key) { return handleEditKey (key, getMouseXYRelative()); }

// The pointer is passed in because paste takes its place from it; the other overload supplies the
// current mouse position. False means the key was not consumed, so keyPressed may forward it.
bool PlaylistView::handleEditKey (const juce::KeyPress& key, juce::Point<int> pointer)
{
    const auto mods = key.getModifiers();

    // Ctrl together with Alt also lands in this branch and is turned down below, so AltGr
    // characters do not trigger a shortcut.
    if (! mods.isCtrlDown() || mods.isAltDown())
    {
        const bool deleteKey =
            key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey;

        if (! deleteKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return false;

        // Taken also when nothing is selected, so that Delete never reaches the roll's notes behind the playlist
        if (parts.clipEditor.deleteSelectedClips (parts.selection, parts.clipHitList, parts.source,
                                                  [this] (const PlaylistClipInfo& clip)
                                                  { return colourOfClip (clip); }))
            notifyChanged();

        repaint();
        return true;
    }

    // With Ctrl held the typed character is a control character on some systems (X11 gives 3 for Ctrl+C): the key
    // code names the key
    const int code = key.getKeyCode();
    const auto typed = code >= 1 && code <= 127 ? (juce::juce_wchar) code : key.getTextCharacter();

    // Key codes for letters are upper case, so 67 ('C') is folded to 'c' and one case label serves
    // both forms.
    switch (juce::CharacterFunctions::toLowerCase (typed))
    {
        case 'a':
        {
            if (parts.source == nullptr)
                return false;

            std::set<int> ids;

            for (int t = 0; t < parts.source->getNumTracks(); ++t)
                for (int i = 0; i < parts.source->getNumClips (t); ++i)
                    ids.insert (parts.source->getClip (t, i).id);

            parts.selection.selectAll (std::move (ids));
            repaint();
            return true;
        }

        case 'c':
            if (parts.selection.isEmpty())
                return false;

            parts.clipEditor.copySelectedClips (parts.selection);
            return true;

        case 'v':
        {
            if (ClipClipboard::shared().isEmpty())
                return false;

            const bool inside = getLocalBounds().contains (pointer);
            // The row depends only on y, so over the patterns list a paste still lands on the
            // pointed row while its beat comes from the playhead. Over the ruler or outside the
            // view the row is 0.
            const int row = inside && pointer.y >= PlaylistViewport::rulerHeight ? rowAtY (pointer.y) : 0;
            const bool overTimeline =
                inside && pointer.x >= parts.viewport.getListWidth() && pointer.y >= PlaylistViewport::rulerHeight;
            const double beat =
                overTimeline ? snapToGrid (xToBeat (pointer.x), mods) : parts.playback.getPlayheadBeat();

            parts.clipEditor.pasteClips (std::max (beat, 0.0), row, parts.selection);
            repaint();
            return true;
        }

        case 'd':
            if (parts.selection.isEmpty())
                return false;

            parts.clipEditor.duplicateSelectedClips (parts.selection);
            repaint();
            return true;

        default:
            return false;
    }
}

bool PlaylistView::keyPressed (const juce::KeyPress& key)
{
    if (handleEditKey (key))
        return true;

    // A forwarded key may change the tool: the pointer's cursor shows the new one at once
    const bool used = callbacks.onKeyPressed ? callbacks.onKeyPressed (key) : false;
    updateHoverCursor (getMouseXYRelative().toFloat());
    repaint();
    return used;
}

bool PlaylistView::keyStateChanged (bool isKeyDown)
{
    return callbacks.onKeyStateChanged ? callbacks.onKeyStateChanged (isKeyDown) : false;
}

void PlaylistView::modifierKeysChanged (const juce::ModifierKeys&)
{
    // Only the cut drag is redrawn when a modifier changes; other modes wait for their next mouse
    // event.
    if (parts.dragMode == PlaylistDragMode::cut)
        repaint();
}

void PlaylistView::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const double dx = wheel.deltaX, dy = wheel.deltaY;

    if (std::abs (dx) < 0.001 && std::abs (dy) < 0.001)
        return;

    const double x = event.position.x;
    const double scrollBefore = parts.viewport.getScrollBeat();

    // The wheel over the list column scrolls the list: a deltaY of 0.1 moves it 18 units, held
    // between 0 and its maximum. Without a source the event falls through to the timeline
    // branches.
    if (x < parts.viewport.getListWidth() && parts.source != nullptr)
    {
        parts.viewport.setListScroll (
            (float) juce::jlimit (0.0, (double) getMaxListScroll(), parts.viewport.getListScroll() - dy * 180.0));
    }
    else if (event.mods.isCtrlDown())
    {
        // The exponential makes equal turns up and down cancel out: a stepped deltaY of 0.5 gives
        // about 1.16, and -0.5 gives about 0.86. One event can at most halve or double the zoom.
        const double factor = juce::jlimit (0.5, 2.0, std::exp (dy * (wheel.isSmooth ? 0.9 : 0.3)));

        parts.viewport.zoomAbout (x, parts.viewport.getPixelsPerBeat() * factor);
        clampScroll (0.25);
    }
    else if (! event.mods.isShiftDown() && std::abs (dx) < std::abs (dy) && getMaxVerticalScroll() > 0)
    {
        parts.viewport.setVerticalScroll (juce::jlimit (
            0, getMaxVerticalScroll(), parts.viewport.getVerticalScroll() - (int) std::round (dy * 120.0)));
    }
    else
    {
        if (wasAutoScrolledRecently())
            return;

        const double d = std::abs (dy) < std::abs (dx) ? dx : dy;
        const double span = parts.viewport.getTimelineWidth();
        // A delta of 1 moves by 15 percent of the visible beats. With 800 pixels at 40 per beat,
        // 20 beats are visible and the view goes back 3.
        parts.viewport.setScrollBeat (parts.viewport.getScrollBeat()
                                      - span / parts.viewport.getPixelsPerBeat() * d * 0.15);
        clampScroll (0.25);
    }

    repaint();

    // Compared after clamping, so a wheel turn at the end of the range does not reveal the bar,
    // while a zoom that shifts the start does.
    if (parts.viewport.getScrollBeat() != scrollBefore)
        revealScrollbar();
}

void PlaylistView::mouseMagnify (const juce::MouseEvent& event, float scale)
{
    // The scale is already a ratio, so it multiplies the zoom directly, without the per-event
    // limit used for the wheel.
    parts.viewport.zoomAbout (event.position.x, parts.viewport.getPixelsPerBeat() * scale);
    clampScroll (0.25);
    repaint();
}

} // namespace velmora::ui
