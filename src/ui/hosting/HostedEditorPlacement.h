#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace juce
{
class AudioProcessorEditor;
}

namespace velmora::ui
{

/**
    What the hosted plug-in view remembers while it places a plug-in's editor: the shrink-to-fit of the docked
    editor (and the plug-in's answer to it), the floating window following the editor's size ("hug") and
    settling on the screen, and the budget of float log lines per detach. Message thread.
*/
struct HostedEditorPlacement
{
    /** The editor's own size (as the plug-in chose it or as remembered for it); empty: not known yet. */
    juce::Rectangle<int> naturalSize;

    /** The editor's size before the last fit, to undo a fit the plug-in refuses. */
    juce::Rectangle<int> preFitSize;

    bool fitPending = false, restoredThisFit = false, fitInProgress = false;
    juce::int64 fitTime = 0;

    bool floatSettlePending = false, windowResizeInProgress = false;
    juce::int64 hugPausedUntil = 0, hugWindowStart = 0;
    int hugCount = 0;

    /** Float log lines this detach may still write. */
    int breadcrumbBudget = 0;

    /** The embedded editor's own window had the keyboard focus at the last step. */
    bool editorHadFocus = false;

    /** Where the floating window was when it last closed; empty before. */
    juce::Rectangle<int> savedWindowBounds;

    /** The docked editor's offset in its area, and where a drag of it or of the grip started. */
    juce::Point<int> editorOffset, dragAnchor, gripPressOnScreen;
    bool centred = false, userMovedEditor = false, draggingEditor = false, draggingGrip = false;

    /** The area (x, y, w, h) the docked editor was last centred in. */
    std::array<int, 4> lastCentring {};

    /** What the owner's side panels cover of the view's bottom and right. */
    int reservedBottom = 0, reservedRight = 0;

    /** The smallest content size the view gives a plug-in editor (set by the window's layout). */
    int minContentWidth = 28, minContentHeight = 28;

    /** Milliseconds; the wall clock unless a test sets its own. */
    std::function<juce::int64()> clock;

    juce::int64 now() const { return clock ? clock() : juce::Time::currentTimeMillis(); }

    /** The component when it is a plug-in editor that can be resized; null otherwise. */
    static juce::AudioProcessorEditor* resizableEditor (juce::Component*);

    /** A size as the placement's log lines write it: "640x480". */
    static juce::String sizeText (int width, int height);
};

} // namespace velmora::ui
