#pragma once

#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

using namespace velmora::processor;

namespace proctest
{
/** How many rack undo steps there are: undoes them all, then redoes them. */
inline int countRackUndoSteps (VelmoraAudioProcessor& p)
{
    auto& um = p.getRacks().getRackUndoManager();
    int n = 0;

    while (um.canUndo() && p.getRacks().undoRackEdit (false))
        ++n;

    for (int i = 0; i < n; ++i)
        p.getRacks().undoRackEdit (true);

    return n;
}
} // namespace proctest
