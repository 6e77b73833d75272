// The live values the page pushes into the shown cards between rebuilds: controls, panels, copy cells, pads,
// output labels and held notes (each compared before it changes anything, false when the card's shape changed),
// and the activity entries behind meters, note flashes and line flows.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Only these six fields decide whether setCardPads stores the new pads and repaints.
bool samePadForLive (const LoomworkCanvas::Pad& a, const LoomworkCanvas::Pad& b)
{
    return a.name == b.name && a.sample == b.sample && a.colour == b.colour && a.loaded == b.loaded
           && a.coloured == b.coloured && a.dot == b.dot;
}

// Below 4 a line stands still, from 4 to 18 it is lifted to 18, and above that it is capped at
// 260. A product of 15 gives 18 and 288 gives 260.
float flowSpeedForLive (float product)
{
    return product < 4.0f ? 0.0f : product < 18.0f ? 18.0f : juce::jmin (product, 260.0f);
}
} // namespace

void LoomworkCanvas::markCardChanged (const Card& card)
{
    const auto topLeft = toScreen ({ card.x, card.y });
    const juce::Rectangle<float> area (topLeft.x, topLeft.y, card.width * viewState.zoom,
                                       LoomworkCardGeometry::cardHeight (card) * viewState.zoom);
    // The margin grows with the zoom and has 2 fixed pixels on top: 9 pixels at zoom 0.5. The same
    // rectangle goes to the painter and to repaint, so both cover the same area.
    const auto dirty = area.expanded (14.0f * viewState.zoom + 2.0f).getSmallestIntegerContainer();
    painter->invalidateStill (dirty);
    repaint (dirty);
}

bool LoomworkCanvas::setCardControls (const juce::String& id, std::vector<Row> rows)
{
    const int i = cardIndex (id);

    // An unknown id answers true, since false is kept for a card whose shape no longer fits. The
    // other setters with a result do the same.
    if (i < 0)
        return true;

    auto& card = cards[(size_t) i];

    // The number of rows is the shape here; on a mismatch the card is left untouched.
    if (card.rows.size() != rows.size())
        return false;

    if (card.rows != rows)
    {
        card.rows = std::move (rows);
        markCardChanged (card);
    }

    return true;
}

bool LoomworkCanvas::setCardPanel (const juce::String& id, Monitor monitor)
{
    const int i = cardIndex (id);

    if (i < 0)
        return true;

    auto& card = cards[(size_t) i];

    // A different kind counts as a new shape; within the same kind the panel is just replaced.
    if (card.monitor.kind != monitor.kind)
        return false;

    if (card.monitor != monitor)
    {
        card.monitor = std::move (monitor);
        markCardChanged (card);
    }

    return true;
}

bool LoomworkCanvas::setCardCells (const juce::String& id, std::vector<int> values, std::vector<bool> on,
                                   std::vector<bool> dim)
{
    const int i = cardIndex (id);

    if (i < 0)
        return true;

    auto& card = cards[(size_t) i];

    // Only the number of values is the shape. The on and dim lists are stored as they come, so the
    // caller keeps them in step with the values.
    if (card.cells.size() != values.size())
        return false;

    if (card.cells != values || card.cellOn != on || card.cellDim != dim)
    {
        card.cells = std::move (values);
        card.cellOn = std::move (on);
        card.cellDim = std::move (dim);
        markCardChanged (card);
    }

    return true;
}

bool LoomworkCanvas::setCardPads (const juce::String& id, bool hasPads, bool expanded, std::vector<Pad> pads)
{
    const int i = cardIndex (id);

    if (i < 0)
        return true;

    auto& card = cards[(size_t) i];

    // The size test must come before std::equal below, which reads as many entries from card.pads
    // as pads holds.
    if (card.hasPads != hasPads || card.padsExpanded != expanded || card.pads.size() != pads.size())
        return false;

    if (! std::equal (pads.begin(), pads.end(), card.pads.begin(), samePadForLive))
    {
        card.pads = std::move (pads);
        markCardChanged (card);
    }

    return true;
}

void LoomworkCanvas::setCardOutputLabel (const juce::String& id, int port, const juce::String& label)
{
    const int i = cardIndex (id);

    // Short-circuiting matters: the card is indexed only once i is known to be valid. An unknown
    // card or port is ignored.
    if (i < 0 || port < 0 || port >= (int) cards[(size_t) i].outputs.size())
        return;

    auto& card = cards[(size_t) i];

    if (card.outputs[(size_t) port].name != label)
    {
        card.outputs[(size_t) port].name = label;
        markCardChanged (card);
    }
}

// Keeps the notes that have just stopped, with their release time, beside those still sounding. It
// relies on being called repeatedly, as old entries are dropped only here.
void LoomworkCanvas::setCardHeldNotes (const juce::String& id, std::vector<int> notes)
{
    const int i = cardIndex (id);

    if (i < 0 || cards[(size_t) i].noteModule.kind != 3)
        return;

    auto& card = cards[(size_t) i];
    auto& held = heldNotes[id];
    const double now = nowMs();
    // Captures notes by reference, so its last use has to come before notes is moved into the card
    // below.
    const auto sounding = [&notes] (int note) { return std::find (notes.begin(), notes.end(), note) != notes.end(); };

    // The card still holds the previous call's notes here; one that is missing from the new list
    // has just been released.
    for (const int note : card.noteModule.soundingNotes)
        if (! sounding (note))
            held.emplace_back (note, now);

    // A released note stays for 500 ms or until it sounds again. Released at 1000, it goes on the
    // first call after 1500.
    held.erase (std::remove_if (held.begin(), held.end(),
                                [&] (const std::pair<int, double>& entry)
                                { return now - entry.second > 500.0 || sounding (entry.first); }),
                held.end());

    // While released notes remain, the card is marked on every call, even if the sounding notes
    // are the same, because their age has changed.
    if (notes != card.noteModule.soundingNotes || ! held.empty())
    {
        card.noteModule.soundingNotes = std::move (notes);
        markCardChanged (card);
    }
}

// Indexing adds an empty list for an id not seen before, so there is always something to refer to,
// and the method can't be const.
const std::vector<std::pair<int, double>>& LoomworkCanvas::getHeldNotes (const juce::String& id)
{
    return heldNotes[id];
}

void LoomworkCanvas::setCardLineFlow (const juce::String& id, const Levels& levels)
{
    if (! flowOn)
        return;

    auto& s = wireLayer->getFlowStates()[id];
    s.lastLevelMs = nowMs();

    // Levels 1 to 4 drive the four speeds; level 0 isn't used here.
    const float computed[] = { flowSpeedForLive (576.0f * levels[1]), flowSpeedForLive (150.0f * levels[2]),
                               flowSpeedForLive (150.0f * levels[3]), flowSpeedForLive (150.0f * levels[4]) };
    bool anyMoving = false;

    for (size_t k = 0; k < 4; ++k)
    {
        // A rise takes effect at once, a fall is eased per call. From 100 down to silence the
        // speeds are 45, 20.25, 9.1 and then 0, as 4.1 is under the cutoff of 6. Without the
        // cutoff the easing would leave a tiny speed that still counts as moving.
        float speed = computed[k] < s.speeds[k] ? 0.45f * s.speeds[k] + 0.55f * computed[k] : computed[k];

        if (speed < 6.0f)
            speed = 0.0f;

        s.speeds[k] = speed;
        anyMoving = anyMoving || speed > 0.0f;
    }

    if (anyMoving && ! isTimerRunning())
        startTimer (33);
}

void LoomworkCanvas::setCardActivity (const juce::String& id, float level, bool newNote, bool playing)
{
    if (! flowOn)
        return;

    auto& s = wireLayer->getFlowStates()[id];

    // The glow rises at once and falls gradually: from 1.0 with silence coming in, it goes to 0.6,
    // then 0.36.
    if (level <= s.glow)
        level = 0.4f * level + 0.6f * s.glow;

    // Step 0 is dark and 1 to 10 are the lit steps: 0.05 gives 1, 0.55 gives 6, and the inner
    // limit keeps 1.0 at 10.
    const int step = level < 0.01f ? 0 : juce::jmin (juce::jmax ((int) (10.0f * level), 0), 9) + 1;
    const bool stepChanged = step != s.step;
    s.glow = level < 0.005f ? 0.0f : level;
    s.step = step;

    if (newNote)
        s.lastNoteMs = nowMs();

    s.playing = playing;

    // Wires are repainted only when the step changes, so small level movements cost no drawing.
    if (stepChanged)
    {
        for (const auto& link : links)
        {
            // Only plain audio links that leave this card are repainted; links arriving at it are
            // left alone.
            if (link.kind != audioKind || link.sharedVoices || link.special || link.fromCard != id)
                continue;

            std::array<juce::Point<float>, 4> curve;

            if (wireLayer->wireCurve (link, curve))
            {
                // The box round the curve's four points is widened by 10 pixels to leave room for
                // what is drawn beside the line.
                const auto area = juce::Rectangle<float>::findAreaContainingPoints (curve.data(), 4)
                                      .expanded (10.0f)
                                      .getSmallestIntegerContainer();
                painter->invalidateStill (area);
                repaint (area);
            }
        }
    }

    if (newNote && ! isTimerRunning())
        startTimer (33);
}

// Uses find rather than indexing, so asking about a card without activity adds no entry and
// answers null. The pointer leads into the container, so it must not be kept after the entries are
// cleared.
const LoomworkCanvas::FlowState* LoomworkCanvas::Wires::getFlowState (const juce::String& id) const
{
    const auto found = flowStates.find (id);
    return found == flowStates.end() ? nullptr : &found->second;
}

void LoomworkCanvas::setLiveDisplay (bool on)
{
    if (on == flowOn)
        return;

    // Set before the clean-up: with the flag off, setCardLineFlow and setCardActivity return
    // early, so they neither refill the states nor restart the timer.
    flowOn = on;

    if (! on)
    {
        wireLayer->getFlowStates().clear();
        stopTimer();
    }

    repaint();
}

} // namespace velmora::ui
