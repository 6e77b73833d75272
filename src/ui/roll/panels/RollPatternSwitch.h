#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

class RollLfoEdit;
struct RollPatternLoop;

/**
    The pattern the roll shows: its store and the timeline beat at which its beat 0 sits, its loop and its
    trigger-pattern mark, as the owner hands them over. Works on the context's document, the playback state and the
    edited LFO, and repaints through the context's services. Message thread only.
*/
class RollPatternSwitch
{
public:
    /** All of them must outlive it. */
    RollPatternSwitch (const RollContext& context, RollPlayback& playback, RollLfoEdit& lfoEdit) noexcept;

    /** Ends what the roll has under way on its store (tool windows, kept copies of notes, selection and hover
        marks, previews): the first step of showing another pattern. The roll sets it once its parts are made;
        unset, there is nothing to end.
    */
    std::function<void()> endTransientEdits;

    /** Shows another pattern: when the store or the offset differs from what the canvas shows, ends the transient
        edits of the old store first (tool windows, kept copies of notes, selection and hover marks, previews), then
        takes the store and its offset, reloads the working copy and repaints. The store must outlive the canvas or
        be replaced first.
    */
    void setSequence (NoteSequence& store, double offsetBeats);

    /** The timeline beat at which beat 0 of the shown pattern sits (0 for a pattern shown on its own). */
    double getPatternOffset() const noexcept { return patternOffset; }

    /** Take the shown pattern's loop and its trigger-pattern mark; each repaints. */
    void setPatternLoop (const RollPatternLoop& loop);
    void setTriggerPatternMark (bool isTrigger);

    /** The roll's copy of the shown pattern's channel (1..15 given to notes on the automatic channel, 0 none):
        read from the host's pattern list whenever a pattern is shown, taken from the owner when it changes.
    */
    int getPatternChannel() const noexcept { return patternChannel; }
    /** Takes the shown pattern's channel (outside 0..15: none) and repaints when it changed. */
    void setPatternChannel (int channel);

private:
    const RollContext& ctx;
    RollPlayback& playback;
    RollLfoEdit& lfoEdit;
    double patternOffset = 0.0;
    int patternChannel = 0;

    /** The channel of the pattern the host has open, from its pattern list (0 without a host or pattern). */
    int readOpenPatternChannel() const;
};

} // namespace velmora::ui
