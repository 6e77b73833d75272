/*
 * Compares two saved states of the synth and turns the differences into a recipe. Both states are
 * unpacked into CBOR trees, and the earlier root is indexed by key. One pass over the later root
 * gathers the sources that new or changed slots use; a second sorts each entry into rows, carries
 * or params. The walk follows the later state alone, so a key that exists only in the earlier one
 * leaves no trace in the recipe.
 */
#include "engine/recipes/RecipeRecord.h"

#include "engine/recipes/ModMatrix.h"
#include "engine/recipes/SynthStateEnvelope.h"

#include <string_view>
#include <unordered_map>

namespace velmora::engine::recipes
{
namespace
{
// The view borrows the key's bytes, so it is valid only while the CborValue lives unchanged.
std::string_view recordKeyBytes (const CborValue& key)
{
    return { static_cast<const char*> (key.bytes.getData()), key.bytes.getSize() };
}

juce::String recordKeyText (const CborValue& key)
{
    return juce::String::fromUTF8 (static_cast<const char*> (key.bytes.getData()), (int) key.bytes.getSize());
}

/** The values of a map's text keys by their exact bytes, the first pair of a key winning (cborMapFind's rule),
    so that a large patch is looked up once per key instead of searched.
*/
class RecordKeyIndex
{
public:
    // A null or non-map argument leaves the index empty; every lookup then gives null and the
    // caller treats each value as new.
    explicit RecordKeyIndex (const CborValue* map)
    {
        if (map == nullptr || map->kind != CborKind::map)
            return;

        // Children alternate key and value, so pair i sits at 2i and 2i + 1. The division drops an
        // unpaired last child: 5 children give 2 pairs.
        const auto pairCount = map->children.size() / 2;
        values.reserve (pairCount);

        for (size_t i = 0; i < pairCount; ++i)
        {
            const auto& key = map->children[2 * i];

            // emplace leaves an existing entry alone, which is what makes the first of two equal
            // keys win.
            if (key.kind == CborKind::textString)
                values.emplace (recordKeyBytes (key), &map->children[2 * i + 1]);
        }
    }

    /** The value of the key in the map, or null; only a text key is ever found. */
    const CborValue* find (const CborValue& key) const
    {
        if (key.kind != CborKind::textString)
            return nullptr;

        const auto found = values.find (recordKeyBytes (key));
        return found != values.end() ? found->second : nullptr;
    }

private:
    // Keys and values both point into the indexed map, which must outlive this object and not be
    // modified meanwhile.
    std::unordered_map<std::string_view, const CborValue*> values;
};

// A missing old value counts as changed.
bool recordUnchanged (const CborValue* old, const CborValue& now) { return old != nullptr && cborEqual (*old, now); }

/** The source numbers of the slots that are new or changed since the recording started. */
std::vector<int> recordNewRowSources (const CborValue& after, const RecordKeyIndex& before)
{
    std::vector<int> sources;
    const auto pairCount = after.children.size() / 2;

    for (size_t i = 0; i < pairCount; ++i)
    {
        const auto& key = after.children[2 * i];
        const auto& value = after.children[2 * i + 1];
        int slot = 0;

        if (! parseModSlotKey (key, slot) || ! slotHasSource (value) || recordUnchanged (before.find (key), value))
            continue;

        // Both sources of the row are kept, so a modulator used only as the auxiliary one is
        // carried too. Repeats are not filtered out.
        sources.push_back (rowSource (value));
        sources.push_back (rowAuxSource (value));
    }

    return sources;
}

/** Records the module's parameters that are new or differ from before. */
void recordModuleParams (const CborValue& key, const CborValue& value, const CborValue* old, Recipe& recipe)
{
    const auto* params = cborMapFind (value, "plainParams");

    if (key.kind != CborKind::textString || value.kind != CborKind::map || params == nullptr
        || params->kind != CborKind::map)
        return;

    // Without an earlier map to compare with, every text-keyed parameter is recorded.
    const RecordKeyIndex oldParams (old != nullptr && old->kind == CborKind::map ? cborMapFind (*old, "plainParams")
                                                                                 : nullptr);
    const auto module = recordKeyText (key);
    const auto pairCount = params->children.size() / 2;

    for (size_t i = 0; i < pairCount; ++i)
    {
        const auto& paramKey = params->children[2 * i];
        const auto& paramValue = params->children[2 * i + 1];

        if (paramKey.kind != CborKind::textString || recordUnchanged (oldParams.find (paramKey), paramValue))
            continue;

        recipe.params.push_back ({ module, recordKeyText (paramKey), encodeCborToBlock (paramValue) });
    }
}
} // namespace

bool recordRecipe (const juce::MemoryBlock& before, const juce::MemoryBlock& after, Recipe& recipe,
                   juce::String& message)
{
    Vst3SynthState beforeVst3, afterVst3;
    SerumState beforeSerum, afterSerum;

    if (! readVst3ComponentState (before, beforeVst3, beforeSerum, message)
        || ! readVst3ComponentState (after, afterVst3, afterSerum, message))
        return false;

    // Cleared only after both states were read, so a failed read leaves the recipe's previous
    // contents in place.
    recipe.rows.clear();
    recipe.params.clear();
    recipe.carries.clear();

    const auto& afterRoot = afterSerum.root;
    const RecordKeyIndex beforeKeys (&beforeSerum.root);
    // Gathered before the main loop because a modulator's entry may precede the slot that uses it.
    const auto usedSources = recordNewRowSources (afterRoot, beforeKeys);
    const auto pairCount = afterRoot.children.size() / 2;

    for (size_t i = 0; i < pairCount; ++i)
    {
        const auto& key = afterRoot.children[2 * i];
        const auto& value = afterRoot.children[2 * i + 1];
        const auto* old = beforeKeys.find (key);
        int number = 0;

        if (parseModSlotKey (key, number))
        {
            if (slotHasSource (value) && ! recordUnchanged (old, value))
                recipe.rows.push_back (encodeCborToBlock (value));

            // Slot entries end here even when unchanged, so they can't reach the parameter
            // comparison.
            continue;
        }

        // A modulator that a new row uses travels whole, its settings with it.
        if (const auto* family = parseModulatorKey (key, number);
            family != nullptr && isSourceInUse (usedSources, family->sourceBase + number)
            && ! recordUnchanged (old, value))
        {
            recipe.carries.push_back ({ juce::String (family->name), number, encodeCborToBlock (value) });
            // Skips the parameter comparison, since the whole value already holds them.
            continue;
        }

        recordModuleParams (key, value, old, recipe);
    }

    // Emptying a slot or deleting a key fills none of the lists, so a recording with only such
    // edits ends here.
    if (recipe.rows.empty() && recipe.params.empty() && recipe.carries.empty())
    {
        message = "nothing changed in the synth since the recording started";
        return false;
    }

    recipe.synth = "Serum 2";
    return true;
}
} // namespace velmora::engine::recipes
