/*
 * Keeps one expiring message and, while a notice covers it, the message beneath with its own
 * expiry. coverWithNextAt must come before the showAt that brings the notice, since showAt uses up
 * the pending flag. Expiry takes effect on reading; no timer runs here.
 */
#include "ui/roll/panels/RollStatusLine.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** True while the counter has not yet reached expiry; correct across the 2^32 wrap of the counter
    for any duration below 2^31 ms.
*/
bool isBeforeExpiry (juce::uint32 now, juce::uint32 expiry) noexcept
{
    // With now 4294967290 and expiry 100 past the wrap, the difference is 106, so the message
    // still lasts.
    return (std::int32_t) (juce::uint32) (expiry - now) > 0;
}
} // namespace

void RollStatusLine::showAt (const juce::String& newText, int durationMs, juce::uint32 nowMs)
{
    covering = std::exchange (coverPending, false);

    if (! covering)
        coveredText.clear();

    std::atomic_exchange (&text, std::make_shared<const juce::String> (newText));
    expiry = nowMs + (juce::uint32) std::max (0, durationMs);
}

void RollStatusLine::coverWithNextAt (juce::uint32 nowMs)
{
    coverPending = true;

    if (isCoveredAt (nowMs))
        return;

    coveredText = readAt (nowMs);
    coveredExpiry = expiry;
}

bool RollStatusLine::isCoveredAt (juce::uint32 nowMs)
{
    // This reads the shown layer, which never calls back here, so the two functions cannot recurse
    // endlessly.
    covering = covering && readAt (nowMs).isNotEmpty();
    return covering;
}

juce::String RollStatusLine::readAt (juce::uint32 nowMs, Layer layer)
{
    if (layer == Layer::underNotice && isCoveredAt (nowMs))
        return isBeforeExpiry (nowMs, coveredExpiry) ? coveredText : juce::String();

    const auto current = std::atomic_load (&text);

    if (current == nullptr || current->isEmpty())
        return {};

    if (isBeforeExpiry (nowMs, expiry))
        return *current;

    std::atomic_exchange (&text, std::shared_ptr<const juce::String>());
    return {};
}

} // namespace velmora::ui
