#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/pointer/RollGestureQueries.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
class RollLfoEdit;
class RollNoteLayer;
class RollNoteLayerView;
class RollSelectionBoxes;
class RollTuningSnap;

/** A cents value as the roll's labels write it: a sign, two decimals and the cent sign ("+13.69¢", "0.00¢"). */
juce::String formatCentsText (double cents);

/** The texts of one pitch-point label: the pitch's name (drawn bold), its offset and a detail (cents or a just
    ratio); any may be empty.
*/
struct PointLabel
{
    juce::String name, offset, detail;
};

/**
    The value boxes over the pitch points the user works on: selected points and the ends of a bent segment get a
    small dark box above them with their pitch's name, their offset and, with "pitchLabelsCents" on, their cents
    or the just ratio they sound against the chord's root. Points of one note that name the same thing share one
    box; a box overlapping the previous one of its note is drawn faded. Painted late in the paint pass (the
    "drawPitchPointLabels" layer) so the boxes lie over notes, curves and LFO rails. Message thread only.
*/
class RollPointLabels
{
public:
    /** Reads the context's notes, view, selection and key, the gesture's segment bends, the edited LFO, the
        note layer's view switches, the tuning and, when given, the note layer's reveal clip and the selection
        boxes' point-bar rule (all must outlive it).
    */
    RollPointLabels (const RollContext& context, RollGestureQueries gestureState, const RollLfoEdit& lfoEditState,
                     const RollNoteLayerView& noteLayerView, const RollTuningSnap& tuningSnap, RollNoteLayer* noteLayer,
                     const RollSelectionBoxes* selectionBoxes) noexcept;

    /** One labelled point (then one merged box): where it sits, its texts, their key and how many points it
        stands for.
    */
    struct LabelItem
    {
        float x = 0.0f, y = 0.0f;
        PointLabel label;
        juce::String key;
        int count = 1;
    };

    /** A box as last drawn: its rectangle, its fade (1, or 0.35 over the previous box of its note), its texts
        and how many points it stands for.
    */
    struct DrawnBox
    {
        int noteId = -1;
        juce::Rectangle<float> bounds;
        float fade = 1.0f;
        PointLabel label;
        int count = 1;
    };

    /** The name, two spaces and the offset, then two spaces and the detail when there is one. */
    static juce::String labelKey (const PointLabel& label);

    /** Folds the items of one note that share a key into the first of them: x becomes the running mean, y the
        higher point's, the count grows.
    */
    static void mergeLabelItems (std::vector<LabelItem>& items);

    /** Draws the boxes of every labelled point (nothing while points are hidden or the point bar owns them). */
    void drawPitchPointLabels (juce::Graphics& g);

    /** The texts of point index (value: its offset in semitones from the note's pitch). */
    PointLabel buildPointLabel (const NoteData& note, int index, double value) const;

    /** The just ratio of a point's absolute pitch against the chord's root under a loaded just tuning with Tuning
        Snap on, on the 12-tone grid; empty otherwise.
    */
    juce::String justRatioLabel (const NoteData& note, int index, double pitch) const;

    /** The boxes the last paint drew, in drawing order. */
    const std::vector<DrawnBox>& getDrawnBoxes() const noexcept { return drawnBoxes; }

private:
    bool isPointLabelled (const NoteData& note, int index) const;
    PointLabel makePointLabel (const NoteData& note, int index, double value, bool centsMode) const;
    bool revealHidesLabels (juce::Graphics& g) const;
    void drawNoteLabels (juce::Graphics& g, const NoteData& note, std::vector<LabelItem>& items, float scale);
    juce::String edoRatioDetail (const NoteData& note, int index, double pitch) const;

    const RollContext& ctx;
    RollGestureQueries gesture;
    const RollLfoEdit& lfoEdit;
    const RollNoteLayerView& view;
    const RollTuningSnap& tuning;
    RollNoteLayer* revealLayer;
    const RollSelectionBoxes* boxes;

    /** The boxes' faces, made at the first paint. */
    struct LabelFonts
    {
        juce::Font bold, small;
        bool made = false;
    };
    LabelFonts labelFonts;

    std::vector<LabelItem> scratchItems; ///< one note's items, capacity kept between paints
    std::vector<DrawnBox> drawnBoxes;

    JUCE_DECLARE_NON_COPYABLE (RollPointLabels)
};

} // namespace velmora::ui
