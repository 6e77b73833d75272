#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace velmora::ui
{
using velmora::engine::KitPlayer;

/** Note learn for one kit pad: waits for the first note the kit receives after it started (from any
    source) and gives it to the pad, or gives up after eight seconds. The kit's note counter and last
    note are written by the audio thread; the counter is compared for change only and the note read
    after it, so a note that arrives between the two reads is learned as the later one.
*/
class KitNoteLearn
{
public:
    /** Milliseconds on a steady counter; juce::Time::getMillisecondCounter by default. */
    using Clock = std::function<juce::uint32()>;

    static constexpr juce::uint32 timeoutMs = 8000;

    explicit KitNoteLearn (Clock clockToUse = {});

    /** Starts learning for pad (0..15), replacing any learn already running. */
    void start (const KitPlayer& kit, int pad);
    void cancel() noexcept { learnPad = -1; }

    int getLearnPad() const noexcept { return learnPad; }
    bool isLearning (int pad) const noexcept { return learnPad >= 0 && learnPad == pad; }

    /** Called on every timer tick: completes the learn when a note arrived, or ends it after the
        timeout. Returns the status line to show, or an empty text when nothing finished.
    */
    juce::String poll (KitPlayer& kit);

private:
    Clock clock;
    int learnPad = -1;
    int learnNoteCount = 0;
    juce::uint32 learnDeadline = 0;
};

} // namespace velmora::ui
