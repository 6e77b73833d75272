/*
 * Folds the arrangement into one 64-bit value through a running hash, so two states can be
 * compared without building their XML. computeArrangementSignature passes a single SignatureChain
 * through the counters, patterns, tracks and markers in turn, and the helpers feed their fields
 * into that same chain. Each step depends on the one before, so the order of items counts as well
 * as their values.
 */
#include "processor/plugin/state/ArrangementSnapshot.h"
#include "model/notes/sequence/NoteEdits.h"

#include <cstring>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Being odd, it makes the multiplication modulo 2^64 reversible: two different hashes stay
// different when the same value is mixed into both.
constexpr std::uint64_t prime = 0x100000001B3ull;

struct SignatureChain
{
    std::uint64_t h = 0x14650FB0739D0383ull;

    void mix (std::uint64_t v) noexcept { h = (h ^ v) * prime; }
    void mixInt (std::int64_t v) noexcept { mix ((std::uint64_t) v); }
    void mixText (const juce::String& s) noexcept { mix ((std::uint64_t) s.hashCode64()); }

    void mixReal (double d) noexcept
    {
        // The exact bit pattern is hashed, without rounding, so even 0.0 and -0.0 count as
        // different.
        std::uint64_t bits = 0;
        std::memcpy (&bits, &d, sizeof (bits));
        mix (bits);
    }

    /** Combines without the multiplication. */
    void xorOnly (std::uint64_t v) noexcept { h ^= v; }
    void multiply() noexcept { h *= prime; }
};

// The published notes are represented by their address, so the signature is only comparable within
// one run of the process. A pattern without a sequence adds nothing; one that borrows its sequence
// stops before the lanes.
void mixPatternStore (SignatureChain& chain, const Pattern& pattern)
{
    auto* sequence = pattern.sequence;

    if (sequence == nullptr)
        return;

    const NoteSequence::ScopedLock lock (sequence->getMutex());
    const auto published = (std::uint64_t) reinterpret_cast<std::uintptr_t> (sequence->getPublishedNotes());
    const auto stateId = (std::uint64_t) (std::int64_t) sequence->getNamedStates().current;
    chain.mix (published * 31u + stateId + sequence->getVersion() * 1000003u);

    if (! pattern.ownsSequence())
        return;

    for (const auto& lane : sequence->getCCLanes().liveLanesLocked())
    {
        chain.mixInt (lane.id);
        // The count marks where a lane ends: lanes of 2 and 1 points hash differently from lanes
        // of 1 and 2.
        chain.mixInt ((std::int64_t) lane.points.size());

        for (const auto& point : lane.points)
        {
            chain.mixReal (point.t);
            chain.mixReal (point.value);
        }
    }
}

/** The channel and the loop are saved with the pattern, so they count as well. */
void mixLoop (SignatureChain& chain, const PatternLoop& loop)
{
    // One bit per flag gives each combination its own number: present and manualEnd alone make 1 +
    // 4 = 5.
    chain.mixInt ((loop.present ? 1 : 0) | (loop.on ? 2 : 0) | (loop.manualEnd ? 4 : 0) | (loop.ghosted ? 8 : 0));
    chain.mixReal (loop.start);
    chain.mixReal (loop.end);
    chain.mixReal (loop.rawEnd);
    chain.mixReal (loop.count);
}

// Ends on an xor without its multiplication, so the caller must call multiply() before mixing
// anything else.
void mixClip (SignatureChain& chain, const PlaylistClip& clip)
{
    chain.mixInt (clip.id);
    chain.mixText (clip.name);
    chain.mixInt (clip.colour);
    chain.mixInt (clip.kind);
    chain.mixReal (clip.start);
    chain.mixReal (clip.length);
    chain.mixInt (clip.patternId);
    chain.mixReal (clip.patternOffset);
    // Widened before the addition, so a large count cannot overflow int; -1 becomes 999.
    chain.mixInt ((std::int64_t) clip.loopCount + 1000);
    chain.mixInt (clip.muted ? 9 : 10);
    chain.mixInt ((std::int64_t) clip.state + 1000);
    chain.mixInt ((std::int64_t) clip.row + 1000);
    chain.xorOnly (clip.isTake ? 11u + (std::uint64_t) clip.takeCues.size() : 12u);
}
} // namespace

std::uint64_t computeArrangementSignature (const Arrangement& arrangement, int boundPatternId)
{
    SignatureChain chain;
    chain.mixInt (arrangement.nextPatternId);
    chain.mixInt (arrangement.nextClipId);
    chain.mixInt (arrangement.nextTrackId);
    chain.mixInt (arrangement.armedPatternId);
    chain.mixInt (boundPatternId);

    for (const auto& pattern : arrangement.patterns)
    {
        chain.mixInt (pattern->id);
        chain.mixText (pattern->name);
        chain.mixInt (pattern->colour);
        chain.mixReal (pattern->length);
        chain.mixInt (pattern->isTrigger ? 1 : 2);
        chain.mixInt (pattern->ownsSequence() ? 3 : 4);
        chain.mixInt (pattern->channel);
        mixLoop (chain, pattern->loop);
        mixPatternStore (chain, *pattern);
    }

    for (const auto& track : arrangement.tracks)
    {
        chain.mixInt (track.id);
        chain.mixText (track.name);
        chain.mixInt (track.colour);
        chain.mixInt (track.muted ? 5 : 6);
        chain.xorOnly (track.solo ? 7u : 8u);

        for (size_t i = 0; i < track.clips.size(); ++i)
        {
            // Completes the xor left open by the solo flag or by the previous clip.
            chain.multiply();
            mixClip (chain, track.clips[i]);
        }

        // Completes the last clip's xor, or the solo flag's when the track has no clips.
        chain.multiply();
    }

    for (const auto& marker : arrangement.markers)
    {
        chain.mixReal (marker.beat);
        chain.mixText (marker.name);
        chain.mixInt (marker.timeSigNumerator);
        chain.mixInt (marker.timeSigDenominator);
    }

    return chain.h;
}

} // namespace velmora::processor
