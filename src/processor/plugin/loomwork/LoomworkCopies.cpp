/*
 * Keeps the running copies of a rack layer in step with their master while letting single copies
 * keep a state of their own. The own states live in the rack document under the rack lock, and
 * each write there is followed by handing the layer a fresh mask of the copies that have one. An
 * open copy window adds an entry to watchedCopies, against which later captures compare. The timer
 * step first captures from those windows, then compares each master's state with the last one seen
 * and pushes a change to the copies whose mask bit is clear. Changes of the copy count run as one
 * undo group.
 */
#include "processor/plugin/loomwork/LoomworkCopies.h"

#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
/** A copy follows the master unless its bit in the own-settings mask is set (copies past 31 always follow). */
bool followsMaster (std::uint32_t ownMask, int copy) noexcept { return copy > 31 || (ownMask & (1u << copy)) == 0; }

/** One gesture of the rack page: a single undo step. */
struct RackGesture
{
    explicit RackGesture (ProcessorRacks& r)
        : racks (r)
    {
        racks.beginRackEditGroup();
    }
    // Ending the group in the destructor pairs it with the begin on every way out of the scope. An
    // unpaired begin would leave later edits in the same group.
    ~RackGesture() { racks.endRackEditGroup(); }
    ProcessorRacks& racks;
};
} // namespace

// Both hooks are held as references, so the std::function objects handed in must outlive this
// object; a temporary would dangle. In return, a function assigned to them later is picked up, and
// an empty one is tested for at each call.
LoomworkCopies::LoomworkCopies (VelmoraAudioProcessor& processorToUse,
                                const std::function<void (const juce::String&, int)>& statusHook,
                                const std::function<void()>& repaintHook)
    : processor (processorToUse)
    , showStatus (statusHook)
    , repaintPage (repaintHook)
{
}

void LoomworkCopies::status (const juce::String& text, int ms) const
{
    if (showStatus)
        showStatus (text, ms);
}

//==================================================================================================================
// Instances and own settings

juce::AudioProcessor* LoomworkCopies::getMasterInstance (int layer) const
{
    if (! LoomworkActions::isLayerIndex (layer))
        return nullptr;

    // Layer 0's master is the hosted synth, the others' their own instance
    const auto& getter = processor.getRacks().getRackLayer (layer).processorGetter;
    return getter ? getter() : nullptr;
}

// Copies count from 0. The result can be null even below getCopyCount, because an entry of the set
// or its instance may be empty, so loops over the count still test each pointer.
juce::AudioProcessor* LoomworkCopies::getCopyInstance (int layer, int copy) const
{
    if (! LoomworkActions::isLayerIndex (layer) || copy < 0)
        return nullptr;

    const auto* set = processor.getRacks().getRackLayer (layer).getCopySet();

    if (set == nullptr || copy >= set->size() || set->copies[(size_t) copy] == nullptr)
        return nullptr;

    return set->copies[(size_t) copy]->instance.get();
}

// Counts the places in the copy set, including ones without an instance; a layer with no set has
// 0.
int LoomworkCopies::getCopyCount (int layer) const
{
    if (! LoomworkActions::isLayerIndex (layer))
        return 0;

    const auto* set = processor.getRacks().getRackLayer (layer).getCopySet();
    return set != nullptr ? set->size() : 0;
}

std::uint32_t LoomworkCopies::ownSettingsMaskOf (int layer) const
{
    return processor.getRacks().copyStateMaskOf (layer);
}

bool LoomworkCopies::hasOwnSettings (int layer, int copy) const
{
    if (! LoomworkActions::isLayerIndex (layer) || copy < 0)
        return false;

    auto& racks = processor.getRacks();
    // The document's map is reached through a reference, so the lock has to last until the lookup
    // is done. The entry itself marks own settings: even an empty stored block counts.
    const juce::ScopedLock sl (racks.getRackLock());
    const auto& states = racks.getRackDocument().layers[(size_t) layer].copyStates;
    return states.find (copy) != states.end();
}

// Returns a copy of the block, which stays valid once the lock is released. No entry and an empty
// entry look the same here, so ask hasOwnSettings to tell them apart. The layer is used as an
// index unchecked and must be in range.
juce::MemoryBlock LoomworkCopies::storedOwnSettings (int layer, int copy) const
{
    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());
    const auto& states = racks.getRackDocument().layers[(size_t) layer].copyStates;
    const auto found = states.find (copy);
    return found != states.end() ? found->second : juce::MemoryBlock();
}

void LoomworkCopies::storeOwnSettings (int layer, int copy, const juce::MemoryBlock& state)
{
    auto& racks = processor.getRacks();
    {
        const juce::ScopedLock sl (racks.getRackLock());
        racks.getRackDocument().layers[(size_t) layer].copyStates[copy] = state;
    }
    // The mask is read back from the map, so this has to come after the write. Without it the
    // layer would go on with a mask that lacks this copy.
    racks.getRackLayer (layer).setIndividualCopyMask (racks.copyStateMaskOf (layer));
}

// Erasing a copy that has no entry changes nothing, so callers need not ask first. The layer must
// be in range.
void LoomworkCopies::eraseOwnSettings (int layer, int copy)
{
    auto& racks = processor.getRacks();
    {
        const juce::ScopedLock sl (racks.getRackLock());
        racks.getRackDocument().layers[(size_t) layer].copyStates.erase (copy);
    }
    racks.getRackLayer (layer).setIndividualCopyMask (racks.copyStateMaskOf (layer));
}

//==================================================================================================================
// Copy windows

bool LoomworkCopies::copyWindowOpened (int layer, int copy)
{
    auto* instance = getCopyInstance (layer, copy);

    if (instance == nullptr)
        return false;

    juce::MemoryBlock state;
    pluginguard::getState (*instance, state);
    // Replaces any earlier entry for the same copy, so reopening a window starts a new comparison.
    watchedCopies[{ layer, copy }] = std::move (state);
    return true;
}

// Works only on a watched copy. Say a window opens on state A and the user moves to B: B is stored
// and becomes the state to compare with, and the next capture finds nothing to do. Going back to A
// then differs from B, so A is stored too: the copy keeps own settings although it is back where
// it began.
void LoomworkCopies::captureCopyOwnSettings (int layer, int copy)
{
    const auto entry = watchedCopies.find ({ layer, copy });
    auto* instance = getCopyInstance (layer, copy);

    if (entry == watchedCopies.end() || instance == nullptr)
        return;

    juce::MemoryBlock state;

    // A failed read leaves both the stored settings and the comparison state as they were.
    if (! pluginguard::getState (*instance, state))
        return;

    // Untouched: the copy still follows the master (or keeps the own settings stored last)
    if (state == entry->second && (! hasOwnSettings (layer, copy) || entry->second == storedOwnSettings (layer, copy)))
        return;

    // Also reached when nothing moved since the last look but the copy's stored settings differ
    // from its present state; the store then catches up.
    storeOwnSettings (layer, copy, state);
    entry->second = std::move (state);
}

void LoomworkCopies::copyWindowClosed (int layer, int copy, bool capture)
{
    if (capture)
        captureCopyOwnSettings (layer, copy);

    // Must follow the capture, which does nothing once the entry is gone.
    watchedCopies.erase ({ layer, copy });
}

std::uint32_t LoomworkCopies::getCopyWindowMask (int layer) const
{
    std::uint32_t mask = 0;

    // Copies from 32 up have no bit and are left out, since shifting by 32 or more is undefined.
    // Windows open on copies 0 and 3 give 1 + 8 = 9.
    for (const auto& [key, state] : watchedCopies)
        if (key.first == layer && juce::isPositiveAndBelow (key.second, 32))
            mask |= 1u << (unsigned) key.second;

    return mask;
}

void LoomworkCopies::matchCopyToMaster (int layer, int copy)
{
    if (! LoomworkActions::isLayerIndex (layer) || copy < 0)
        return;

    // The window goes first, while its entry still tells that it is open.
    if (windows.closeCopyWindow && watchedCopies.count ({ layer, copy }) > 0)
        windows.closeCopyWindow (layer, copy);

    // Erased here whether or not the close hook did so already. An entry left behind would let the
    // next timed capture see the master's state as a change and store it as own settings again.
    watchedCopies.erase ({ layer, copy });
    eraseOwnSettings (layer, copy);

    auto* master = getMasterInstance (layer);
    auto* instance = getCopyInstance (layer, copy);
    juce::MemoryBlock state;

    // The own settings are gone by now even if an instance is missing or the master can't be read;
    // the copy then keeps its present state.
    if (master != nullptr && instance != nullptr && pluginguard::getState (*master, state))
        pluginguard::setState (*instance, state);

    if (repaintPage)
        repaintPage();
}

LoomworkMenu LoomworkCopies::buildCopyMenu (int layer, int copy) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer) || copy < 0)
        return menu;

    const auto own = hasOwnSettings (layer, copy);
    // Copies are numbered from 0 in the code and from 1 on screen.
    const auto shown = juce::String (copy + 1);
    menu.addHeader ("Copy " + shown + (own ? "  (its own settings)" : ""));
    menu.addItem (1, "Open copy " + shown + "'s window  (changes there are this copy's own)");
    menu.addItem (2, "Match the master again  (drop its own settings)", own);
    return menu;
}

// The ids are those given out in buildCopyMenu. Own settings are asked for again because the menu
// only shows how things stood when it was built.
void LoomworkCopies::handleCopyMenuResult (int layer, int copy, int id)
{
    if (id == 1 && windows.openCopyWindow)
        windows.openCopyWindow (layer, copy);
    else if (id == 2 && hasOwnSettings (layer, copy))
        matchCopyToMaster (layer, copy);
}

juce::String LoomworkCopies::parameterValueText (juce::AudioProcessor& instance,
                                                 juce::AudioProcessorParameter& parameter, const juce::String& label)
{
    const auto text =
        pluginguard::getText (instance, parameter, pluginguard::getValue (instance, parameter), 16).trim();
    // Text "440" with the label " Hz " gives "440 Hz"; a blank label adds no trailing space.
    const auto unit = label.trim();
    return unit.isEmpty() ? text : text + " " + unit;
}

juce::StringArray LoomworkCopies::getCopyTooltip (int layer, int copy) const
{
    juce::StringArray lines;
    const auto own = hasOwnSettings (layer, copy);
    const auto shown = juce::String (copy + 1);
    lines.add ("COPY " + shown + (own ? "  -  ITS OWN SETTINGS" : "  -  FOLLOWS THE MASTER"));

    if (! own)
    {
        lines.add ("Click: this copy's own window. What you change there stays on this copy; the master's knob moves "
                   "still reach it.");
        lines.add ("Right-click: its menu.");
        return lines;
    }

    // The layer is in range from here on, as hasOwnSettings is false for any other.
    auto* master = getMasterInstance (layer);
    auto* instance = getCopyInstance (layer, copy);
    // At most six knobs get a line and the rest are only counted: nine differences give six lines
    // and "... and 3 more".
    int listed = 0, more = 0;

    if (master != nullptr && instance != nullptr)
    {
        // The parameters a route drives move on their own: they are no settings of the copy
        rack::RouteSet routes;
        processor.getRacks().getRackLayer (layer).readRouteSet (routes);
        const auto driven = [&routes] (int param)
        {
            // The first three routes count whatever their src is, later ones only with a src of 0
            // or more. A route with fx at 0 or above is passed over, even if its param has the
            // same number.
            for (size_t r = 0; r < routes.size(); ++r)
                if (routes[r].dest == rack::Route::parameter && routes[r].fx < 0 && routes[r].param == param
                    && (r < 3 || routes[r].src >= 0))
                    return true;

            return false;
        };

        const auto& masterParams = master->getParameters();
        const auto& copyParams = instance->getParameters();
        // Parameters are paired by index, so the shorter list sets the end and neither is read
        // past it.
        const auto count = juce::jmin (masterParams.size(), copyParams.size());

        for (int i = 0; i < count; ++i)
        {
            if (driven (i))
                continue;

            auto& mine = *copyParams[i];
            auto& theirs = *masterParams[i];

            // Values run from 0 to 1, so 0.50000 against 0.50005 counts as equal while 0.50
            // against 0.51 is listed.
            if (std::abs (pluginguard::getValue (*instance, mine) - pluginguard::getValue (*master, theirs)) < 1.0e-4f)
                continue;

            if (listed == 6)
            {
                ++more;
                continue;
            }

            if (listed == 0)
                lines.add ("Its own knobs (master in brackets):");

            juce::String label;
            // The copy's label serves both values in the line.
            pluginguard::call (*instance, "getLabel", [&] { label = mine.getLabel(); });
            lines.add ("  " + pluginguard::getName (*instance, mine, 28) + "   "
                       + parameterValueText (*instance, mine, label) + "   ("
                       + parameterValueText (*master, theirs, label) + ")");
            ++listed;
        }

        if (more > 0)
            lines.add ("  ... and " + juce::String (more) + " more");
    }

    if (listed == 0)
        lines.add ("No knob differs from the master now - its own settings are ones that aren't knobs (or a master "
                   "move has caught up).");

    lines.add ("Click: its window.  Right-click: match the master again.");
    return lines;
}

//==================================================================================================================
// The master push

void LoomworkCopies::syncCopiesToMaster (double nowMs)
{
    // nowMs must come from the same clock as the layers' mirror time, since the two are subtracted
    // below.
    auto& racks = processor.getRacks();

    // What open copy windows changed is kept now and then, so that a save while they are open holds it
    if (nowMs - lastCaptureMs >= captureEveryMs)
    {
        lastCaptureMs = nowMs;

        // A capture may assign to an entry's state but neither adds nor removes entries, which
        // keeps this loop over the map valid.
        for (const auto& [key, seen] : watchedCopies)
            captureCopyOwnSettings (key.first, key.second);
    }

    for (int layer = 0; layer < numLayers; ++layer)
    {
        const auto i = (size_t) layer;

        if (! racks.isLayerActive (layer))
            continue;

        if (getCopyCount (layer) == 0)
        {
            // Forgetting the state makes the first step after copies return take a new starting
            // point instead of comparing with an old one.
            masterStates[i].reset();
            masterSeen[i] = false;
            continue;
        }

        // The parameter mirror carries knob moves at once; the whole state follows once they rested
        const auto stamp = racks.getRackLayer (layer).getLastMirrorTime();

        // With a knob move at 1000 ms, a step at 1600 is skipped and one at 1700 goes on.
        if (nowMs - stamp < masterRestMs)
            continue;

        auto* master = getMasterInstance (layer);

        if (master == nullptr)
            continue;

        // True on the first check after a mirrored move. With a move at 1000 and the check at
        // 1700, a changed state is then noted but not pushed, since the mirror has carried the
        // move. At the next check 1000 is no longer above 1700, so a change found there came
        // another way and is pushed.
        const bool fresh = stamp > lastCopyCheckMs[i];

        if (fresh)
            lastCopyCheckMs[i] = nowMs;

        const bool open = isMasterOpen (layer);
        juce::MemoryBlock state;

        if (! pluginguard::getState (*master, state))
            continue;

        // The first state seen is only a starting point; the copies are left alone.
        if (! masterSeen[i])
        {
            masterSeen[i] = true;
            masterStates[i] = std::move (state);
            masterWindowWasOpen[i] = open;
            continue;
        }

        const bool changed = state != masterStates[i];

        // The comparison has to come first, because the move empties state; from here on only
        // masterStates holds it.
        if (changed)
            masterStates[i] = std::move (state);

        // The old flag is updated only when a step gets this far. A window closed while the knobs
        // still rest, or while the state can't be read, is therefore still noticed by a later
        // step.
        const bool justClosed = masterWindowWasOpen[i] && ! open;
        masterWindowWasOpen[i] = open;

        // While the master window is open its changes wait for it to close
        if (changed && open)
            pendingMasterPush[i] = true;

        // Either an unmirrored change with the window closed, or changes gathered while it was
        // open and released by its closing.
        if ((changed && ! fresh && ! open) || (pendingMasterPush[i] && justClosed))
            pushMasterState (layer, masterStates[i]);
    }
}

void LoomworkCopies::pushMasterState (int layer, const juce::MemoryBlock& state)
{
    // Cleared before the early return below, so a push that turns out to be needless is not tried
    // again.
    pendingMasterPush[(size_t) layer] = false;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto ownMask = ownSettingsMaskOf (layer);
    const auto count = getCopyCount (layer);
    int first = 0;

    // Finds the copy that stands for all followers. With four copies and mask 5, copies 0 and 2
    // have own settings, so first is 1 and the push reaches 1 and 3. If all have their own, first
    // equals count and the lookup below gives null, which ends the push.
    while (first < count && ! followsMaster (ownMask, first))
        ++first;

    auto* firstCopy = getCopyInstance (layer, first);

    if (firstCopy == nullptr || ! pluginguard::getState (*firstCopy, scratch) || scratch == state)
        return;

    for (int c = first; c < count; ++c)
    {
        auto* instance = getCopyInstance (layer, c);

        if (instance == nullptr || ! followsMaster (ownMask, c))
            continue;

        pluginguard::setState (*instance, state);

        // A pushed state is no change of the copy's own
        if (auto watched = watchedCopies.find ({ layer, c }); watched != watchedCopies.end())
            watched->second = state;
    }

    // Counts pushes, not copies; the time includes reading the first follower's state.
    ++pushCount;
    lastPushMs = juce::Time::getMillisecondCounterHiRes() - started;
}

//==================================================================================================================
// How many copies a layer runs

void LoomworkCopies::setCopies (int layer, int count)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    auto& racks = processor.getRacks();
    auto& doc = racks.getRackDocument();
    // A count of 0 becomes 1 and 20 becomes 14.
    const auto n = juce::jlimit (1, 14, count);
    juce::String message;
    {
        // The inner scope ends the undo group before the status line and the repaint.
        const RackGesture gesture (racks);
        {
            const juce::ScopedLock sl (racks.getRackLock());
            doc.layers[(size_t) layer].flags.modeSet = true;

            if (layer == 0)
                doc.mainCopies = n;
        }

        // Layer 0 changes its running copies only when its synth is ready; until then the count
        // just stays in the document.
        if (layer != 0)
            racks.setLayerCopies (layer, n, message);
        else if (racks.hostedSynth != nullptr && racks.hostedSynth->isPluginReady())
            racks.setMainLayerCopies (n, message);
    }

    if (message.isNotEmpty())
        status ("Loomwork: " + message, 3000);

    if (repaintPage)
        repaintPage();
}

void LoomworkCopies::setOneInstance (int layer, bool oneInstance)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    auto& racks = processor.getRacks();
    auto& doc = racks.getRackDocument();
    juce::String message;
    {
        const RackGesture gesture (racks);
        // Filled in under the lock and used after it is released, so the document isn't read
        // without the lock.
        int mainCount = 1;
        {
            const juce::ScopedLock sl (racks.getRackLock());
            auto& flags = doc.layers[(size_t) layer].flags;
            flags.modeSet = true;

            if (layer == 0)
            {
                doc.mainWhole = oneInstance;

                // A stored 1 becomes 2 and a stored 5 stays 5. One-instance mode runs a single
                // copy but leaves the stored number alone, so 5 comes back when copies are chosen
                // again.
                if (! oneInstance && doc.mainCopies < 3)
                    doc.mainCopies = 2;

                mainCount = oneInstance ? 1 : doc.mainCopies;
            }
            else
            {
                // No count is remembered for these layers: leaving one-instance mode below asks
                // for 2 copies, whatever ran before.
                flags.whole = oneInstance;
            }
        }

        // The processor's message is not shown: the mode's own line says what happened
        if (layer != 0)
            racks.setLayerCopies (layer, oneInstance ? 1 : 2, message);
        else if (racks.hostedSynth != nullptr && racks.hostedSynth->isPluginReady())
            racks.setMainLayerCopies (mainCount, message);
    }

    status (oneInstance ? "Loomwork: one instance, the synth's own MPE"
                        : "Loomwork: copies - one note each. Add more for bigger chords",
            2600);

    if (repaintPage)
        repaintPage();
}

// Builds the texts only and uses the count as given; the limit of 14 is applied in setCopies.
LoomworkCopies::Question LoomworkCopies::describeCopiesQuestion (int count)
{
    const auto n = juce::String (count);
    return { "Use " + n + " copies?",
             "Each copy is a whole instance of the synth, so " + n + " copies use about " + n
                 + "x the CPU of one. Fine on a fast machine - drop back with the - button if playback stutters.",
             "Use " + n };
}

} // namespace velmora::processor
