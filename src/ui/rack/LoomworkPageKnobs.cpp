/*
 * Turns knob drags and stepper clicks on rack cards into host calls, choosing the handler from the
 * open module and the card id's prefix. A drag first offers itself to the module cards, then to
 * mix nodes, the return card and the utility cards; a step goes by the open module path before any
 * prefix is looked at. Both routes read the page's snapshot and never write to it. Drags also
 * share one remembered position (key, time, value), so only one knob at a time can carry on from
 * where it was left.
 */
#include "ui/rack/LoomworkPageKnobs.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/page/LoomworkCardParts.h"
#include "ui/rack/page/LoomworkGraphNodes.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A 0..1 knob's value after a move. */
float movedKnobLevel (float start, float amount, bool fine)
{
    // Full travel takes 200 pixels, or 1000 with fine: from 0.4, a move of 20 gives 0.5, or 0.42
    // when fine.
    return juce::jlimit (0.0f, 1.0f, start + amount * (fine ? 0.001f : 0.005f));
}
} // namespace

int steppedBendRange (int current, int step)
{
    // Must stay in ascending order, because the search below keeps the last entry not above the
    // current range.
    static constexpr std::array<int, 11> steps { 0, 1, 2, 3, 4, 5, 7, 12, 24, 36, 48 };
    int index = 0;

    // A range between two entries counts as the lower one: 9 lands on 7, so a step up gives 12 and
    // a step down gives 5. A negative range stays at index 0.
    for (int i = 0; i < (int) steps.size(); ++i)
        if (steps[(size_t) i] <= current)
            index = i;

    return steps[(size_t) juce::jlimit (0, (int) steps.size() - 1, index + step)];
}

bool LoomworkPageKnobs::dragContinues (const juce::String& key) const
{
    // The key is compared as well as the time, so a quick change to another knob does not inherit
    // the first knob's value.
    return key == dragKey && clock() - dragTime <= dragContinueMs;
}

void LoomworkPageKnobs::storeMove (const juce::String& key, float value)
{
    // The value kept is the limited one, so pushing past an end builds up no overshoot: after 50
    // extra pixels at 1.0, moving back by 20 gives 0.9 at once.
    dragKey = key;
    dragTime = clock();
    dragValue = value;
}

//==============================================================================
void LoomworkPageKnobs::dragCardKnob (const juce::String& cardId, int index, float amount, bool fine)
{
    // True from the module handler means the card was a module's, even if nothing was sent, so the
    // id prefixes below are not tried for it.
    if (page.host == nullptr || dragModuleKnob (cardId, index, amount, fine))
        return;

    const auto& snapshot = page.snapshot;

    if (cardId.startsWith ("G"))
    {
        if (! isTopNodeOfType (snapshot, cardId, "mix"))
            return;

        // The knob index is a position in this list of the mix's input wires, and the same index
        // goes to the host; an index past the last wire is ignored.
        const auto edges = mixInputEdges (snapshot, cardId);

        if (index < 0 || index >= (int) edges.size())
            return;

        const auto key = cardId + juce::String (index);
        const float start = dragContinues (key) ? dragValue : edges[(size_t) index].level;
        const float value = movedKnobLevel (start, amount, fine);
        storeMove (key, value);
        page.host->onSetWireLevel (cardId, index, value);
        return;
    }

    if (cardId == "ret")
        dragReturnSend (index, amount, fine);
    else if (cardId.startsWith ("U"))
        dragUtilityKnob (cardId, index, amount, fine);
}

bool LoomworkPageKnobs::dragModuleKnob (const juce::String& cardId, int index, float amount, bool fine)
{
    juce::String path;
    const LoomworkPageTypes::Snapshot::Node* node = nullptr;

    if (! resolveModuleCard (page.snapshot, page.modulePath, cardId, path, node))
        return false;

    // A control that a macro drives follows the macro, not the mouse.
    if (index < 0 || index >= (int) node->controls.size() || node->controls[(size_t) index].mapped)
        return true;

    const auto key = cardId + juce::String (index);
    const float start = dragContinues (key) ? dragValue : moduleControlValue (page.snapshot, *node, path, index);
    const float value = movedKnobLevel (start, amount, fine);
    storeMove (key, value);
    page.host->onSetModuleLevel (path, node->controls[(size_t) index].name, value);
    return true;
}

void LoomworkPageKnobs::dragReturnSend (int index, float amount, bool fine)
{
    const auto& sending = page.tables.sendingLayers;
    // While a drag runs, the layer is read back from the key ("ret:3" gives 3) and not looked up
    // by index, so the drag keeps its layer even if the list of sending layers changes under it.
    const bool running = dragKey.startsWith ("ret:") && clock() - dragTime <= dragContinueMs;
    const int layer = running ? dragKey.fromFirstOccurrenceOf (":", false, false).getIntValue()
                      : index >= 0 && index < (int) sending.size() ? sending[(size_t) index]
                                                                   : -1;
    // A layer of -1, from an index outside the list, is expected to find nothing and ends the move
    // here.
    const auto* l = findLayer (page.snapshot, layer);

    if (l == nullptr)
        return;

    const float value = movedKnobLevel (running ? dragValue : l->sendLevel, amount, fine);
    storeMove ("ret:" + juce::String (layer), value);
    page.host->onSetFxSend (layer, value);
}

void LoomworkPageKnobs::dragUtilityKnob (const juce::String& cardId, int index, float amount, bool fine)
{
    if (index != 0 && index != 1)
        return;

    const int layer = rack::parseCardIndex (cardId);
    const int copy = rack::parseIdSuffixOrNone (cardId);
    const auto key = cardId + juce::String (index);
    const float start = dragContinues (key) ? dragValue : utilityControlValue (page.snapshot, layer, copy, index);
    // Control 0 covers -60 to 12 at 0.25 per pixel, so full travel is 288 pixels; control 1 covers
    // -1 to 1 at 0.01, which is 200. Fine moves are five times slower.
    const float value = index == 0 ? juce::jlimit (-60.0f, 12.0f, start + amount * (fine ? 0.05f : 0.25f))
                                   : juce::jlimit (-1.0f, 1.0f, start + amount * (fine ? 0.002f : 0.01f));
    storeMove (key, value);
    page.host->onSetLevelDb (layer, copy, index, value);
}

//==============================================================================
void LoomworkPageKnobs::stepCardValue (const juce::String& cardId, int which, int step)
{
    if (page.host == nullptr)
        return;

    if (! page.modulePath.empty())
        stepInsideModule (cardId, which, step);
    else if (cardId.startsWith ("G"))
        stepGraphNode (cardId, which, step);
    else
        stepLayerCard (cardId, which, step);
}

void LoomworkPageKnobs::setModuleNodeProperty (const juce::String& nodeUid, const juce::String& property,
                                               const juce::var& value)
{
    if (page.host == nullptr || page.modulePath.empty())
        return;

    // The edit goes to the last entry of the path, the module currently open, not to the modules
    // around it.
    page.host->onModuleEdit (
        page.modulePath.back().second,
        makeJsonObject ({ { "op", "set" }, { "node", nodeUid }, { "prop", property }, { "value", value } }));
}

void LoomworkPageKnobs::stepInsideModule (const juce::String& cardId, int which, int step)
{
    const auto uid = rack::stripModulePrefix (cardId);
    const auto* node = page.findViewNode (uid);

    if (node == nullptr)
        return;

    // A transpose has one value, whichever stepper moved; the other modules' rows beyond their last are that row.
    const int row = node->type == "ntranspose" ? 0 : juce::jlimit (0, 2, which);
    // The callback holds uid by reference, so it is valid only during this call.
    node->stepNoteModuleOption (row, step,
                                [this, &uid] (const juce::String& property, int value)
                                { setModuleNodeProperty (uid, property, value); });
}

void LoomworkPageKnobs::stepGraphNode (const juce::String& cardId, int which, int step)
{
    const auto* node = findTopNode (page.snapshot, cardId);

    if (node == nullptr)
        return;

    auto* host = page.host;
    const auto setProperty = [host, &cardId] (const juce::String& property, int value)
    { host->onSetNodeProperty (cardId, property, value); };

    // Node types not named here have nothing to step and are ignored. The velocity node gets which
    // unchanged, while the filter's row is limited to 0..2 first.
    if (node->type == "ccin")
        setProperty ("cc", juce::jlimit (0, 127, node->number + step));
    else if (node->type == "nvelocity")
        node->stepVelocityOption (which, step, setProperty);
    else if (node->type == "ntranspose")
        node->stepNoteModuleOption (0, step, setProperty);
    else if (node->type == "nfilter")
        node->stepNoteModuleOption (juce::jlimit (0, 2, which), step, setProperty);
}

void LoomworkPageKnobs::stepLayerCard (const juce::String& cardId, int which, int step)
{
    const int layer = rack::parseCardIndex (cardId);
    const auto* l = findLayer (page.snapshot, layer);
    auto* host = page.host;

    if (l == nullptr)
        return;

    if (cardId.startsWith ("Q"))
    {
        const int route = rack::parseIdSuffix (cardId);
        const auto* r = findLayerRoute (page.snapshot, layer, route);

        if (r == nullptr)
            return;

        if (which == 0)
        {
            // Wraps round the eight operations both ways; the second % is needed because C++ keeps
            // the sign: 0 stepped by -1 gives -1, then 7. A negative stored operation counts as 0.
            const int op = ((juce::jmax (0, r->mathOp) + step) % 8 + 8) % 8;
            host->onSetInputRouteParam (layer, route, 0, (float) op);
        }
        else
            host->onSetInputRouteParam (layer, route, 2, juce::jlimit (0.0f, 1.0f, r->bAmount + (float) step * 0.05f));

        return;
    }

    if (cardId.startsWith ("T"))
    {
        // Stepper 0 moves by twelves and the others by ones, and the result stops at the limits:
        // 40 plus one step of 12 gives 48, not 52.
        host->onSetTranspose (layer, juce::jlimit (-48, 48, l->transpose + (which == 0 ? step * 12 : step)));
        return;
    }

    if (! cardId.startsWith ("L"))
        return;

    // The first stepper is a toggle, so the step's sign and size do not matter. The bend range can
    // be stepped only while glide notes are off.
    if (which == 0)
        host->onSetGlideNotes (layer, ! l->glideNotes);
    else if (which == 1 && ! l->glideNotes)
        host->onSetBendRange (layer, steppedBendRange (l->bendRange, step));
}

} // namespace velmora::ui
