// The rack page's answers to values changed on the cards: a layer's copies stepped or typed, the numbers typed
// into steppers (a velocity filter's window, a MATH card's amount, a layer's bend range), the cards' switches, an
// effect's mix slider, knob drags and steps (LoomworkPageKnobs) and a control put back to its default.

#include "ui/rack/LoomworkPage.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/page/LoomworkCardParts.h"
#include "ui/rack/page/LoomworkPortTables.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The most copies a layer runs. */
constexpr int pageValuesMaxCopies = 14, pageValuesConfirmCopies = 9;

bool pageValuesAllDigits (const juce::String& text) { return text.containsOnly ("0123456789"); }

/** An effect card of a layer's chain ("X") or of a bus ("B"). */
bool pageValuesIsEffectCard (const juce::String& cardId) { return cardId.startsWith ("X") || cardId.startsWith ("B"); }

/** The layer record of a layer card ("L"n) in the snapshot, else null. */
const LoomworkPageTypes::Snapshot::Layer* pageValuesLayerOf (const LoomworkPageTypes::Snapshot& snapshot,
                                                             const juce::String& cardId)
{
    return cardId.startsWith ("L") ? findLayer (snapshot, rack::parseCardIndex (cardId)) : nullptr;
}
/** Why a count typed into a one-instance layer's copies box changes nothing. */
juce::String pageValuesOneInstanceText (const LoomworkPageTypes::Snapshot::Layer& l)
{
    const auto layer = "layer " + juce::String (l.index + 1);

    if (l.builtInInstrument)
        return layer + " plays its built-in instrument as one instance - it takes no copies";

    return layer
           + " plays as one instance (the synth's own MPE) and runs no copies - press + on its copies box to "
             "play it as copies";
}
} // namespace

void LoomworkPage::installValueCallbacks()
{
    canvas.getCallbacks().onCopiesStep = [this] (const juce::String& id, int step)
    {
        const auto* l = pageValuesLayerOf (snapshot, id);

        if (host == nullptr || l == nullptr)
            return;

        // One instance: a plus goes back to copies, except for a built-in instrument, which stays one
        if (l->oneInstance)
        {
            if (step > 0 && ! l->builtInInstrument)
                host->onSetOneInstance (l->index, false);

            return;
        }

        const int copies = juce::jlimit (1, pageValuesMaxCopies, l->copyCount + step);

        if (copies != l->copyCount)
            host->onSetCopies (l->index, copies);
    };

    canvas.getCallbacks().onCopiesTyped = [this] (const juce::String& id, const juce::String& text)
    {
        const auto* l = pageValuesLayerOf (snapshot, id);

        // An emptied box is no count: it changes nothing
        if (host == nullptr || l == nullptr || text.isEmpty() || ! pageValuesAllDigits (text))
            return;

        const int copies = juce::jlimit (1, pageValuesMaxCopies, text.getIntValue());

        if (copies == l->copyCount)
            return;

        // One instance plays every note itself and runs no copies: the count is refused with the reason
        if (l->oneInstance)
        {
            host->onStatus (pageValuesOneInstanceText (*l));
            return;
        }

        if (copies >= pageValuesConfirmCopies)
            host->onConfirmCopies (l->index, copies);
        else
            host->onSetCopies (l->index, copies);
    };

    canvas.getCallbacks().onStepperTyped = [this] (const juce::String& id, int stepper, const juce::String& text)
    {
        if (host == nullptr || text.isEmpty() || ! pageValuesAllDigits (text))
            return;

        // A velocity filter's window: the first number moves the low end, the second the high end, each
        // carrying the other along when they would cross
        if (const auto* node = findViewNode (rack::stripModulePrefix (id));
            node != nullptr && node->type == "nvelocity")
        {
            const int v = juce::jlimit (1, 127, text.getIntValue());

            if (stepper == 1)
            {
                host->onSetNodeProperty (id, "olo", v);

                if (node->ohi < v)
                    host->onSetNodeProperty (id, "ohi", v);
            }
            else if (stepper == 2)
            {
                host->onSetNodeProperty (id, "ohi", v);

                if (v < node->olo)
                    host->onSetNodeProperty (id, "olo", v);
            }

            return;
        }

        // A MATH card's amount, in percent
        if (id.startsWith ("Q"))
        {
            if (stepper == 1)
                host->onSetInputRouteParam (rack::parseCardIndex (id), rack::parseIdSuffix (id), 2,
                                            juce::jlimit (0.0f, 1.0f, (float) text.getIntValue() / 100.0f));

            return;
        }

        if (const auto* l = pageValuesLayerOf (snapshot, id); l != nullptr && stepper == 1 && ! l->glideNotes)
            host->onSetBendRange (l->index, juce::jlimit (0, 96, text.getIntValue()));
    };

    canvas.getCallbacks().onRowClicked = [this] (const juce::String& id, int row) { toggleCardControl (id, row); };

    canvas.getCallbacks().onRowValueSet = [this] (const juce::String& id, int row, float value)
    {
        if (host != nullptr && row == 0 && pageValuesIsEffectCard (id))
            host->onSetEffectValue (rack::parseOutputOrBusIndex (id), rack::parseCardPortIndex (id), 0, value);
    };

    canvas.getCallbacks().onRowDragged = [this] (const juce::String& id, int row, float deltaY, bool shift)
    { dragCardKnob (id, row, deltaY, shift); };

    canvas.getCallbacks().onStepperStep = [this] (const juce::String& id, int stepper, int delta)
    { stepCardValue (id, stepper, delta); };

    canvas.getCallbacks().onRowReset = [this] (const juce::String& id, int row) { resetCardControl (id, row); };
}

void LoomworkPage::toggleCardControl (const juce::String& id, int control)
{
    if (host == nullptr || control < 0)
        return;

    // Inside a module: a node's switch is its bypass
    if (! modulePath.empty())
    {
        if (const auto* node = findViewNode (rack::stripModulePrefix (id)); node != nullptr && control == 0)
            setModuleNodeProperty (node->id, "bypass", node->bypass ? 0 : 1);

        return;
    }

    if (id.startsWith ("G"))
    {
        if (const auto* node = findViewNode (id); node != nullptr && control == 0)
            host->onSetNodeProperty (id, "bypass", ! node->bypass);
    }
    else if (pageValuesIsEffectCard (id))
    {
        const int target = rack::parseOutputOrBusIndex (id), slot = rack::parseCardPortIndex (id);

        if (const auto* s = findEffectSlot (snapshot, target, slot); s != nullptr && control == 1)
            host->onSetEffectValue (target, slot, 1, s->bypassed ? 0.0f : 1.0f);
    }
    else if (id.startsWith ("U"))
    {
        const int layer = rack::parseCardIndex (id), copy = rack::parseIdSuffixOrNone (id);

        if (control == 2)
            host->onSetLevelDb (layer, copy, 2, utilityControlValue (snapshot, layer, copy, 2) > 0.5f ? 0.0f : 1.0f);
    }
    else if (const auto* l = pageValuesLayerOf (snapshot, id); l != nullptr && control == 0)
    {
        host->onToggleLayerOn (l->index, l->muted);
    }
}

void LoomworkPage::resetCardControl (const juce::String& id, int control)
{
    if (host == nullptr || control < 0)
        return;

    juce::String path;
    const Snapshot::Node* node = nullptr;

    if (resolveModuleCard (snapshot, modulePath, id, path, node))
    {
        if (control < (int) node->controls.size() && ! node->controls[(size_t) control].mapped)
            host->onSetModuleLevel (path, node->controls[(size_t) control].name,
                                    node->controls[(size_t) control].definitionValue);
    }
    else if (pageValuesIsEffectCard (id))
    {
        if (control == 0)
            host->onSetEffectValue (rack::parseOutputOrBusIndex (id), rack::parseCardPortIndex (id), 0, 1.0f);
    }
    else if (id == "ret")
    {
        const auto& sending = tables.sendingLayers;
        host->onSetFxSend (control < (int) sending.size() ? sending[(size_t) control] : -1, 0.5f);
    }
    else if (id.startsWith ("U"))
    {
        if (control == 0 || control == 1)
            host->onSetLevelDb (rack::parseCardIndex (id), rack::parseIdSuffixOrNone (id), control, 0.0f);
    }
}

} // namespace velmora::ui
