/*
 * Edits what feeds a layer: the routes in its input slots, the curves drawn for them, and its note
 * filter and channels. A route edit reads the layer's whole RouteSet as a copy, changes a slot and
 * hands the set to publish, which stores it only if something differs. The drawn curve points live
 * apart from the set, in the rack document, and are cleared or replaced under the rack lock. Menus
 * are built in one method and their picks come back as ids to another, so the id ranges of the two
 * must agree. Picker callbacks run later and therefore read the set afresh instead of reusing an
 * earlier copy.
 */
#include "processor/plugin/loomwork/LoomworkInputs.h"

#include "engine/tuning/NoteNames.h"
#include "model/notes/curves/CurveEval.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "processor/rack/page/RackCardIds.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
// Slots an added input can sit in. Lower numbers are valid slots too, but stand for a source
// themselves, as beginCurveEdit shows.
bool addedSlot (int slot) noexcept { return slot >= rack::firstInputSlot && slot <= rack::lastInputSlot; }

/** One gesture of the page: a single rack undo step (nested edits join it). */
struct InputGesture
{
    // The order of locals matters: where a rack lock is declared after the gesture in the same
    // scope, it is released before the group ends.
    explicit InputGesture (VelmoraAudioProcessor& p)
        : processor (p)
    {
        processor.getRacks().beginRackEditGroup();
    }
    ~InputGesture() { processor.getRacks().endRackEditGroup(); }
    VelmoraAudioProcessor& processor;
};

// Compares every field by exact value. A field added to rack::Route has to be added here as well,
// or publish would take an edit of that field alone for no change and drop it.
bool sameRoute (const rack::Route& a, const rack::Route& b) noexcept
{
    return a.dest == b.dest && a.param == b.param && a.cc == b.cc && a.lo == b.lo && a.hi == b.hi && a.curve == b.curve
           && a.rise == b.rise && a.fall == b.fall && a.useTable == b.useTable && a.table == b.table && a.src == b.src
           && a.fx == b.fx && a.op == b.op && a.src2 == b.src2 && a.amount == b.amount;
}

bool sameSet (const rack::RouteSet& a, const rack::RouteSet& b) noexcept
{
    for (size_t i = 0; i < a.size(); ++i)
        if (! sameRoute (a[i], b[i]))
            return false;

    return true;
}

struct NamedController
{
    int number;
    const char* name;
};

// The number, not the position in this table, makes the menu id: CC 74 becomes item 174.
constexpr NamedController namedControllers[] = { { 1, "Mod Wheel" },  { 2, "Breath" },      { 4, "Foot" },
                                                 { 7, "Volume" },     { 11, "Expression" }, { 16, "General 1" },
                                                 { 17, "General 2" }, { 18, "General 3" },  { 19, "General 4" },
                                                 { 71, "Resonance" }, { 74, "Brightness" } };

struct Smoothing
{
    const char* text;
    float rise, fall;
};

// The position in this table is the menu id minus 500. The menu loop runs to 4 and the handler
// accepts 500 to 503, so a new row needs both changed.
constexpr Smoothing smoothings[] = { { "Off  (instant)", 0.0f, 0.0f },
                                     { "Light  (8 / 40 ms)", 8.0f, 40.0f },
                                     { "Medium  (30 / 120 ms)", 30.0f, 120.0f },
                                     { "Heavy  (80 / 300 ms)", 80.0f, 300.0f } };

struct VelocityPreset
{
    const char* text;
    int lo, hi;
};

// The position here is the menu id minus 800. The ranges start at 1, not 0; the loop over 5
// presets and the accepted ids 800 to 804 must grow with the table.
constexpr VelocityPreset velocityPresets[] = { { "Every velocity", 1, 127 },
                                               { "Soft only  (1 - 63)", 1, 63 },
                                               { "Hard only  (64 - 127)", 64, 127 },
                                               { "Hardest only  (100 - 127)", 100, 127 },
                                               { "All but the hardest  (1 - 99)", 1, 99 } };

/** The controller number of a CC item (100 + n of the named ones, 300 + n of every one), or -1. */
int controllerOfItem (int id) noexcept
{
    // Both ranges lead to the same controller: 174 and 374 each give 74. Ids from 228 to 299
    // belong to neither and give -1.
    if (id >= 100 && id <= 227)
        return id - 100;

    return id >= 300 && id <= 427 ? id - 300 : -1;
}

/** The stored code of a source number (1 Bend, 2 Pressure ... 6 Key), -1 for 0 or anything else. */
int codeOfSourceNumber (int number) noexcept
{
    // Bend is the odd one, moving from number 1 to code 5, while 2 to 6 shift down to 0 to 4:
    // Slide, number 3, is code 1.
    return number == 1 ? 5 : (number >= 2 && number <= 6 ? number - 2 : -1);
}

/** The source number of a route type's own line: Pressure 2, Slide 3, Pan 4, Bend 1. */
int ownSourceNumber (int type) noexcept
{
    // The type is used as an index without a check, so the caller must have made sure it is 0 to
    // 3, as routeExpressionInput does.
    static constexpr int numbers[] = { 2, 3, 4, 1 };
    return numbers[type];
}

// A well-known controller appears twice, by name and in the full list, and both items are ticked
// when it is the current one. With tick false the cc is ignored.
void addControllerItems (LoomworkMenu& menu, const juce::String& anyTitle, bool tick, int cc)
{
    for (const auto& c : namedControllers)
        menu.addItem (100 + c.number, "CC " + juce::String (c.number) + "  " + c.name, true, tick && cc == c.number);

    LoomworkMenu any;

    // All 128 numbers go into a submenu of their own, with ids from 300 so that they can't collide
    // with the named ones.
    for (int n = 0; n < 128; ++n)
        any.addItem (300 + n, "CC " + juce::String (n), true, tick && cc == n);

    menu.addSubMenu (anyTitle, std::move (any));
}
} // namespace

// Lists the effects that run per note and have an instance. The index kept is the position in the
// whole chain, not in this list, because that is what a route's fx refers to. The shared pointers
// let callers read names after the lock is released.
std::vector<LoomworkInputs::PerNoteEffect> LoomworkInputs::perNoteEffects (int layer) const
{
    std::vector<PerNoteEffect> list;

    if (! LoomworkActions::isLayerIndex (layer))
        return list;

    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());

    if (const auto* chain = racks.getRackEffects().chainOf (layer))
        for (size_t i = 0; i < chain->size(); ++i)
            if ((*chain)[i].perNote && (*chain)[i].instance != nullptr)
                list.push_back ({ (int) i, (*chain)[i].instance });

    return list;
}

LoomworkInputs::LoomworkInputs (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse)
    : processor (processorToUse)
    , actions (actionsToUse)
{
}

//==================================================================================================================

juce::AudioProcessor* LoomworkInputs::synthOf (int layer) const
{
    if (! LoomworkActions::isLayerIndex (layer))
        return nullptr;

    // Layer 0 plays the synth of the sound sources' host, the other layers one held in the rack
    // document. The raw pointer carries no ownership, so fetch it again for each use rather than
    // keep it.
    return layer == 0 ? processor.getSoundSources().getSynthHost().getPluginInstance()
                      : processor.getRacks().getRackDocument().layers[(size_t) layer].plugin.get();
}

// The set returned is a copy; changes to it reach the layer only when it is stored again.
rack::RouteSet LoomworkInputs::readSet (int layer) const
{
    rack::RouteSet routes;
    processor.getRacks().getRackLayer (layer).readRouteSet (routes);
    return routes;
}

bool LoomworkInputs::publish (int layer, const rack::RouteSet& routes)
{
    // An unchanged set is neither stored nor given an undo step, and the false result tells the
    // caller so. Curve points aren't part of this comparison.
    if (sameSet (routes, readSet (layer)))
        return false;

    // Callers that also clear points hold a gesture of their own, which this one joins.
    const InputGesture gesture (processor);
    processor.getRacks().getRackLayer (layer).storeRouteSet (routes);
    repaint();
    return true;
}

// Layer and slot are used as indices unchecked, so callers check them first. It opens no gesture
// itself; one that belongs to a larger edit must be open around it.
void LoomworkInputs::clearPoints (int layer, int slot)
{
    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());
    racks.getRackDocument().layers[(size_t) layer].routePoints[(size_t) slot].clear();
}

void LoomworkInputs::status (const juce::String& text, int ms) const
{
    if (actions.hooks.showStatus)
        actions.hooks.showStatus (text, ms);
}

void LoomworkInputs::repaint() const
{
    if (actions.hooks.repaintPage)
        actions.hooks.repaintPage();
}

// The picker hands back a row number that is used as the parameter index, so no parameter may be
// left out or reordered.
void LoomworkInputs::openParameterPicker (int layer, const juce::String& title, std::function<void (int)> onPick)
{
    juce::StringArray names;

    if (auto* synth = synthOf (layer))
        for (int i = 0; i < synth->getParameters().size(); ++i)
        {
            const auto name = actions.getLayerParameterName (layer, i);
            // A nameless parameter still gets a row: dropping it would shift the index of the rows
            // that follow.
            names.add (name.isNotEmpty() ? name : "Parameter " + juce::String (i));
        }

    if (openPicker)
        openPicker (title, names, std::move (onPick));
}

juce::String LoomworkInputs::describeInputSlot (int layer, const rack::Route& slot) const
{
    switch (slot.dest)
    {
        case rack::Route::parameter:
        {
            // A route with fx of 0 or more aims at the per-note effect at that chain position; a
            // negative fx means the layer's synth.
            if (slot.fx >= 0)
            {
                // The layer is clamped to 0..7 before the look-up. The loop compares chain
                // positions, since the list may have gaps: per-note effects at 0 and 2 give a list
                // of two.
                for (const auto& e : perNoteEffects (juce::jlimit (0, 7, layer)))
                    if (e.index == slot.fx)
                    {
                        const auto& parameters = e.instance->getParameters();
                        const auto name = juce::isPositiveAndBelow (slot.param, parameters.size())
                                              ? pluginguard::getName (*e.instance, *parameters[slot.param])
                                              : juce::String ("parameter");
                        return e.instance->getName() + ": " + name.substring (0, 40);
                    }

                // Reached when no per-note effect with an instance sits at that position, for
                // example after it was moved onto the mix.
                return "Effect parameter";
            }

            if (slot.param < 0)
                return "Parameter";

            const auto name = actions.getLayerParameterName (layer, slot.param);
            return name.isNotEmpty() ? name : "Parameter " + juce::String (slot.param);
        }
        case rack::Route::controller:
            return "CC " + juce::String (slot.cc);
        case rack::Route::channelPressure:
            return "Aftertouch";
        case rack::Route::pitchBend:
            return "Pitch bend";
        default:
            return "Output";
    }
}

//==================================================================================================================
// Adding inputs

LoomworkMenu LoomworkInputs::buildAddInputMenu (int layer) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer))
        return menu;

    // Without a synth the two items that need one are shown greyed; aftertouch, bend and the
    // controllers stay available.
    const bool synth = synthOf (layer) != nullptr;
    menu.addHeader ("Add an input to layer " + juce::String (layer + 1) + " (then drag a line into it)");
    menu.addItem (1, "Synth parameter...  (search)", synth);
    menu.addItem (2, "Learn: turn a knob in the synth's window", synth);
    menu.addSeparator();
    menu.addItem (3, "Aftertouch");
    menu.addItem (4, "Pitch bend");

    if (const auto effects = perNoteEffects (layer); ! effects.empty())
    {
        LoomworkMenu perNote;

        // The id carries the chain position: the effect at index 2 is item 702, labelled "effect
        // 3".
        for (const auto& e : effects)
            perNote.addItem (700 + e.index, e.instance->getName() + "  (effect " + juce::String (e.index + 1) + ")");

        menu.addSeparator();
        menu.addSubMenu ("Per-note effect parameter...", std::move (perNote));
    }

    // A new input has no controller yet, so nothing is ticked.
    addControllerItems (menu, "Another CC", false, -1);
    return menu;
}

void LoomworkInputs::handleAddInputResult (int layer, int id)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    if (id == 1)
    {
        // The synth is looked up again, as it may have gone while the menu was open.
        if (synthOf (layer) == nullptr)
            return;

        // The callback goes through addInput with kind 0, which finds its free slot at the time of
        // the pick, not when the picker opens.
        openParameterPicker (layer, "A new input: a parameter of " + actions.getLayerSynthName (layer),
                             [this, layer] (int index) { addInput (layer, 0, index, 1); });
    }
    else if (id == 2)
    {
        if (synthOf (layer) == nullptr)
            return;

        actions.startLayerParamLearn (layer, 99, -1, juce::Time::getMillisecondCounterHiRes());

        // Learning is started first, so it is already waiting when the synth's window comes up.
        if (actions.hooks.openMasterWindow)
            actions.hooks.openMasterWindow (layer);
    }
    else if (id == 3 || id == 4)
    {
        // The menu's 3 and 4 become addInput's kinds 2 (aftertouch) and 3 (pitch bend).
        addInput (layer, id == 3 ? 2 : 3, -1, 1);
    }
    else if (id >= 700 && id <= 763)
    {
        addPerNoteEffectInput (layer, id - 700);
    }
    else if (const auto cc = controllerOfItem (id); cc >= 0)
    {
        // Tried last; an id that is no controller item either gives -1 and nothing happens.
        addInput (layer, 1, -1, cc);
    }
}

void LoomworkInputs::addPerNoteEffectInput (int layer, int effect)
{
    // This shared pointer keeps the instance alive while its parameter names are read, although
    // the rack lock is no longer held.
    std::shared_ptr<juce::AudioProcessor> instance;

    for (const auto& e : perNoteEffects (layer))
        if (e.index == effect)
            instance = e.instance;

    if (instance == nullptr)
        return;

    juce::StringArray names;

    // Names are shortened, never skipped, so that row n remains parameter n.
    for (auto* parameter : instance->getParameters())
        names.add (pluginguard::getName (*instance, *parameter).substring (0, 60));

    if (! openPicker)
        return;

    openPicker ("A new input: a parameter of " + instance->getName() + " (per note)", names,
                [this, layer, effect] (int index)
                {
                    // The set is read when the user picks, so routes changed while the picker was
                    // open are kept.
                    auto routes = readSet (layer);
                    const auto slot = rack::firstFreeInputSlot (routes);

                    if (slot < 0)
                        return status (noFreeSlotText(), noFreeSlotMs);

                    auto& made = routes[(size_t) slot];
                    // Starting from a default Route clears whatever the slot still held, such as
                    // an old source, range or smoothing.
                    made = rack::Route();
                    made.dest = rack::Route::parameter;
                    made.param = index;
                    made.fx = effect;

                    // Clearing the old points and storing the route form one undo step.
                    const InputGesture gesture (processor);
                    clearPoints (layer, slot);
                    publish (layer, routes);
                });
}

// Adds an input of the given kind: 0 a parameter, 2 aftertouch, 3 pitch bend, anything else the
// controller in number. An input the layer has of its own but is switched off is switched on
// first; otherwise a free slot is used.
void LoomworkInputs::addInput (int layer, int kind, int param, int number)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const int dest = kind == 0   ? rack::Route::parameter
                     : kind == 2 ? rack::Route::channelPressure
                     : kind == 3 ? rack::Route::pitchBend
                                 : rack::Route::controller;
    // Out-of-range controller numbers are clamped, not refused: 200 becomes 127.
    number = juce::jlimit (0, 127, number);

    // The layer's own inputs of aftertouch, CC 74, CC 10 and pitch bend come first
    auto probe = rack::makeRouteSlot (0);
    // The probe is a throwaway route used to ask which of the layer's own input types, if any, has
    // this destination. Parameters are left out, as none of the four is one.
    probe.dest = dest;
    probe.cc = number;
    const auto type = dest == rack::Route::parameter ? -1 : rack::routeTypeOfSlot (probe);
    auto& racks = processor.getRacks();

    if (type >= 0)
    {
        auto& defIns = racks.getRackDocument().layers[(size_t) layer].flags.defIns;

        // One bit per type in defIns says that the layer's own input is there. With defIns 7,
        // adding pitch bend (type 3, bit 8) gives 15 and uses no slot; if the bit is already set,
        // the code goes on to make a second input in a free slot.
        if ((defIns & (1 << type)) == 0)
        {
            const InputGesture gesture (processor);
            const juce::ScopedLock sl (racks.getRackLock());
            defIns |= 1 << type;
            repaint();
            return;
        }
    }

    auto routes = readSet (layer);
    const auto slot = rack::firstFreeInputSlot (routes);

    // Leaving before the gesture means a full rack of inputs adds no undo step, just the message.
    if (slot < 0)
        return status (noFreeSlotText(), noFreeSlotMs);

    auto& made = routes[(size_t) slot];
    made = rack::Route();
    made.dest = dest;
    made.param = param;
    // The number matters for a controller only; the other destinations get a plain 1.
    made.cc = dest == rack::Route::controller ? number : 1;

    const InputGesture gesture (processor);
    // Points left by an earlier input in this slot would otherwise show up in the new input's
    // curve.
    clearPoints (layer, slot);
    publish (layer, routes);
}

//==================================================================================================================
// The menu of one input

LoomworkMenu LoomworkInputs::buildInputMenu (int layer, int slot, int source, int routeType) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer) || source < -1 || source > 5 || routeType > 3)
        return menu;

    // There are three cases. A routeType of 0 to 3 means one of the layer's own inputs, with or
    // without a slot behind it; an added slot means an existing input; neither means that the line
    // from source is to go into a new one.
    const bool separate = routeType >= 0;
    const bool newInput = ! separate && ! addedSlot (slot);
    const auto routes = readSet (layer);
    rack::Route shown;

    // An own input without an added slot has no stored route to show here, so its standard route
    // stands in for it.
    if (separate)
        shown = addedSlot (slot) ? routes[(size_t) slot] : rack::makeRouteSlot (routeType);
    else if (! newInput)
        shown = routes[(size_t) slot];

    if (newInput)
        menu.addHeader (juce::String (LoomworkActions::expressionLineName (source)) + " goes into a new input...");
    else
        menu.addHeader ("Input: " + describeInputSlot (layer, shown) + "  (what it is)");

    // A new input is nothing yet, and the default values in shown must not appear as ticks.
    const bool tick = ! newInput;
    const bool synth = synthOf (layer) != nullptr;
    menu.addItem (3, "Synth parameter...  (search)", synth, tick && shown.dest == rack::Route::parameter);
    menu.addItem (4, "Learn: turn a knob in the synth's window", synth);

    LoomworkMenu controllers;
    addControllerItems (controllers, "Any CC", tick && shown.dest == rack::Route::controller, shown.cc);
    menu.addSubMenu ("CC", std::move (controllers));
    menu.addItem (2, "Aftertouch", true, tick && shown.dest == rack::Route::channelPressure);
    menu.addItem (5, "Pitch bend", true, tick && shown.dest == rack::Route::pitchBend);

    if (! newInput)
    {
        menu.addSeparator();
        menu.addItem (10, "Draw its curve (XY)...");

        if (shown.useTable)
            menu.addItem (11, "Straight again  (remove the curve)");

        LoomworkMenu smoothing;

        // A preset is ticked when both times lie within 0.5 ms of it: a rise of 30.3 and a fall of
        // 119.8 tick "Medium", while a rise of 31 ticks none.
        for (int i = 0; i < 4; ++i)
            smoothing.addItem (500 + i, smoothings[i].text, true,
                               std::abs (shown.rise - smoothings[i].rise) <= 0.5f
                                   && std::abs (shown.fall - smoothings[i].fall) <= 0.5f);

        menu.addSubMenu ("Smoothing", std::move (smoothing), shown.dest == rack::Route::parameter);
        menu.addSeparator();
        menu.addItem (20, "Remove this input");
    }

    return menu;
}

// Carries out a pick of buildInputMenu, so the three cases are worked out in the same way. An own
// input is first moved into a real slot; after that it is handled like an existing input.
void LoomworkInputs::handleInputMenuResult (int layer, int slot, int source, int routeType, int id)
{
    if (! LoomworkActions::isLayerIndex (layer) || id <= 0 || source < -1 || source > 5 || routeType > 3)
        return;

    // Opened up front because one pick may first take the route into a slot and then change it;
    // both edits then undo together.
    const InputGesture gesture (processor);
    const bool separate = routeType >= 0;
    const bool newInput = ! separate && ! addedSlot (slot);
    auto& racks = processor.getRacks();

    if (separate)
    {
        if (id == 20)
        {
            // Source number 0 means no source, which drops the type's line and its slot. Clearing
            // the type's bit then takes the input itself away: for type 1, a defIns of 15 becomes
            // 13.
            routeExpressionInput (layer, routeType, 0, slot);
            {
                const juce::ScopedLock sl (racks.getRackLock());
                racks.getRackDocument().layers[(size_t) layer].flags.defIns &= ~(1 << routeType);
            }
            repaint();
            return;
        }

        // The input's own destination: nothing to do
        const auto own = rack::makeRouteSlot (routeType);
        const auto cc = controllerOfItem (id);

        // Picking the destination the input already has must stop before takeRouteIntoSlot, or a
        // slot would be used up without any difference.
        if ((routeType == 0 && id == 2) || (routeType == 3 && id == 5)
            || (own.dest == rack::Route::controller && cc == own.cc))
            return;

        // Curve and smoothing picks adjust the route and leave its destination alone, unlike the
        // other picks; takeRouteIntoSlot is told which it is.
        const bool keep = id == 10 || id == 11 || (id >= 500 && id <= 503);
        slot = actions.takeRouteIntoSlot (layer, routeType, addedSlot (slot) ? slot : -1, keep);

        // No slot was obtained, and slot is used as an index below, so nothing further may run.
        if (slot < 0)
            return;
    }

    if (id == 20)
    {
        // Only an existing input can arrive here as something to remove, since own inputs have
        // returned above.
        if (! newInput)
            removeInput (layer, slot);
        return;
    }

    if (id == 10)
    {
        if (! newInput && actions.hooks.editInputCurve)
            actions.hooks.editInputCurve (layer, slot);
        return;
    }

    if (id == 11 || (id >= 500 && id <= 503))
    {
        if (newInput)
            return;

        auto routes = readSet (layer);
        auto& r = routes[(size_t) slot];

        if (id == 11)
        {
            // Turning off the table and clearing the drawn points belong together: the points are
            // what the curve editor would load the next time.
            r.useTable = false;
            publish (layer, routes);
            clearPoints (layer, slot);
        }
        else
        {
            // Smoothing is the pair of rise and fall times: id 502 takes row 2, so 30 and 120.
            r.rise = smoothings[id - 500].rise;
            r.fall = smoothings[id - 500].fall;
            publish (layer, routes);
        }

        return;
    }

    const auto cc = controllerOfItem (id);

    // Anything that isn't one of the four fixed destinations or a controller item is ignored
    // before a slot is looked for.
    if (id != 2 && id != 3 && id != 4 && id != 5 && cc < 0)
        return;

    auto routes = readSet (layer);
    // A source of -1 counts as code 0 from here on.
    const auto code = juce::jmax (0, source);

    if (newInput)
    {
        slot = rack::firstFreeInputSlot (routes);

        if (slot < 0)
            return status (noFreeSlotText(), noFreeSlotMs);

        // This changes the local copy only. The learn and picker branches below leave without
        // publishing it, so the slot isn't reserved while they wait.
        routes[(size_t) slot] = rack::Route();
        routes[(size_t) slot].src = code;
    }

    if (id == 4)
    {
        if (synthOf (layer) == nullptr)
            return;

        // A new input passes its source code along; an existing one passes -1.
        actions.startLayerParamLearn (layer, slot, newInput ? code : -1, juce::Time::getMillisecondCounterHiRes());

        if (actions.hooks.openMasterWindow)
            actions.hooks.openMasterWindow (layer);
        return;
    }

    if (id == 3)
    {
        if (synthOf (layer) == nullptr)
            return;

        openParameterPicker (layer, "The input becomes a parameter of " + actions.getLayerSynthName (layer),
                             [this, layer, slot, newInput, code] (int index)
                             {
                                 auto set = readSet (layer);
                                 auto target = slot;

                                 // A new input's slot may have been taken while the picker was open
                                 if (newInput && set[(size_t) target].dest != rack::Route::off)
                                     target = rack::firstFreeInputSlot (set);

                                 if (target < 0)
                                     return status (noFreeSlotText(), noFreeSlotMs);

                                 auto& r = set[(size_t) target];

                                 // Only a new input starts from a default route. An existing one
                                 // keeps its source, range, curve and smoothing, and just its
                                 // destination changes.
                                 if (newInput)
                                 {
                                     r = rack::Route();
                                     r.src = code;
                                     clearPoints (layer, target);
                                 }

                                 r.dest = rack::Route::parameter;
                                 r.param = index;
                                 // With -1 the parameter number refers to the layer's synth; an
                                 // old effect position left here would send it to a per-note
                                 // effect.
                                 r.fx = -1;
                                 publish (layer, set);
                             });
        return;
    }

    // Only aftertouch, pitch bend and the controllers get this far, as the other ids have
    // returned.
    auto& r = routes[(size_t) slot];
    r.dest = id == 2 ? rack::Route::channelPressure : id == 5 ? rack::Route::pitchBend : rack::Route::controller;

    if (cc >= 0)
        r.cc = cc;

    r.fx = -1;

    // An existing input keeps its drawn curve when its destination changes.
    if (newInput)
        clearPoints (layer, slot);

    publish (layer, routes);
}

// Sets where one of the four own types gets its values from: number 0 is nothing, the type's own
// source switches its line on, and another source is put into a free slot. All of it is worked out
// on copies first, so a failure leaves the layer as it was.
void LoomworkInputs::routeExpressionInput (int layer, int type, int number, int slot)
{
    if (! LoomworkActions::isLayerIndex (layer) || type < 0 || type > 3 || number < 0 || number > 6)
        return;

    auto routes = readSet (layer);
    auto& lines = processor.getRacks().getRackLayer (layer).settings.lines;
    const auto own = ownSourceNumber (type);
    // Source numbers count from 1 and bits from 0: Bend 1 is bit 1, Pressure 2 is bit 2, Slide 3
    // is bit 4 and Pan 4 is bit 8.
    const auto ownBit = 1 << (own - 1);
    // The slot counts as this type's own only if the route in it really has the type's
    // destination, so an unrelated input is never wiped.
    const bool ownSlot = addedSlot (slot) && rack::routeTypeOfSlot (routes[(size_t) slot]) == type;

    if (ownSlot)
        routes[(size_t) slot] = rack::Route();

    // The type's line is taken out first, and the 15 keeps just the four line bits. For Pressure,
    // 15 becomes 13; the branch below puts the bit back only when the own source was asked for.
    auto newLines = lines.load() & ~ownBit & 15;
    int made = -1;

    if (number == own)
    {
        newLines |= ownBit;
    }
    else if (number >= 1)
    {
        // The type's old slot has been emptied in the copy by now, before the search for a free
        // one.
        made = rack::firstFreeInputSlot (routes);

        if (made < 0)
            return status (noFreeSlotText(), noFreeSlotMs);

        routes[(size_t) made] = rack::makeRouteSlot (type);
        // The route keeps the type's standard destination and changes the source: number 5 is
        // stored as code 3.
        routes[(size_t) made].src = codeOfSourceNumber (number);
    }

    const InputGesture gesture (processor);

    if (ownSlot)
        clearPoints (layer, slot);

    if (made >= 0)
        clearPoints (layer, made);

    publish (layer, routes);
    // Slots and lines are two separate stores; the gesture above holds both changes in one undo
    // step.
    lines.exchange (newLines);
    repaint();
}

void LoomworkInputs::removeInput (int layer, int slot)
{
    // Slots below the added ones are accepted as well, so this check is wider than addedSlot.
    if (! LoomworkActions::isLayerIndex (layer) || slot < 0 || slot > rack::lastInputSlot)
        return;

    auto routes = readSet (layer);
    routes[(size_t) slot] = rack::Route();
    const InputGesture gesture (processor);
    // The points are cleared apart from the route, because publish stores nothing when the slot
    // was empty already.
    clearPoints (layer, slot);
    publish (layer, routes);
}

//==================================================================================================================
// The curve of an input

LoomworkInputs::CurveEdit LoomworkInputs::beginCurveEdit (int layer, int slot) const
{
    // An invalid layer or slot returns this default object, which holds no snapshot.
    CurveEdit edit;

    if (! LoomworkActions::isLayerIndex (layer) || slot < 0 || slot > rack::lastInputSlot)
        return edit;

    edit.layer = layer;
    edit.slot = slot;
    // The whole set is kept along with the points, so that cancelCurveEdit can restore both
    // without reading anything back.
    edit.routes = readSet (layer);
    const auto& r = edit.routes[(size_t) slot];
    edit.lo = r.lo;
    edit.hi = r.hi;
    // A slot below the added ones is its own source code; an added input stores its code in src,
    // where a negative value has no line name.
    const auto code = slot < rack::firstInputSlot ? slot : r.src;
    edit.title = code < 0 ? juce::String ("Input") : juce::String (LoomworkActions::expressionLineName (code));

    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());
    edit.points = racks.getRackDocument().layers[(size_t) layer].routePoints[(size_t) slot];
    return edit;
}

void LoomworkInputs::applyCurve (int layer, int slot, const rack::RoutePoints& points, double lo, double hi)
{
    if (! LoomworkActions::isLayerIndex (layer) || slot < 0 || slot > rack::lastInputSlot)
        return;

    // A drag in the curve editor changes the curve many times: like a gain drag, the rack's history takes the
    // changes at its next refresh, so one drag is one undo step
    auto& racks = processor.getRacks();

    {
        const juce::ScopedLock sl (racks.getRackLock());
        // The points keep the curve as it was drawn, for editing it again; the table below holds
        // the same curve as samples.
        racks.getRackDocument().layers[(size_t) layer].routePoints[(size_t) slot] = points;
    }

    const auto curve = toCurvePoints (points);
    auto routes = readSet (layer);
    auto& r = routes[(size_t) slot];
    r.useTable = true;

    // Dividing by tableSize - 1 puts the first sample at 0 and the last at exactly 1: a table of
    // five would be read at 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < rack::Route::tableSize; ++i)
    {
        const auto y = model::evaluatePointCurve (curve, (double) i / (double) (rack::Route::tableSize - 1));
        // The finite check has to come before the clamp, because jlimit lets a NaN through.
        r.table[(size_t) i] = (float) juce::jlimit (0.0, 1.0, std::isfinite (y) ? y : 0.0);
    }

    // A bad lo falls back to 0 and a bad hi to 1, which is the full range. Their order isn't
    // enforced, so lo may be above hi.
    r.lo = (float) juce::jlimit (0.0, 1.0, std::isfinite (lo) ? lo : 0.0);
    r.hi = (float) juce::jlimit (0.0, 1.0, std::isfinite (hi) ? hi : 1.0);
    // Stored directly, since publish would open an undo step on each call during a drag.
    racks.getRackLayer (layer).storeRouteSet (routes);
    repaint();
}

void LoomworkInputs::cancelCurveEdit (const CurveEdit& edit)
{
    if (! LoomworkActions::isLayerIndex (edit.layer) || edit.slot < 0 || edit.slot > rack::lastInputSlot)
        return;

    const InputGesture gesture (processor);
    auto& racks = processor.getRacks();

    {
        const juce::ScopedLock sl (racks.getRackLock());
        // The points go back separately, as publish compares and stores the routes alone.
        racks.getRackDocument().layers[(size_t) edit.layer].routePoints[(size_t) edit.slot] = edit.points;
    }

    publish (edit.layer, edit.routes);
}

model::CurvePointList LoomworkInputs::toCurvePoints (const rack::RoutePoints& points)
{
    model::CurvePointList list;

    // The six values are time, value, incoming handle x and y, then outgoing handle x and y, with
    // the flag for a broken point. toRoutePoints writes the same order; change both together,
    // since stored points depend on it.
    for (const auto& p : points)
        list.emplace_back (p.values[0], p.values[1], p.values[2], p.values[3], p.values[4], p.values[5], p.flag);

    return list;
}

rack::RoutePoints LoomworkInputs::toRoutePoints (const model::CurvePointList& points)
{
    rack::RoutePoints list;

    for (const auto& p : points)
        list.push_back ({ { p.t, p.value, p.inX(), p.inY(), p.outX(), p.outY() }, p.isBroken() });

    return list;
}

//==================================================================================================================
// Note filter and channels

void LoomworkInputs::addNoteRangeItems (int layer, LoomworkMenu& keys, LoomworkMenu& velocities) const
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const auto& s = processor.getRacks().getRackLayer (layer).settings;
    const auto lo = s.zlo.load(), hi = s.zhi.load();
    // The range items are ticked on an exact match, so a zone set to other values shows no tick.
    keys.addItem (30, "All keys  (stacked)", true, lo == 0 && hi == 127);
    keys.addSeparator();

    LoomworkMenu lowest, highest;

    // The ids carry the key: octave 5 gives item 160 for key 60, "From C4", and item 371 for key
    // 71. The highest top key offered is 119; 127 is reached through "All keys" or the item for
    // middle C and up.
    for (int i = 0; i < 10; ++i)
    {
        lowest.addItem (100 + 12 * i, "From C" + juce::String (i - 1), true, lo == 12 * i);
        const auto top = 12 * i + 11;
        highest.addItem (300 + top, "Up to " + rack::rackNoteName (top), true, hi == top);
    }

    keys.addSubMenu ("Lowest key", std::move (lowest));
    keys.addSubMenu ("Highest key", std::move (highest));
    // The split items name middle C the way the user counts octaves; the From and Up to items keep C4 at key 60.
    const auto middleC = midiNoteName (60, true);
    keys.addItem (31, "Below " + middleC + " only");
    keys.addItem (32, middleC + " and up only");

    const auto vlo = s.vlo.load(), vhi = s.vhi.load();

    for (int i = 0; i < 5; ++i)
        velocities.addItem (800 + i, velocityPresets[i].text, true,
                            vlo == velocityPresets[i].lo && vhi == velocityPresets[i].hi);
}

void LoomworkInputs::addChannelItems (LoomworkMenu& menu, unsigned mask)
{
    // Bit 0 stands for notes without a channel and bits 1 to 15 for those channels. A full mask
    // ticks "Every channel" alone; a mask of 5 ticks "Auto" and "Channel 2".
    mask &= 0xffffu;
    const bool every = mask == 0xffffu;
    menu.addItem (1000, "Every channel", true, every);
    menu.addSeparator();
    menu.addItem (1001, "Auto  (notes with no channel set, live input)", true, ! every && (mask & 1u) != 0);

    for (int n = 1; n <= 15; ++n)
        menu.addItem (1001 + n, "Channel " + juce::String (n), true, ! every && (mask & (1u << n)) != 0);
}

LoomworkMenu LoomworkInputs::buildNoteFilterMenu (int layer) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer))
        return menu;

    const auto& s = processor.getRacks().getRackLayer (layer).settings;
    menu.addHeader ("Which notes reach layer " + juce::String (layer + 1));

    LoomworkMenu keys, velocities, channels;
    addNoteRangeItems (layer, keys, velocities);
    menu.addSubMenu ("Keys  (" + rack::rackNoteName (s.zlo.load())
                         + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 ")) + rack::rackNoteName (s.zhi.load())
                         + ")",
                     std::move (keys));

    const auto vlo = s.vlo.load(), vhi = s.vhi.load();
    // The title shows the range only when it is narrower than 1 to 127.
    menu.addSubMenu (vlo > 1 || vhi < 127 ? "Velocities  (" + juce::String (vlo) + "-" + juce::String (vhi) + ")"
                                          : juce::String ("Velocities"),
                     std::move (velocities));

    const auto mask = s.chans.load() & 0xffffu;
    addChannelItems (channels, mask);
    menu.addSubMenu (mask == 0xffffu ? "Channels" : "Channels  (some)", std::move (channels));
    menu.addSeparator();
    menu.addItem (900, "Remove the note filter  (every note again)");
    return menu;
}

void LoomworkInputs::handleNoteFilterResult (int layer, int id)
{
    if (! LoomworkActions::isLayerIndex (layer) || id <= 0)
        return;

    if (id == 900)
        return actions.setNoteFilterOn (layer, false);

    // The channel ids are tried first; applyChannelChoice returns false for an id outside its
    // range, and the pick then goes to the key and velocity ranges.
    if (! applyChannelChoice (layer, id))
        applyNoteRangeChoice (layer, id);
}

LoomworkMenu LoomworkInputs::buildChannelsMenu (int layer) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer))
        return menu;

    menu.addHeader ("Which channels layer " + juce::String (layer + 1) + " plays");
    addChannelItems (menu, processor.getRacks().getRackLayer (layer).settings.chans.load());
    return menu;
}

void LoomworkInputs::handleChannelsResult (int layer, int id)
{
    if (LoomworkActions::isLayerIndex (layer))
        applyChannelChoice (layer, id);
}

bool LoomworkInputs::applyNoteRangeChoice (int layer, int id)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return false;

    auto& rackLayer = processor.getRacks().getRackLayer (layer);
    auto& s = rackLayer.settings;
    // The current ends are needed because the "Lowest key" and "Highest key" items move one end
    // and keep the other.
    const auto lo = s.zlo.load(), hi = s.zhi.load();

    if (id >= 800 && id <= 804)
    {
        const InputGesture gesture (processor);
        rackLayer.setVelocityZone (velocityPresets[id - 800].lo, velocityPresets[id - 800].hi);
        repaint();
        return true;
    }

    int newLo, newHi;

    // The moved end stops at the other one, so the zone never turns inside out. With hi at 59,
    // "From C4" gives min(59, 60) = 59; with lo at 60, "Up to" key 47 gives max(60, 47) = 60.
    if (id == 30)
        newLo = 0, newHi = 127;
    else if (id == 31)
        newLo = 0, newHi = 59;
    else if (id == 32)
        newLo = 60, newHi = 127;
    else if (id >= 100 && id <= 299)
        newLo = juce::jmin (hi, id - 100), newHi = hi;
    else if (id >= 300 && id <= 429)
        newLo = lo, newHi = juce::jmax (lo, id - 300);
    else
        return false;

    const InputGesture gesture (processor);
    rackLayer.setKeyZone (newLo, newHi);
    repaint();
    return true;
}

bool LoomworkInputs::applyChannelChoice (int layer, int id)
{
    if (! LoomworkActions::isLayerIndex (layer) || id < 1000 || id > 1016)
        return false;

    const auto mask = processor.getRacks().getRackLayer (layer).settings.chans.load() & 0xffffu;
    auto next = 0xffffu;

    if (id > 1000)
    {
        // From every channel, a pick selects that one alone: item 1004 gives mask 8. After that a
        // pick toggles: item 1006 makes it 40, and item 1004 again leaves 32.
        const auto bit = 1u << (id - 1001);
        next = mask == 0xffffu ? bit : (mask ^ bit);

        // Taking away the last channel would leave the layer without notes, so it returns to every
        // channel.
        if (next == 0)
            next = 0xffffu;
    }

    if (next != mask)
        actions.setLayerChannels (layer, next);

    // The pick counts as handled even when the mask stays the same, so the caller doesn't try it
    // as a key or velocity item.
    repaint();
    return true;
}

} // namespace velmora::processor
