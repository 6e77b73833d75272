#pragma once

#include "model/notes/types/NoteData.h"

#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What the Arp window sets and the arpeggiator reads. */
struct ArpSettings
{
    double rate = 0.25; ///< step length in beats; 0 or less gives no output
    std::uint32_t rateMode = 0; ///< 0 plain, 1 dotted, 2 triplet
    double gate = 0.8; ///< note length as a fraction of the step
    int pattern = 0; ///< 0 up, 1 down, 2 up/down, 3 down/up, 4 converge, 5 random
    int octaves = 1; ///< 1..4
    int outputMode = 0; ///< 0 plain, 1 expression over the step, 2 whole expression squeezed, 3 one gliding note
    double glide = 0.35; ///< glide mode: glide time as a fraction of the step
    std::uint32_t velocityMode = 0; ///< 0 source, 1 fixed 100, 2 accented
    double swing = 0.0; ///< 0..0.66
    int seed = 1; ///< seed of the random pattern
};

/** The most step times one arpeggio walks; a longer arpeggio stops there and says so. */
static constexpr int maxArpSteps = 16384;

/** What arpeggiateNotes reports besides its notes. */
struct ArpReport
{
    bool capped = false; ///< the arpeggio stopped at maxArpSteps
    juce::String message; ///< for the window's status line; empty when all went through
};

/** Arpeggiates the source notes (a held chord over time). Empty when there is nothing to play. */
std::vector<NoteData> arpeggiateNotes (const std::vector<NoteData>& sources, const ArpSettings& settings,
                                       ArpReport* report = nullptr);

/** A copy of a source without id, curves, pitch LFOs, layers, link group or chop: where every
    arpeggio note starts.
*/
NoteData makeArpNote (const NoteData& source);

/** Writes nine samples of the source's expression (over start..start + length, or the whole source
    squeezed when wholeShape) into the target's pressure, slide and pan points, and into its pitch
    curve when the pitch moves by more than 0.005 semitone.
*/
void sampleNoteCurvesInto (const NoteData& source, double start, double length, bool wholeShape, NoteData& target);

} // namespace velmora::model
