#pragma once

#include "model/arrangement/Arrangement.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What a save needs of the arrangement, taken on the message thread so that a host thread never walks the
    live model: the `Arrangement` element with the playlist view's attributes, and the facts about the bound
    pattern.
*/
struct ArrangementSnapshot
{
    std::unique_ptr<juce::XmlElement> element; ///< may be absent (then nothing is cached)
    int boundPatternId = 0;
    bool bound = false; ///< a pattern with that id exists
    bool isMain = false; ///< that pattern plays the main sequence
    juce::String boundPatternName;
    int patternCount = 0;
    std::uint64_t signature = 0;

    ArrangementSnapshot() = default;
    ArrangementSnapshot (ArrangementSnapshot&&) noexcept = default;
    ArrangementSnapshot& operator= (ArrangementSnapshot&&) noexcept = default;

    /** A copy with the element deep-copied. */
    ArrangementSnapshot clone() const
    {
        ArrangementSnapshot c;
        c.element = element != nullptr ? std::make_unique<juce::XmlElement> (*element) : nullptr;
        c.boundPatternId = boundPatternId;
        c.bound = bound;
        c.isMain = isMain;
        c.boundPatternName = boundPatternName;
        c.patternCount = patternCount;
        c.signature = signature;
        return c;
    }
};

/** A cheap fingerprint of everything the `Arrangement` element holds: counters, patterns (with the identity
    and publish count of their notes and their own lanes' points), tracks with their clips, and markers. Any
    edit that changes the element changes it. Takes each pattern store's mutex briefly, one at a time; walks no
    notes and allocates nothing. Message thread (it reads the live model).
*/
std::uint64_t computeArrangementSignature (const Arrangement& arrangement, int boundPatternId);

} // namespace velmora::processor
