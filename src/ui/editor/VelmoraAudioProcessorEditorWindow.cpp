/*
 * Resizes the editor by dragged grips, restacks a detached plug-in window as the mouse enters and
 * leaves, and shows messages inside the window. A press records the starting bounds and mouse
 * position in windowDrag; drag events work out a target size from them, and flushWindowDrag
 * applies it. While a docked plug-in editor is showing, sizes may be held back and windowDragFlush
 * started for the rest of the wait. Releasing the mouse applies a size still held.
 */
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "ui/editor/WindowChrome.h"
#include "ui/platform/WindowHooks.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>

//==============================================================================
// Grips

std::unique_ptr<VelmoraAudioProcessorEditor::WindowGrip> createWindowGrip (VelmoraAudioProcessorEditor& editor,
                                                                           int kind)
{
    // Kind 0 is the corner, 1 changes only the width and 2 only the height; other values are
    // clamped, so 7 becomes 2.
    kind = juce::jlimit (0, 2, kind);
    auto grip = std::make_unique<VelmoraAudioProcessorEditor::WindowGrip> (editor, kind);
    grip->setMouseCursor (kind == 0   ? juce::MouseCursor::BottomRightCornerResizeCursor
                          : kind == 1 ? juce::MouseCursor::LeftRightResizeCursor
                                      : juce::MouseCursor::UpDownResizeCursor);
    // Only the corner grip paints hover and pressed states, so the edge grips need no repaint on
    // mouse activity.
    grip->setRepaintsOnMouseActivity (kind == 0);
    grip->setAlwaysOnTop (true);
    return grip;
}

bool VelmoraAudioProcessorEditor::WindowGrip::hitTest (int x, int y)
{
    if (kind != 0)
        return true;

    const int w = getWidth(), h = getHeight();

    if (w <= 0)
        return true;

    // Accepts the lower right half plus a band a quarter of the height above the diagonal. In a 16
    // by 16 grip the test is y >= 12 - x, so (0, 12) hits and (0, 11) misses.
    return y >= h - h / 4 - x * h / w;
}

void VelmoraAudioProcessorEditor::WindowGrip::paint (juce::Graphics& g)
{
    if (kind == 0)
        getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}

void VelmoraAudioProcessorEditor::WindowGrip::mouseDown (const juce::MouseEvent&) { owner->beginWindowDrag(); }

void VelmoraAudioProcessorEditor::WindowGrip::mouseDrag (const juce::MouseEvent& e)
{
    // Measured in screen coordinates, because the grip moves as the window resizes and a local
    // position would shift with it.
    auto d = e.getScreenPosition() - owner->getWindowDrag().pressScreenPosition;

    if (kind == 1)
        d.y = 0;
    else if (kind == 2)
        d.x = 0;

    owner->dragWindowBy (d.x, d.y);
}

void VelmoraAudioProcessorEditor::WindowGrip::mouseUp (const juce::MouseEvent&)
{
    owner->windowDragFlush->stopTimer();
    // Applies a last size that the 25 ms limit held back; without this the window would stop short
    // of the release point.
    owner->flushWindowDrag();
    owner->windowDrag->dragging = false;
}

//==============================================================================
// Resizing by dragging

void VelmoraAudioProcessorEditor::beginWindowDrag()
{
    windowDragFlush->stopTimer();
    auto& drag = *windowDrag;
    drag.pendingResize = false;
    drag.boundsAtPress = getBounds();
    drag.pressScreenPosition = juce::Desktop::getMousePosition();
    drag.dragging = true;
}

// Takes the whole movement since the press, not the step since the last event, so rounding and
// clamping do not add up during a drag.
void VelmoraAudioProcessorEditor::dragWindowBy (int dx, int dy)
{
    auto& drag = *windowDrag;

    if (! drag.dragging || fullScreen)
        return;

    // The delta is in screen pixels; the editor's size is in its own units
    const float scale = contentScale > 0.0f ? contentScale : 1.0f;
    // At a scale of 2, dragging 100 pixels right from a width of 800 gives 850.
    int width = drag.boundsAtPress.getWidth() + juce::roundToInt ((float) dx / scale);
    int height = drag.boundsAtPress.getHeight() + juce::roundToInt ((float) dy / scale);

    if (auto* limits = getConstrainer())
    {
        // The inner max keeps the upper limit from falling below the lower one, as jlimit
        // requires.
        width = juce::jlimit (limits->getMinimumWidth(),
                              std::max (limits->getMinimumWidth(), limits->getMaximumWidth()), width);
        height = juce::jlimit (limits->getMinimumHeight(),
                               std::max (limits->getMinimumHeight(), limits->getMaximumHeight()), height);
    }

    // Back at the current size, a size still waiting from an earlier event must be dropped, or a
    // later flush would apply it.
    if (width == getWidth() && height == getHeight())
    {
        drag.pendingResize = false;
        return;
    }

    drag.pendingWidth = width;
    drag.pendingHeight = height;
    drag.pendingResize = true;

    // A docked plug-in editor is resized with the window; such resizes come at most every 25 ms
    const bool dockedPlugin =
        hostedPluginEditor.isVisible() && hostedPluginEditor.hasPluginEditor() && ! hostedPluginEditor.isFloating();

    if (! dockedPlugin)
    {
        flushWindowDrag();
        return;
    }

    const double since = juce::Time::getMillisecondCounterHiRes() - drag.lastResizeMs;

    // With 10.4 ms gone, the timer gets 15 ms (14.6 rounded up). A running timer is left alone,
    // since restarting it on every event would keep postponing the resize; the pending size is
    // already the newest.
    if (since >= 25.0)
        flushWindowDrag();
    else if (! windowDragFlush->isTimerRunning())
        windowDragFlush->startTimer (std::max (1, (int) std::ceil (25.0 - since)));
}

void VelmoraAudioProcessorEditor::flushWindowDrag()
{
    auto& drag = *windowDrag;

    if (! drag.pendingResize)
        return;

    // Cleared before setBounds, which runs resize callbacks synchronously, so a nested flush finds
    // nothing to do.
    drag.pendingResize = false;
    setBounds (getX(), getY(), drag.pendingWidth, drag.pendingHeight);
    // Read after the resize, so a slow one does not use up its own pause.
    drag.lastResizeMs = juce::Time::getMillisecondCounterHiRes();
}

//==============================================================================
// Detached plug-in window stacking

void VelmoraAudioProcessorEditor::SmartZOrderListener::mouseEnter (const juce::MouseEvent&)
{
    auto& hosted = owner->hostedPluginEditor;

    if (! hosted.isEditorDetached() || hosted.zOrderStepPending || getAppSettings().getBool ("detachedSynthOnTop")
        || juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    platform::placeWindowBehind (*hosted.detachedWindow, *owner);
    hosted.zOrderStepPending = true;
}

void VelmoraAudioProcessorEditor::SmartZOrderListener::mouseExit (const juce::MouseEvent&)
{
    auto& hosted = owner->hostedPluginEditor;

    if (hosted.isEditorDetached())
        hosted.pinFloatWindowOnTop();
}

//==============================================================================
// In-window alert

void VelmoraAudioProcessorEditor::showInWindowAlert (const juce::String& title, const juce::String& message)
{
    auto alert = std::make_unique<ConfirmDialog> (title, message, "OK", false, juce::String());
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
    // Stays usable for comparison once ownership has moved. The callback removes the alert only if
    // this card is still the current one, so a late answer cannot close a newer alert.
    auto* card = alert.get();
    showInWindowConfirmation (std::move (alert),
                              [safeThis, card] (bool)
                              {
                                  if (safeThis != nullptr && safeThis->inWindowAlert.get() == card)
                                      removeOwnedChildAndDeleteLater (*safeThis, safeThis->inWindowAlert);
                              });

    if (card->isShowing())
        card->grabKeyboardFocus();
}

juce::Component* VelmoraAudioProcessorEditor::getInWindowAlert() const noexcept { return inWindowAlert.get(); }
