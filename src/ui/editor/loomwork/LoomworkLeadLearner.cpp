/*
 * Moves one listener between plug-ins, detaching from the old one before attaching to the new.
 */
#include "ui/editor/loomwork/LoomworkLeadLearner.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkLeadLearner::startLeadLearn (juce::AudioProcessor& plugin)
{
    stopLeadLearn();
    // Reset before attaching, so a change reported straight away is kept.
    learnedIndex.store (-1);
    learnTarget = &plugin;
    plugin.addListener (this);
}

void LoomworkLeadLearner::stopLeadLearn()
{
    if (learnTarget == nullptr)
        return;

    learnTarget->removeListener (this);
    learnTarget = nullptr;
}

} // namespace velmora::ui
