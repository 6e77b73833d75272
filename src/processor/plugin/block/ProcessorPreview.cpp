/*
 * Starts, replaces and stops playback of note lists from the message thread, and lays a tool's
 * notes over the pattern under ids derived from their content. A start writes the notes, then the
 * record, then the clock position, and raises previewStarted last; a stop lowers that flag, raises
 * previewStopped if it was up, and marks the record inactive. The merge half remembers its
 * overlay, source choice, source version and signature, so that an identical merge is skipped and
 * a changed source is noticed on refresh.
 */
#include "processor/plugin/block/ProcessorPreview.h"

#include "processor/hosting/HostLoadFiles.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/sequence/NoteEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr std::uint64_t hashSeed = 0x14650FB0739D0383ull;
constexpr std::int64_t overlayIdBase = (NoteSequence::maxNoteId + 1) / 2;
// Limits the hash part of an id to half the distance above the base. If maxNoteId were 1023, the
// base would be 512 and the mask 255, so hashed ids would start out in 512..767.
constexpr std::uint64_t overlayIdMask = (std::uint64_t) overlayIdBase / 2 - 1;

std::uint64_t combine (std::uint64_t h, std::uint64_t v) noexcept
{
    return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

std::uint64_t bitsOf (double d) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &d, sizeof (bits));
    return bits;
}

std::uint64_t signExtended (int v) noexcept { return (std::uint64_t) (std::int64_t) v; }

// Leaves out the id, stack group, ghost and solo marks, so a note with unchanged content hashes
// the same on each rebuild. Two identical notes therefore collide, which buildMerge resolves.
std::uint64_t contentHash (const NoteData& note) noexcept
{
    auto h = hashSeed;
    h = combine (h, signExtended (note.pitch));
    h = combine (h, bitsOf (note.micro));
    h = combine (h, bitsOf (note.start));
    h = combine (h, bitsOf (note.length));
    h = combine (h, signExtended (note.velocity));

    for (const auto& point : note.pitchPoints)
    {
        h = combine (h, bitsOf (point.t));
        h = combine (h, bitsOf (point.value));
    }

    return h;
}

juce::String twoDecimals (double v) { return juce::String (v, 2); }
} // namespace

//==============================================================================
void ProcessorPreview::publish (bool active)
{
    // current() already applies an end set by the block, and the copy keeps the range and
    // generation, so the next start can still count on from that generation.
    auto record = links.preview.record.current();
    record.previewActive = active;
    links.preview.record.publish (record);
}

ProcessorPreview::NoteList ProcessorPreview::previewCopies (const NoteList& notes) const
{
    NoteList copies (notes);

    for (auto& note : copies)
    {
        note.stackGroup = 0;
        note.ghosted = false;
        note.solo = true; // every copy sounds, whatever the source's ghost and solo marks were
    }

    return copies;
}

bool ProcessorPreview::startPreview (const NoteList& notes, double startBeat, double lengthBeats, bool loops, int kind)
{
    auto& p = links.preview;
    // Taken before anything is stopped: the checks and the next generation below rely on the state
    // as it was on entry.
    const auto before = p.record.current();

    if (kind == editorKind)
        writeLoadBreadcrumb ("startPreview: notes=" + juce::String ((int) notes.size())
                             + " first=" + (notes.empty() ? juce::String ("-") : juce::String (notes.front().pitch))
                             + " start=" + twoDecimals (startBeat) + " len=" + twoDecimals (lengthBeats)
                             + " | before: active=" + (before.previewActive ? "1" : "0") + " local="
                             + (p.previewStarted.load() ? "1" : "0") + " host=" + (links.hostPlaying.load() ? "1" : "0")
                             + " beat=" + twoDecimals (p.previewPosition.load())
                             + " pendingStop=" + (p.previewStopped.load() ? "1" : "0"));

    if (notes.empty() || links.hostPlaying.load() || (audioRecording && ! before.previewActive))
        return false;

    // std::max would hand a NaN length straight through to the preview's end, so the lower limit
    // of 0.25 is no substitute for this check.
    if (! std::isfinite (startBeat) || ! std::isfinite (lengthBeats))
        return false;

    if (before.previewActive)
    {
        // A negative kind stops the running preview whoever owns it.
        stopPreview (-1);
    }
    else if (p.previewStarted.exchange (false))
    {
        // No preview was active but the clock ran by hand, as after togglePreviewPlayback.
        p.previewStopped.store (true);
    }

    // Drops the version a former updatePreviewNotes may have left, since this start brings its own
    // notes.
    p.previewAwaitVersion.store (0);
    links.previewSequence.setNotes (previewCopies (notes));

    PreviewRecord record;
    record.previewActive = true;
    record.previewLoops = loops;
    record.previewStart = startBeat;
    // A start of 4 with a length of 0.1 ends at 4.25, so a looping range is never empty or
    // negative.
    record.previewEnd = startBeat + std::max (lengthBeats, 0.25);
    // The block ends a preview by its generation, so a late end meant for the former preview does
    // not match this one.
    record.previewGeneration = before.previewGeneration + 1;
    previewKind = kind;
    p.record.publish (record);

    links.clockStartedByTrigger.store (0);
    // Position and stop flag are set before previewStarted, so a thread that sees the clock start
    // through that flag also finds the right position.
    p.previewPosition.store (startBeat);
    p.previewStopped.store (false);
    p.previewStarted.store (true);

    if (kind == editorKind)
        writeLoadBreadcrumb ("startPreview: STARTED, previewSeq notes="
                             + juce::String (NoteEdits::noteCount (links.previewSequence))
                             + " gen=" + juce::String ((juce::int64) links.previewSequence.getVersion()));

    return true;
}

void ProcessorPreview::stopPreview (int kind)
{
    auto& p = links.preview;

    // A preview the block has already ended counts as inactive here, so this returns without
    // touching the clock flags.
    if (! p.record.current().previewActive || (kind >= 0 && kind != previewKind))
        return;

    if (previewKind == editorKind)
        writeLoadBreadcrumb ("stopPreview: active=1 local=" + juce::String (p.previewStarted.load() ? "1" : "0"));

    // The exchange tests and lowers the flag in one step, so a stop is signalled only for a clock
    // that was running.
    if (p.previewStarted.exchange (false))
        p.previewStopped.store (true);

    publish (false);
}

bool ProcessorPreview::updatePreviewNotes (const NoteList& notes, double startBeat, double lengthBeats, int kind)
{
    // Starting from the current record keeps the loop setting and generation; the block's end for
    // this generation therefore still applies after the update.
    auto record = links.preview.record.current();

    if (notes.empty() || ! record.previewActive || kind != previewKind || ! std::isfinite (startBeat)
        || ! std::isfinite (lengthBeats))
        return false;

    links.previewSequence.replaceAllNotes (previewCopies (notes));
    record.previewStart = startBeat;
    record.previewEnd = startBeat + std::max (lengthBeats, 0.25);
    links.preview.record.publish (record);
    // Read after the replacement, so the awaited version belongs to the new notes and not to the
    // ones they replace.
    links.preview.previewAwaitVersion.store (links.previewSequence.getVersion());
    return true;
}

void ProcessorPreview::togglePreviewPlayback (double beat)
{
    auto& p = links.preview;

    if (p.previewStarted.exchange (false))
    {
        publish (false);
        p.previewStopped.store (true);
        return;
    }

    // Negative and non-finite beats both start at 0.
    const auto start = std::isfinite (beat) ? std::max (0.0, beat) : 0.0;
    links.clockStartedByTrigger.store (0);
    links.internalPlayStart.store (start);
    p.previewPosition.store (start);
    p.previewStopped.store (false);
    p.previewStarted.store (true);
}

// Unlike stopPreview, this asks for no owner and also stops a clock that runs without a preview.
void ProcessorPreview::stopLocalPlayback()
{
    auto& p = links.preview;

    if (p.previewStarted.exchange (false))
        p.previewStopped.store (true);

    if (p.record.current().previewActive)
        publish (false);
}

void ProcessorPreview::setAudioRecording (bool on)
{
    audioRecording = on;

    if (on)
        stopPreview (-1);
}

//==============================================================================
NoteSequence& ProcessorPreview::mergeSource() const noexcept
{
    // Goes by the stored choice, not the live flag, so a version comparison concerns the sequence
    // the last merge was built from.
    return sourceIsArrangement ? links.arrangementSequence : links.mainSequence;
}

std::uint64_t ProcessorPreview::buildMerge (const NoteList& source, const NoteList& overlay, std::uint64_t version,
                                            bool arrangementSource, NoteList& out)
{
    out = source;

    std::int64_t highest = 0;
    // One soloed source note makes the overlay copies solo too, so they sound beside it; without
    // one they stay unsoloed and do not silence the source.
    bool anySolo = false;

    for (const auto& note : source)
    {
        highest = std::max (highest, (std::int64_t) note.id);
        anySolo = anySolo || note.solo;
    }

    // Overlay ids stay inside the store's id range (copies of playing notes use the bits above it): from
    // half of it up, above every source id.
    const auto base = std::max<std::int64_t> (overlayIdBase, highest + 1);
    // Holds overlay ids alone; source ids need no entry because each candidate starts above the
    // highest of them.
    std::set<std::int64_t> taken;
    auto s = hashSeed;

    for (const auto& note : overlay)
    {
        auto id = base + (std::int64_t) (contentHash (note) & overlayIdMask);

        bool wrapped = false;

        // Steps past ids already given, so two identical notes get n and n + 1. An id above the
        // maximum goes back once to just above the source: with a maximum of 1023 and a highest
        // source id of 1020, 1026 becomes 1021. Allowing one return per note guarantees that the
        // loop ends.
        while (taken.count (id) != 0 || (id > NoteSequence::maxNoteId && ! wrapped))
        {
            if (id > NoteSequence::maxNoteId && ! wrapped)
            {
                wrapped = true;
                id = highest + 1;
            }
            else
            {
                ++id;
            }
        }

        taken.insert (id);

        auto copy = note;
        copy.id = (int) id;
        copy.stackGroup = 0;
        copy.ghosted = false;
        copy.solo = anySolo;
        out.push_back (std::move (copy));
        s = combine (s, (std::uint64_t) id);
    }

    // The ids stand for the overlay's content and the version for the source's. The last value
    // separates the two sources, whose version numbers may coincide.
    s = combine (s, version);
    return combine (s, arrangementSource ? 1u : 2u);
}

void ProcessorPreview::setMergedPreviewNotes (const NoteList& overlay)
{
    overlayNotes = overlay;
    sourceIsArrangement = links.arrangementPlaybackActive.load();
    auto& source = mergeSource();
    // Read before the notes are copied: a change in between leaves an older version here, and the
    // next refresh builds again.
    sourceVersion = source.getVersion();

    NoteList merged;
    const auto newSignature = buildMerge (source.copyNotes(), overlayNotes, sourceVersion, sourceIsArrangement, merged);

    // An equal signature is enough only while the merge is active; otherwise it still has to be
    // switched on.
    if (links.preview.mergedPreviewActive.load() && newSignature == signature)
        return;

    signature = newSignature;
    links.mergedSequence.setNotes (std::move (merged));
    links.preview.mergedAwaitVersion.store (links.mergedSequence.getVersion());
    // Raised last, when the merged notes and their awaited version are in place.
    links.preview.mergedPreviewActive.store (true);
}

void ProcessorPreview::refreshMergedPreview()
{
    if (! links.preview.mergedPreviewActive.load())
        return;

    // The source choice is compared first, because mergeSource() still follows the old choice.
    if (links.arrangementPlaybackActive.load() != sourceIsArrangement || mergeSource().getVersion() != sourceVersion)
    {
        // A copy, since setMergedPreviewNotes assigns its argument to overlayNotes and would
        // otherwise be handed that same member.
        const auto overlay = overlayNotes;
        setMergedPreviewNotes (overlay);
    }
}

void ProcessorPreview::clearPendingPreviewNotes()
{
    if (! links.preview.mergedPreviewActive.exchange (false))
        return;

    // Swapping with a temporary also gives up the list's storage, not just its notes.
    NoteList().swap (overlayNotes);
    signature = 0;
}

//==============================================================================
void ProcessorPreview::writeLoadBreadcrumb (const juce::String& text)
{
    // The editor's previews start and stop on the message thread, which alone writes the log (the roll's
    // breadcrumbs drop any other thread's line); its folder is made for the first line
    if (juce::MessageManager::existsAndIsCurrentThread())
        getBreadcrumbLogFile().getParentDirectory().createDirectory();

    appendRollBreadcrumb (text);
}

} // namespace velmora::processor
