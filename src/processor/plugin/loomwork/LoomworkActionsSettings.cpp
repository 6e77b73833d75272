/*
 * Sets what a layer receives and how loud it plays, and manages the rack document's monitors, card
 * positions and channel mode. Layer values are written straight to the layer's settings, while the
 * document's lists and flags are changed under the rack lock. The methods open a Gesture before
 * they write, and where a lock is needed it is taken after the gesture and so released before it
 * ends. Out-of-range layers are ignored, and masks and levels are cut to their valid range.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
} // namespace

// Signal 0 is the notes and 5 the audio; 1 to 4 are the expression lines, kept as bits of one
// value.
void LoomworkActions::setLayerSignal (int layer, int which, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer) || which < 0 || which > 5)
        return;

    const Gesture gesture (processor);
    auto& s = processor.getRacks().getRackLayer (layer).settings;

    if (which == 0)
        s.notes.store (on);
    else if (which == 5)
        s.audio.store (on);
    else
    {
        // Line signals start at 1, so signal 3 has bit 4. Switching it off with lines at 15 leaves
        // 11, and the & 15 drops bits outside the four lines.
        const auto bit = 1 << (which - 1);
        const auto lines = s.lines.load();
        s.lines.store ((on ? lines | bit : lines & ~bit) & 15);
    }

    hooks.repaint();
}

// Keeps one bit per MIDI channel and drops the rest. A mask of 0 is accepted and leaves no channel
// selected.
void LoomworkActions::setLayerChannels (int layer, unsigned mask)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    processor.getRacks().getRackLayer (layer).settings.chans.store (mask & 0xffffu);
}

void LoomworkActions::setLayersByChannel (bool on)
{
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    processor.getRacks().getRackDocument().byChan = on;
}

// The index says how value is read: decibels for gain (0), -1 to 1 for pan (1), and above 0.5 as
// on for mute (others). Gain is stored as a linear factor: 0 dB gives 1, -6 dB about 0.5, 20 dB
// would be 10 and is held at 4, and -59.9 dB or less is silence. A negative copy addresses the
// layer itself.
void LoomworkActions::setMixValue (int layer, int copy, int which, float value)
{
    if (! LoomworkActions::isLayerIndex (layer) || copy >= rack::LayerSettings::maxCopies)
        return;

    // Not above -100 also catches a value that is not a number.
    const auto gain =
        value <= -59.9f || ! (value > -100.0f) ? 0.0f : juce::jlimit (0.0f, 4.0f, std::pow (10.0f, value / 20.0f));
    const auto pan = juce::jlimit (-1.0f, 1.0f, value);
    const auto mute = value > 0.5f;
    const Gesture gesture (processor);
    auto& s = processor.getRacks().getRackLayer (layer).settings;

    if (copy < 0)
    {
        if (which == 0)
            s.gain.exchange (gain);
        else if (which == 1)
            s.pan.exchange (pan);
        else
            s.mute.exchange (mute);

        return;
    }

    // The index is in range here: negative copies have returned above, and the upper end was
    // checked on entry.
    auto& audio = s.copyAudio[(size_t) copy];

    if (which == 0)
        audio.gain.store (gain);
    else if (which == 1)
        audio.pan.store (pan);
    else
        audio.mute.store (mute);
}

void LoomworkActions::addMonitor (const juce::String& from, int port, int type)
{
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    auto& doc = processor.getRacks().getRackDocument();
    // The id counter only goes up, so the id of a removed monitor is not given to a new one. A
    // type other than 1 is stored as 0.
    doc.monitors.push_back ({ doc.nextMonitorId++, from, port, type == 1 ? 1 : 0 });
}

void LoomworkActions::removeMonitor (int id)
{
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    auto& monitors = processor.getRacks().getRackDocument().monitors;
    // remove_if moves the kept monitors forward and erase cuts off the rest. An id that is not in
    // the list removes nothing.
    monitors.erase (std::remove_if (monitors.begin(), monitors.end(), [id] (const auto& m) { return m.id == id; }),
                    monitors.end());
}

void LoomworkActions::setMonitorSource (int id, const juce::String& from, int port)
{
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());

    // Source and port change together, while the monitor keeps its id, type and place in the list.
    // An unknown id changes nothing.
    for (auto& m : processor.getRacks().getRackDocument().monitors)
        if (m.id == id)
        {
            m.from = from;
            m.port = port;
        }
}

void LoomworkActions::tidyCards()
{
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    // Forgets every stored position, so getCardPositions returns an empty map until a card is
    // moved again.
    processor.getRacks().getRackDocument().cardPositions.clear();
}

void LoomworkActions::toggleMulticore()
{
    const Gesture gesture (processor);
    // Goes through setRackMulticore instead of writing the document's flag directly, so the rack
    // itself carries out the switch.
    processor.getRacks().setRackMulticore (! processor.getRacks().getRackDocument().multicore.load());
}

} // namespace velmora::processor
