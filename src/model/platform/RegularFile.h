#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** True when file is a regular file (a symbolic link counts as what it leads to): never a folder, a FIFO, a socket
    or a device. One stat() and nothing opened, so a FIFO without a writer or a device never blocks the caller.
    Every reader of a user's audio file asks this before it opens one. A network mount that no longer answers can
    hold even a stat(): the state's files are read on a thread nobody waits for.
*/
bool isRegularFile (const juce::File& file);

/** Keeps the binary this code is part of (the plug-in) loaded until the process ends, so that a host's unload of it
    does nothing from then on. For a thread of ours that may still be blocked inside the system, in an open() or a
    read(), when the plug-in is deleted: it must never return into unloaded code. Any thread; once is enough.
*/
void keepThisBinaryLoaded();
} // namespace platform

} // namespace velmora::model
