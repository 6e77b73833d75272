#pragma once

#include "model/notes/types/CurvePoint.h"
#include "processor/rack/layers/RoutePoints.h"
#include "processor/rack/page/LoomworkMenu.h"
#include "processor/rack/runtime/RackRoute.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace juce
{
class AudioProcessor;
}

namespace velmora::processor
{

class LoomworkActions;
class VelmoraAudioProcessor;

/** A layer's inputs and note filter as the rack page edits them: the Add-an-input menu, the menu of one input (a
    new input fed by an expression, an added input in slots 3 to 10, or a separate expression input), wiring an
    expression line into an input, the curve of an input, and the note filter and channels menus. The input set
    of a layer is its route set (eleven slots), published whole through the layer's three buffers
    (`rack::Rack::storeRouteSet`, this part its only writer on the message thread). Menus are plain data
    (LoomworkMenu); their picks come back to the matching handler. Each edit is one rack undo step; an edit that
    changes nothing records none. What needs a window (the parameter picker, a learn's synth window, the curve
    editor) goes out through the actions' hooks. */
class LoomworkInputs
{
public:
    LoomworkInputs (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse);

    /** What a menu or a picker wants the page to open: a searchable list whose pick (an index of names) goes to
        onPick. */
    using PickerRequest =
        std::function<void (const juce::String& title, const juce::StringArray& names, std::function<void (int)>)>;
    PickerRequest openPicker;

    static constexpr int noFreeSlotMs = 2600;
    static juce::String noFreeSlotText()
    {
        return "Loomwork: every input slot on that layer is in use - remove one first";
    }

    //==============================================================================================
    // Adding inputs

    /** "Add an input to layer N (then drag a line into it)": a synth parameter (search), a learn, aftertouch,
        pitch bend and CCs. Empty for a layer outside 0..7. */
    LoomworkMenu buildAddInputMenu (int layer) const;
    void handleAddInputResult (int layer, int id);

    /** A new input of a destination: kind 0 a synth parameter (param), 1 a CC (number), 2 aftertouch, 3 pitch bend.
        Aftertouch, CC 74, CC 10 and pitch bend first turn on the layer's own input of that kind when it is off;
        else the first free slot takes it (a status message when none is free). */
    void addInput (int layer, int kind, int param, int number);
    /** Opens the picker of the parameters of the layer's per-note effect (its index in the layer's effects); the
        pick becomes a new input driving that parameter in every copy. */
    void addPerNoteEffectInput (int layer, int effect);

    //==============================================================================================
    // The menu of one input

    /** The menu of an input: routeType 0..3 a separate expression input (slot its slot, or -1); else an added
        input (slot 3..10), or a new input fed by source (a stored code 0..5, -1 Pressure) when slot is negative. */
    LoomworkMenu buildInputMenu (int layer, int slot, int source, int routeType) const;
    void handleInputMenuResult (int layer, int slot, int source, int routeType, int id);

    /** Wires (number 1..6, a source number: 1 Bend, 2 Pressure ... 6 Key) or unwires (0) the line of a separate
        expression input of route type type; slot is the input's own slot when it has one. */
    void routeExpressionInput (int layer, int type, int number, int slot);

    /** Puts an input back to the empty slot and forgets its curve. */
    void removeInput (int layer, int slot);

    /** The label of an input: its parameter, "CC n", "Aftertouch", "Pitch bend" or "Output". */
    juce::String describeInputSlot (int layer, const rack::Route& slot) const;

    //==============================================================================================
    // The curve of an input

    /** What an open curve edit started from: the layer's whole set and the slot's points, for a cancel. */
    struct CurveEdit
    {
        int layer = -1, slot = -1;
        rack::RouteSet routes {};
        rack::RoutePoints points;
        float lo = 0.0f, hi = 1.0f;
        juce::String title;
    };

    /** The start of a curve edit of a slot 0..10 of a layer 0..7 (layer -1 when there is nothing to edit). */
    CurveEdit beginCurveEdit (int layer, int slot) const;
    /** Live apply of the drawn curve: the slot's points, its table sampled from them (clamped to 0..1) and its
        output range (clamped to 0..1). The rack's history takes it at its next refresh, so the changes of one
        drag are one undo step. */
    void applyCurve (int layer, int slot, const rack::RoutePoints& points, double lo, double hi);
    /** Cancel: the set and the points of the moment the edit began come back. */
    void cancelCurveEdit (const CurveEdit& edit);

    /** A slot's stored points as the curve editor's points (t, value, the four handle numbers, broken) and back. */
    static model::CurvePointList toCurvePoints (const rack::RoutePoints& points);
    static rack::RoutePoints toRoutePoints (const model::CurvePointList& points);

    //==============================================================================================
    // Note filter and channels

    /** "Which notes reach layer N": keys, velocities, channels and removing the filter. */
    LoomworkMenu buildNoteFilterMenu (int layer) const;
    void handleNoteFilterResult (int layer, int id);
    /** "Which channels layer N plays". */
    LoomworkMenu buildChannelsMenu (int layer) const;
    void handleChannelsResult (int layer, int id);

    void addNoteRangeItems (int layer, LoomworkMenu& keys, LoomworkMenu& velocities) const;
    static void addChannelItems (LoomworkMenu& menu, unsigned mask);
    /** A key or velocity item; false when the id is none of them. */
    bool applyNoteRangeChoice (int layer, int id);
    /** A channel item; false when the id is none of them. */
    bool applyChannelChoice (int layer, int id);

private:
    struct PerNoteEffect
    {
        int index;
        std::shared_ptr<juce::AudioProcessor> instance;
    };

    /** The layer's per-note effects that have their plug-in, with their index in the layer's effects. */
    std::vector<PerNoteEffect> perNoteEffects (int layer) const;
    juce::AudioProcessor* synthOf (int layer) const;
    rack::RouteSet readSet (int layer) const;
    /** Publishes a changed set as one undo step; false (and nothing recorded) when it equals the current one. */
    bool publish (int layer, const rack::RouteSet& routes);
    void clearPoints (int layer, int slot);
    void status (const juce::String& text, int ms) const;
    void repaint() const;
    void openParameterPicker (int layer, const juce::String& title, std::function<void (int)> onPick);

    VelmoraAudioProcessor& processor;
    LoomworkActions& actions;
};

} // namespace velmora::processor
