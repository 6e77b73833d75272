/*
 * Assigns the next played note to a chosen pad: start stores the pad, the kit's note count and a
 * deadline, and each poll checks the count before the deadline until one of them ends the learn
 * and sets learnPad back to -1, the idle state.
 */
#include "ui/instruments/KitNoteLearn.h"

#include "engine/tuning/NoteNames.h"
#include "ui/instruments/KitPadCommit.h"

namespace velmora::ui
{
KitNoteLearn::KitNoteLearn (Clock clockToUse)
    : clock (clockToUse != nullptr ? std::move (clockToUse)
                                   : Clock ([] { return juce::Time::getMillisecondCounter(); }))
{
}

void KitNoteLearn::start (const KitPlayer& kit, int pad)
{
    if (pad < 0 || pad >= KitPlayer::numPads)
        return;

    learnPad = pad;
    learnNoteCount = kit.getNoteOnCount();
    learnDeadline = clock() + timeoutMs;
}

juce::String KitNoteLearn::poll (KitPlayer& kit)
{
    if (learnPad < 0)
        return {};

    if (kit.getNoteOnCount() != learnNoteCount)
    {
        const int note = kit.getLastNoteOn();
        const int pad = learnPad;
        learnPad = -1;

        if (note < 0)
            return {};

        kit.getPad (pad).note = note;
        commitKitPadEdit (kit, pad);

        int layered = -1;

        // Only other pads in one-note mode on the same note count as layered; if there are
        // several, the highest-numbered one is named.
        for (int i = 0; i < KitPlayer::numPads; ++i)
            if (i != pad && kit.getPad (i).note == note && kit.getPad (i).keyMode == 0)
                layered = i;

        auto text = kit.getPad (pad).name + " is now on " + engine::midiNoteName (note, true);

        if (layered >= 0)
            text << juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) << "layered with "
                 << kit.getPad (layered).name;

        return text;
    }

    // The unsigned difference read as signed stays right when the millisecond counter wraps: a
    // deadline of 10 and a clock of 4294967290 give -16, so it isn't due yet.
    if ((int) (clock() - learnDeadline) > 0)
    {
        learnPad = -1;
        return "Note learn timed out";
    }

    return {};
}

} // namespace velmora::ui
