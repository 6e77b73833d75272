// The rack page's answers to values changed on the cards: a layer's copies stepped or typed, the numbers typed
// into steppers (a velocity filter's window, a layer's bend range) and a layer card's power toggle.

#include "ui/rack/LoomworkPage.h"

#include "processor/rack/page/RackCardIds.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The most copies a layer runs. */
constexpr int pageValuesMaxCopies = 14, pageValuesConfirmCopies = 9;

bool pageValuesAllDigits (const juce::String& text) { return text.containsOnly ("0123456789"); }

/** The layer record of a layer card ("L"n) in the snapshot, else null. */
const LoomworkPageTypes::Snapshot::Layer* pageValuesLayerOf (const LoomworkPageTypes::Snapshot& snapshot,
                                                             const juce::String& cardId)
{
    return cardId.startsWith ("L") ? findSnapshotLayer (snapshot, rack::parseCardIndex (cardId)) : nullptr;
}
} // namespace

void LoomworkPage::installValueCallbacks()
{
    canvas.onCopiesStep = [this] (const juce::String& id, int step)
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

    canvas.onCopiesTyped = [this] (const juce::String& id, const juce::String& text)
    {
        const auto* l = pageValuesLayerOf (snapshot, id);

        if (host == nullptr || l == nullptr || ! pageValuesAllDigits (text))
            return;

        const int copies = juce::jlimit (1, pageValuesMaxCopies, text.getIntValue());

        if (copies == l->copyCount)
            return;

        if (copies >= pageValuesConfirmCopies)
            host->onConfirmCopies (l->index, copies);
        else
            host->onSetCopies (l->index, copies);
    };

    canvas.onStepperTyped = [this] (const juce::String& id, int stepper, const juce::String& text)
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

        if (const auto* l = pageValuesLayerOf (snapshot, id); l != nullptr && stepper == 1 && ! l->glideNotes)
            host->onSetBendRange (l->index, juce::jlimit (0, 96, text.getIntValue()));
    };

    canvas.onRowClicked = [this] (const juce::String& id, int row)
    {
        const auto* l = pageValuesLayerOf (snapshot, id);

        if (host == nullptr || l == nullptr || row < 0)
            return;

        if (const auto* card = canvas.findCard (id);
            card != nullptr && row < (int) card->rows.size() && card->rows[(size_t) row].toggleAtLeft)
            host->onToggleLayerOn (l->index, l->muted);
    };
}

} // namespace velmora::ui
