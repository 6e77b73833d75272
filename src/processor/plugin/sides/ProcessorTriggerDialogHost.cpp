/*
 * Answers the trigger window from the processor's trigger cues, trigger engine, settings and main
 * sequence. Each call reads or changes those objects directly and nothing is cached here, so the
 * window has to ask again to see a change.
 */
#include "processor/plugin/sides/ProcessorTriggerDialogHost.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <algorithm>

#include "engine/notes/InstanceSettings.h"
#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void ProcessorTriggerDialogHost::beginTriggerLearn (int index)
{
    processor.getTriggers().getTriggerCues().beginTriggerLearn (index);
}

void ProcessorTriggerDialogHost::cancelTriggerLearn() { processor.getTriggers().getTriggerCues().cancelTriggerLearn(); }

int ProcessorTriggerDialogHost::getTriggerLearnIndex() const
{
    return processor.getTriggers().getTriggerCues().getLearnTarget();
}

bool ProcessorTriggerDialogHost::applyTriggerLearn()
{
    auto& triggers = processor.getTriggers();
    // The cues get the publishing step as a callback, so this method does not publish by itself
    // when nothing calls it.
    return triggers.getTriggerCues().applyTriggerLearn ([&triggers] { triggers.publishTriggerState(); });
}

double ProcessorTriggerDialogHost::getLoopStartBar() const { return processor.getSettings().loopStartBar.load(); }

int ProcessorTriggerDialogHost::getTimeSignatureNumerator() const
{
    // A stored 0 or negative value reads as 1, so callers can divide by the result.
    return std::max (1, processor.getSettings().timeSigNum.load());
}

int ProcessorTriggerDialogHost::getTimeSignatureDenominator() const
{
    return std::max (1, processor.getSettings().timeSigDen.load());
}

std::uint32_t ProcessorTriggerDialogHost::getPlayingCueMask() const
{
    // Bits stand for cues, not slots: slot 5 playing cue 3 sets bit 3 (value 8), and a second slot
    // on the same cue adds nothing.
    std::uint32_t mask = 0;
    auto& engine = processor.getTriggers().getTriggerEngine();

    for (int slot = 0; slot < TriggerEngine::numSlots; ++slot)
    {
        const auto& view = engine.getSlotView (slot);
        // Loaded once, so that the range test and the shift use the same value. A shift by a
        // negative count or by 32 and more would be undefined.
        const int cue = view.cueIndex.load();

        if (view.active.load() && cue >= 0 && cue < 32)
            mask |= 1u << (unsigned) cue;
    }

    return mask;
}

double ProcessorTriggerDialogHost::getMainNotesEnd() const
{
    // Notes can overlap, so the last to start need not end last: one at 0 lasting 8 outlasts one
    // at 4 lasting 1. Without notes the end is 0.
    double end = 0.0;

    for (const auto& note : processor.getDocument().getMainSequence().copyNotes())
        end = std::max (end, note.start + note.length);

    return end;
}

std::vector<TriggerModRoute>* ProcessorTriggerDialogHost::getTriggerModRoutes()
{
    // Points at the live list, so edits through it take effect in the cues' own routes, with
    // nothing published here.
    return &processor.getTriggers().getTriggerCues().getModRoutes();
}

TriggerRouteSources ProcessorTriggerDialogHost::getLiveRouteSources() const
{
    return processor.getTriggers().getTriggerEngine().getRouteSources();
}

bool ProcessorTriggerDialogHost::isRouteLearnArmed() const
{
    return processor.getTriggers().getTriggerEngine().isRouteLearnPending();
}

void ProcessorTriggerDialogHost::setRouteLearnArmed (bool armed)
{
    auto& engine = processor.getTriggers().getTriggerEngine();

    if (armed)
        engine.requestRouteLearn();
    else
        engine.cancelRouteLearn();
}

int ProcessorTriggerDialogHost::takeLearnedRouteSource (int& cc)
{
    const int source = processor.getTriggers().getTriggerEngine().takeLearnedRouteSource (cc);
    // Zero and negative answers both become -1, which leaves callers one value to test.
    return source > 0 ? source : -1;
}

} // namespace velmora::processor
