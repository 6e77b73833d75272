#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's status line: one message that lasts a number of milliseconds.

    The text is swapped as one shared object, so a reader on another thread never sees it half-written.
    Times are readings of the millisecond counter; the expiry is compared wrap-safe.

    A notice about the line's own readers (the window report's "copied") may cover a message instead of
    replacing it: the line shows the notice, and nothing after it ends, as for any message, but a reading
    of the layer under the notice gives the covered message for as long as it would have lasted.
*/
class RollStatusLine
{
public:
    /** Which message a reading gives: the one shown, or, while a notice covers one, the one beneath it. */
    enum class Layer
    {
        shown,
        underNotice
    };

    /** Shows text for durationMs milliseconds from nowMs; replaces any message at once. */
    void showAt (const juce::String& text, int durationMs, juce::uint32 nowMs);

    /** The next message shown is a notice that covers the one shown at nowMs. A cover asked for while a notice
        still covers a message keeps the message the first one covered.
    */
    void coverWithNextAt (juce::uint32 nowMs);

    /** The message while it lasts; the first reading at or after the expiry clears it and returns an
        empty string. Under a notice: the covered message while the notice and the message both last, else
        what the line shows.
    */
    juce::String readAt (juce::uint32 nowMs, Layer layer = Layer::shown);

    /** The same reading at the millisecond counter's current value. */
    juce::String read (Layer layer = Layer::shown) { return readAt (juce::Time::getMillisecondCounter(), layer); }

    /** True while a notice shown through coverWithNextAt lasts. */
    bool isCoveredAt (juce::uint32 nowMs);

    /** The running canvas tool's own hint, shown in place of the current tool's key hints while it is not
        empty; the tool sets it and empties it when it ends.
    */
    void setToolHintOverride (const juce::String& hint) { toolHint = hint; }
    void clearToolHintOverride() { toolHint.clear(); }
    const juce::String& getToolHintOverride() const noexcept { return toolHint; }

private:
    std::shared_ptr<const juce::String> text;
    juce::uint32 expiry = 0;
    juce::String toolHint;

    // The message a notice covers (message thread only, like the notices)
    juce::String coveredText;
    juce::uint32 coveredExpiry = 0;
    bool coverPending = false, covering = false;
};

} // namespace velmora::ui
