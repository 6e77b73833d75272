#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/** What the voice panel reads of the voice bus and the host through the editor: the bus chosen, what the
    Audio Send on it reports, other receivers on it, and the take-over of a bus of another version.
    Message thread only.
*/
class VoiceBusStatus
{
public:
    explicit VoiceBusStatus (EditorSide& side);

    struct SenderInfo
    {
        double sampleRate = 0.0;
        std::int64_t blockCount = 0;
    };

    /** The processor's voice bus, 0..7. */
    int getVoiceBusIndex() const noexcept;
    void setVoiceBus (int bus);

    /** The sender's rate and block counter from the bus header; zeros when no bus is mapped. */
    SenderInfo getVoiceBusSenderInfo() const noexcept;
    std::int64_t getVoiceBusSenderBlockCount() const noexcept;

    /** Why the bus is not attached ("Voice bus A is held by another user", a block cut short), or what it uses
        instead of its name; empty while all is well.
    */
    juce::String getVoiceBusProblem() const;

    /** How many reads found another receiver on the bus (another instance reads the same bus). */
    int getVoiceBusConflictCount() const noexcept;

    /** True while the bus carries another version's block; one left idle for 2000 ms is taken over. */
    bool checkVoiceBusVersionMismatch (double nowMs = juce::Time::getMillisecondCounterHiRes());

    /** True unless the processor runs as the standalone build. */
    bool isPluginBuild() const noexcept;

    /** The processor's block size (512 before it is known) and rate (44100 before it is known). */
    int getHostBlockSize() const noexcept;
    double getHostSampleRate() const noexcept;

private:
    EditorSide& side;
};

} // namespace velmora::ui
