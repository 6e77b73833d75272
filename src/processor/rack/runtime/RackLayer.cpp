/*
 * Implements a layer's settings, its route sets and the lifetime of its copies and effects.
 * Settings are single atomics that the setters clamp before storing. Larger state is published
 * whole: route sets through slots that reader and writer never share, copy and effect sets through
 * a pointer exchange. A replaced set is freed only after waitAudioIdle has seen the audio thread
 * leave its block, so the exchange must always come before the wait.
 */
#include "processor/rack/Rack.h"

#include "processor/platform/PluginGuard.h"
#include "processor/rack/runtime/RackEffects.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

LayerSettings::LayerSettings()
{
    for (auto& d : busDest)
        d.store (-2);
}

// Unpacks four inclusive bounds, lowest byte first: 0x7f01483c holds keys 60 to 72 at velocities 1
// to 127. A low bound above its high bound holds nothing.
bool zoneHolds (std::uint32_t zone, int note, int velocity) noexcept
{
    const auto keyLow = (int) (zone & 0xff);
    const auto keyHigh = (int) ((zone >> 8) & 0xff);
    const auto velocityLow = (int) ((zone >> 16) & 0xff);
    const auto velocityHigh = (int) ((zone >> 24) & 0xff);
    return note >= keyLow && note <= keyHigh && velocity >= velocityLow && velocity <= velocityHigh;
}

Rack::Rack()
{
    // 255 is outside the MIDI note range of 0 to 127, so an untouched entry cannot match a note.
    for (auto& row : channelNotes)
        row.fill (255);
}

// May call onCopiesChanged one last time, so whatever that callback uses must still be alive.
Rack::~Rack() { releaseCopies(); }

void Rack::setOutput (int v) noexcept
{
    // -1 and 32 to 39 are kept as they are; anything else is forced into 0 to 15, so 20 becomes 15
    // and -5 becomes 0.
    if (v != -1 && ! (v >= 32 && v <= 39))
        v = juce::jlimit (0, 15, v);

    settings.out.store (v);
}

void Rack::setBusDest (int bus, int v) noexcept
{
    if (bus < 1 || bus > 15)
        return;

    if (v != -2 && v != -3)
        v = juce::jlimit (0, 15, v);

    settings.busDest[(size_t) bus].store (v);
}

int Rack::getBusDest (int bus) const noexcept
{
    return bus >= 1 && bus <= 15 ? settings.busDest[(size_t) bus].load() : -2;
}

void Rack::resetCopyAudio() noexcept
{
    for (auto& c : settings.copyAudio)
    {
        c.gain.store (1.0f);
        c.pan.store (0.0f);
        c.mute.store (false);
        c.out.store (-1);
    }
}

void Rack::setKeyZone (int lo, int hi) noexcept
{
    settings.zlo.exchange (juce::jlimit (0, 127, lo));
    settings.zhi.exchange (juce::jlimit (0, 127, hi));
    // Setting a plain key range drops the zone list.
    settings.zoneCount.store (0);
}

void Rack::setVelocityZone (int lo, int hi) noexcept
{
    // The floor is 1 because a note-on with velocity 0 is a note-off in MIDI.
    const auto fix = [] (int v) { return v <= 0 ? 1 : juce::jmin (v, 127); };
    settings.vlo.exchange (fix (lo));
    settings.vhi.exchange (fix (hi));
}

void Rack::setZones (const std::uint32_t* zones, int n) noexcept
{
    // The count is zero while the entries change and rises only after the last one is written, so
    // a reader that loads it in between gets an empty list. Zones past maxZones are dropped.
    settings.zoneCount.store (0);
    n = juce::jlimit (0, LayerSettings::maxZones, n);

    for (int i = 0; i < n; ++i)
        settings.zones[(size_t) i].store (zones[i]);

    settings.zoneCount.store (n);
}

int Rack::getZones (std::uint32_t* out) const noexcept
{
    const auto n = juce::jlimit (0, LayerSettings::maxZones, settings.zoneCount.load());

    for (int i = 0; i < n; ++i)
        out[i] = settings.zones[(size_t) i].load();

    return n;
}

bool Rack::sameZones (const Rack& a, const Rack& b) noexcept
{
    std::uint32_t za[LayerSettings::maxZones] {}, zb[LayerSettings::maxZones] {};
    const auto na = a.getZones (za);
    // Compares in order: the same zones listed in a different order count as different.
    return na == b.getZones (zb) && std::equal (za, za + na, zb);
}

std::uint32_t Rack::getSourceLaneMask (int src) const noexcept
{
    return src >= 0 && src < 16 ? settings.sourceLaneMasks[(size_t) src].load() : 0u;
}

void Rack::getSourceLaneMasks (std::uint32_t* out) const noexcept
{
    for (size_t i = 0; i < settings.sourceLaneMasks.size(); ++i)
        out[i] = settings.sourceLaneMasks[i].load (std::memory_order_relaxed);
}

void Rack::copySourceOverrides (const Rack& from) noexcept
{
    settings.forcedSources.store (from.settings.forcedSources.load());
    settings.removedSources.store (from.settings.removedSources.load());
}

std::uint32_t Rack::acceptedSources() const noexcept
{
    auto srcs = settings.srcs.load();

    // Bit 3 also stands for sources 4 to 15, so a mask of 0x8 becomes 0xfff8.
    if ((srcs & 8u) != 0)
        srcs |= 0xfff0u;

    // Forced sources win over both the removed mask and the notes switch. With sources 0x3,
    // removed 0x1 and forced 0x4 the result is 0x6, or 0x4 when notes are off.
    const auto fromNotes = settings.notes.load() ? (~settings.removedSources.load() & srcs) : 0u;
    return settings.forcedSources.load() | fromNotes;
}

void Rack::storeRouteSet (const RouteSet& set) noexcept
{
    const auto published = publishedRoutes.load();
    const auto reading = readerRoutes.load();
    int target = 0;

    // At most two slots are taken, the published one and the one being read, so the search ends by
    // slot 2. Two writers at once could pick the same slot, so calls must not overlap.
    while (target == published || target == reading)
        ++target;

    routeSets[(size_t) target] = set;
    publishedRoutes.store (target);
    // Raised last, so that a reader who sees the new generation also sees the slot and its index.
    routeGeneration.fetch_add (1, std::memory_order_release);
}

// Does not claim its slot in readerRoutes, so it must not run alongside storeRouteSet.
void Rack::readRouteSet (RouteSet& out) const noexcept { out = routeSets[(size_t) publishedRoutes.load()]; }

void Rack::takeRouteSet() noexcept
{
    // The working copy is taken again only after a new set was published: copied every block, its lines (which
    // the copies' renders read on the workers) were written anew each time.
    const auto generation = routeGeneration.load (std::memory_order_acquire);

    if (generation == takenRouteGeneration)
        return;

    int index;

    // A writer may publish between the load and the claim and then regard this slot as free.
    // Checking the index again after claiming catches that and retries with the newer slot.
    do
    {
        index = publishedRoutes.load();
        readerRoutes.store (index);
    } while (publishedRoutes.load() != index);

    workingRoutes = routeSets[(size_t) index];
    readerRoutes.store (-1);
    // This generation was read before the copy, so a set published during it still differs and is
    // taken on the next call.
    takenRouteGeneration = generation;
}

int Rack::copyCount() const noexcept
{
    // The audio thread asks before it enters the layer, when a replaced set may already be gone.
    return publishedCopyCount.load();
}

void Rack::leaveBlock() noexcept
{
    // The audio thread alone writes both. Releasing stores order the block's reads of the sets before them, which
    // is all that a writer waiting to free an old set needs; only the bracket's start needs the full fence, against
    // the writer's exchange of the set. Neither is a locked instruction here, which would wait for every store the
    // block left pending.
    audioBusy.store (false, std::memory_order_release);
    blockCounter.store (blockCounter.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

// Returns true once the audio thread is outside a block or has finished the one it was in. The
// counter catches the case where the next block has already raised audioBusy again: that block
// started after the exchange and sees the new set. Returns false after audioWaitLimit sleeps of at
// least 1 ms.
bool Rack::waitAudioIdle() const noexcept
{
    const auto counter = blockCounter.load();

    for (int waits = 0; audioBusy.load() && blockCounter.load() == counter; ++waits)
    {
        if (waits >= audioWaitLimit)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

void Rack::retireCopySet (CopySet* old)
{
    if (old == nullptr)
        return;

    if (! waitAudioIdle())
    {
        // The audio thread may still be running the set, so it is kept instead of freed.
        retainedCopySets.emplace_back (old);
        return;
    }

    for (auto& copy : old->copies)
        if (copy->instance != nullptr)
            pluginguard::releaseResources (*copy->instance);

    delete old;
}

void Rack::retireEffects (LayerEffects* old)
{
    if (old == nullptr)
        return;

    if (! waitAudioIdle())
    {
        retainedEffects.emplace_back (old);
        return;
    }

    delete old;
}

std::unique_ptr<CopySet> Rack::makeCopySet (std::vector<std::unique_ptr<juce::AudioProcessor>> instances,
                                            double sampleRate, int maximumBlockLength) const
{
    auto set = std::make_unique<CopySet>();
    set->sampleRate = sampleRate;
    set->maximumBlockLength = maximumBlockLength;
    set->singleInstrument = settings.singleInstrument.load();

    // Instances beyond maxCopies are not moved out and are destroyed with the parameter.
    for (auto& instance : instances)
        if (set->size() < maxCopies)
            set->copies.push_back (std::make_unique<Copy> (std::move (instance), maximumBlockLength));

    return set;
}

// Returns the replaced set, which the audio thread may still be running: hand it to retireCopySet
// instead of letting it go out of scope. The new set must not be null.
std::unique_ptr<CopySet> Rack::swapCopySet (std::unique_ptr<CopySet> set, double loadTimeMs, double value)
{
    if (const auto* current = copySet.load(); current != nullptr && current->singleInstrument != set->singleInstrument)
        updateFlag.store (true);

    lastLoadTimeMs = loadTimeMs;
    mirror.values.clear(); // the new copies get the leader's whole list on the next tick

    // Runs while the old set is still the published one.
    if (onCopiesChanged)
        onCopiesChanged (value);

    publishedCopyCount.store (set->size());
    return std::unique_ptr<CopySet> (copySet.exchange (set.release()));
}

void Rack::setCopies (std::vector<std::unique_ptr<juce::AudioProcessor>> instances, double sampleRate,
                      int maximumBlockLength, double loadTimeMs, double value)
{
    retireCopySet (
        swapCopySet (makeCopySet (std::move (instances), sampleRate, maximumBlockLength), loadTimeMs, value));
}

void Rack::setEffects (std::unique_ptr<LayerEffects> effects)
{
    // The exchange comes first, so that blocks starting during the wait already use the new
    // effects.
    retireEffects (effectSet.exchange (effects.release()));
}

void Rack::releaseCopies()
{
    if (copySet.load() != nullptr && onCopiesChanged)
        onCopiesChanged (0.0);

    publishedCopyCount.store (0);
    retireCopySet (copySet.exchange (nullptr));
    retireEffects (effectSet.exchange (nullptr));
}

int Rack::prepareCopies (double sampleRate, int maximumBlockLength)
{
    auto* set = copySet.load();

    // A faulted set is not prepared again and reports 0 copies, like an absent one.
    if (set == nullptr || set->faulted.load())
        return 0;

    int prepared = 0;

    for (auto& copy : set->copies)
        prepared += copy->prepareAgain (sampleRate, maximumBlockLength) ? 1 : 0;

    // The mix times its fades and route smoothing at the set's rate.
    set->sampleRate = sampleRate;
    // Only ever grows: after 512, a call with 256 leaves 512.
    set->maximumBlockLength = juce::jmax (set->maximumBlockLength, maximumBlockLength);

    // A prepared instance starts from silence: the notes the layer thinks its copies hold are let go.
    if (prepared > 0)
        requestReset();

    return prepared;
}

void Rack::flushPendingNotesOff (juce::MidiBuffer& midi) noexcept
{
    if (midiBaseInUse <= 0)
        return;

    const auto channels = juce::jmax (1, midiChannelsInUse);

    // midiBaseInUse counts channels from 1, with 0 for none, and the range wraps past 16: base 15
    // with 4 channels sends CC 123 (all notes off) on 15, 16, 1 and 2.
    for (int i = 0; i < channels; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (((midiBaseInUse - 1 + i) % 16) + 1, 123, 0), 0);

    // Cleared so that a second call adds nothing.
    midiBaseInUse = 0;
}

} // namespace rack

} // namespace velmora::processor
