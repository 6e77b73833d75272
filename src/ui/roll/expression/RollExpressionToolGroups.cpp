/*
 * Lets the user see the other expression groups, join one, or split selected notes off into a new
 * one; a group is the set of layers that carry the same positive number. The menu is built from
 * listOtherGroups, and its result id is the group number passed to joinExprGroup. Joining and
 * unlinking follow one order: write the base copies back, save an undo state, shape the notes,
 * then recapture them as the new base and clear both histories. Unlinking and exprFitWouldChange
 * share refitLayer, so the prediction and the actual refit use the same calculation.
 */
#include "ui/roll/expression/RollExpressionTool.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionWriteBack.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/curves/ShapeRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Largest difference at which samePoints still takes two coordinates as equal.
constexpr double samePoint = 1.0e-6;
constexpr int velocityLane = 3;
// Joining and unlinking recapture the notes as the new base, so a later Cancel restores the state
// after the change, not before it.
const juce::String doneNowText ("Done now (Cancel keeps it) - Cmd+Z after closing undoes it.");

/** One row of the group menu: a swatch with the group's shape, then its label. */
class GroupMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    // The label and points are taken by value and moved in, so the row holds no reference to notes
    // that may change while the menu is open.
    GroupMenuItem (juce::String labelText, CurvePointList shapePoints, juce::uint32 laneColour, bool replaceMode)
        : label (std::move (labelText))
        , points (std::move (shapePoints))
        , colour (laneColour)
        , replace (replaceMode)
    {
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        idealWidth = 300;
        idealHeight = 30;
    }

    void paint (juce::Graphics& g) override
    {
        const auto lane = juce::Colour (colour);

        if (isItemHighlighted())
            g.fillAll (lane.withAlpha ((juce::uint8) 0x2e));

        // A row narrower than 78 pixels gives its whole width to the swatch.
        const float swatchWidth = std::min ((float) getWidth(), 78.0f);
        const auto swatch = juce::Rectangle<float> (0.0f, 0.0f, swatchWidth, (float) getHeight()).reduced (6.0f, 5.0f);
        g.setColour (juce::Colour (0xff050508));
        g.fillRect (swatch);
        g.setColour (juce::Colour (0xff334155));
        g.drawRect (swatch, 1.0f);

        // An offset shape is drawn around the middle: at the ideal height of 30 the swatch is 20
        // high, so a value of 1 rises 8.4 pixels and -1 falls as far.
        float baseline = swatch.getCentreY(), amplitude = swatch.getHeight() * 0.42f;

        if (replace)
        {
            // A replacing shape is drawn upwards from 2 pixels above the bottom; a value of 1 then
            // ends 2 pixels below the top, and no centre line is needed.
            baseline = swatch.getBottom() - 2.0f;
            amplitude = swatch.getHeight() - 4.0f;
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
            g.drawHorizontalLine (juce::roundToInt (baseline), swatch.getX(), swatch.getRight());
        }

        // About one segment per pixel: a 78 pixel swatch reduced by 6 on both sides gives 66. The
        // minimum of 2 also keeps the division below away from zero.
        const int segments = std::max (2, (int) swatch.getWidth());
        juce::Path curve;

        for (int i = 0; i <= segments; ++i)
        {
            const double t = (double) i / segments;
            // An empty curve is drawn as a flat line at 0, and the clamp keeps overshooting curves
            // within the amplitude.
            const double v = points.empty() ? 0.0 : std::clamp (evaluatePointCurve (points, t), -1.0, 1.0);
            const float x = swatch.getX() + (float) t * swatch.getWidth();
            const float y = baseline - (float) v * amplitude;

            if (i == 0)
                curve.startNewSubPath (x, y);
            else
                curve.lineTo (x, y);
        }

        // Moves a channel towards 255 by dividing its distance by 1.3: 125 is 130 away, which
        // becomes 100, giving 155.
        const auto lighter = [] (juce::uint8 c) { return (juce::uint8) (255 - (255 - c) / 1.3); };
        g.setColour (juce::Colour (lighter (lane.getRed()), lighter (lane.getGreen()), lighter (lane.getBlue()),
                                   lane.getAlpha()));
        g.strokePath (curve, juce::PathStrokeType (1.4f));

        g.setColour (juce::Colour (0xffe2e8f0));
        g.setFont (makeUiFont (13.0f));
        const float textX = swatchWidth + 6.0f;
        g.drawText (label, juce::Rectangle<float> (textX, 0.0f, (float) getWidth() - textX - 6.0f, (float) getHeight()),
                    juce::Justification::centredLeft, true);
    }

private:
    juce::String label;
    CurvePointList points;
    juce::uint32 colour;
    bool replace;
};

// Compares position, value and both handles of every point in order, so two curves that look alike
// but have different point counts are not the same.
bool samePoints (const CurvePointList& a, const CurvePointList& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto &p = a[i], &q = b[i];

        for (const auto& [x, y] : { std::pair { p.t, q.t },
                                    { p.value, q.value },
                                    { p.inX(), q.inX() },
                                    { p.inY(), q.inY() },
                                    { p.outX(), q.outX() },
                                    { p.outY(), q.outY() } })
            if (std::abs (x - y) > samePoint)
                return false;
    }

    return true;
}

/** The layer made again over the note's part of the span (a pitch-spread layer keeps its stored part). */
ExprLayer refitLayer (const ExprLayer& layer, const NoteData& note, std::pair<double, double> span, int group)
{
    std::pair<double, double> part { layer.from, layer.to };

    if (layer.spread != 2)
    {
        // The part is the note's place in the span as a fraction. With a span starting at 4 and 8
        // long, a note at 6 with length 2 gets 0.25 to 0.5. A span of almost no length would
        // divide by zero, so the note gets the whole shape.
        part = span.second > 1.0e-9 ? std::make_pair ((note.curveOrigin() - span.first) / span.second,
                                                      (note.curveOrigin() + note.length - span.first) / span.second)
                                    : std::make_pair (0.0, 1.0);
    }

    auto made = makeExprLayer (ShapeSpec (layer), part, group, note.length, { 0.0, 1.0 });
    // makeExprLayer knows nothing of the old layer's start velocity, so it is carried over;
    // removing the shape later depends on it.
    made.baseVelocity = layer.baseVelocity;
    made.phraseStart = span.first;
    made.phraseLength = span.second;
    made.keyPitch = (double) note.pitch + note.micro;
    // The refitted part becomes the layer's home part, as placeInPhrase does for newly shaped
    // notes.
    made.homeFrom = made.from;
    made.homeTo = made.to;
    return made;
}
} // namespace

//==============================================================================
std::vector<std::pair<int, juce::String>> RollExpressionTool::listOtherGroups()
{
    // The scan below reads the document's notes, so they are brought level with the store first.
    ctx.document.syncNotesFromStore();

    const auto* window = getWindow();
    // 0 stands for no edited group and excludes nothing, because groups of 0 or less are skipped
    // anyway.
    const int edited = window != nullptr ? exprGroupForTarget (window->getSettings().target) : 0;

    struct Found
    {
        const ExprLayer* first = nullptr;
        int count = 0;
    };

    // An ordered map, so the rows come out by rising group number.
    std::map<int, Found> groups;

    for (const auto& note : ctx.document.notes)
    {
        for (const auto& layer : note.exprLayers)
        {
            // exprNewGroupId is the number the preview gives to a shape not yet in a group, so it
            // is not a group that could be joined.
            if (layer.group <= 0 || layer.group == edited || layer.group == exprNewGroupId)
                continue;

            auto& found = groups[layer.group];

            // The first layer met supplies the target name for the whole group.
            if (found.first == nullptr)
                found.first = &layer;

            ++found.count;
        }
    }

    std::vector<std::pair<int, juce::String>> rows;

    for (const auto& [group, found] : groups)
        rows.emplace_back (group, "Group " + juce::String (group) + "   " + expressionTargetName (found.first->target)
                                      + "   " + juce::String (found.count) + (found.count == 1 ? " note" : " notes"));

    return rows;
}

juce::PopupMenu RollExpressionTool::buildExprGroupMenu()
{
    juce::PopupMenu menu;

    for (const auto& [group, label] : listOtherGroups())
    {
        // Both searches walk the same notes, so a group that has a row also has a layer here, and
        // the pointer is set before it is read below.
        const ExprLayer* first = nullptr;

        for (const auto& note : ctx.document.notes)
            for (const auto& layer : note.exprLayers)
                if (first == nullptr && layer.group == group)
                    first = &layer;

        const ShapeSpec spec (*first);
        // The item id is the group number. It is above 0, which keeps it distinct from the 0 a
        // dismissed menu returns.
        menu.addCustomItem (group,
                            std::make_unique<GroupMenuItem> (label, renderShapePoints (spec),
                                                             exprLaneColour (spec.target), spec.combine == 2),
                            nullptr, "Group " + juce::String (group));
    }

    return menu;
}

void RollExpressionTool::showExprGroupMenu (juce::Component* target)
{
    auto menu = buildExprGroupMenu();

    if (menu.getNumItems() == 0)
        return;

    // The choice arrives in a callback, by which time the tool may be deleted; the weak reference
    // then yields null and nothing is joined.
    juce::WeakReference<RollExpressionTool> safe (this);
    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    RollMenu::show (menu, options,
                    [safe] (int result)
                    {
                        if (auto* tool = safe.get(); tool != nullptr && result > 0)
                            tool->joinExprGroup (result);
                    });
}

void RollExpressionTool::joinExprGroup (int group)
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr || group <= 0)
        return;

    // Stays -1 if no note carries the group, and the lane check below is then passed over.
    int lane = -1;

    for (const auto& note : ctx.document.notes)
        for (const auto& layer : note.exprLayers)
            if (layer.group == group)
                lane = layer.target;

    const int target = window->getSettings().target;

    // Joining loads the group's settings into the window. On another lane that would drop the
    // edits pending for this one, so the user has to settle them first.
    if (lane >= 0 && lane != target && window->edited)
    {
        ctx.services.showToast (juce::String ("Expression: ") + expressionTargetName (target)
                                    + " has unapplied changes",
                                "Apply or Cancel before joining a group on another lane.");
        return;
    }

    // Takes the preview off the notes and reads them again, so that the base copies added below
    // hold unshaped notes.
    writeBaseCopiesBack();
    ctx.document.syncNotesFromStore();

    const auto hasCopy = [this] (int id) {
        return std::any_of (exprBaseNotes.begin(), exprBaseNotes.end(),
                            [id] (const NoteData& n) { return n.id == id; });
    };

    const auto chosen = effectiveExprSelection();

    // Notes selected since the last capture have no base copy yet and are fetched from the store;
    // ids it no longer has are skipped.
    for (const int id : chosen)
        if (! hasCopy (id))
            if (const auto live = NoteEdits::findNote (*store, id))
                exprBaseNotes.push_back (*live);

    exprNoteIds = chosen;

    const ExprLayer* first = nullptr;
    ExprLayer found;

    for (const auto& note : ctx.document.notes)
    {
        for (const auto& layer : note.exprLayers)
        {
            if (layer.group != group)
                continue;

            if (first == nullptr)
            {
                // Kept as a copy, because the document's notes are synced again before this
                // function is done with the layer's settings.
                found = layer;
                first = &found;
            }

            // Members outside the selection need base copies too, since shaping a group rewrites
            // all its notes and looks each one up there.
            if (! hasCopy (note.id))
                exprBaseNotes.push_back (note);

            // One matching layer is enough to bring the note in.
            break;
        }
    }

    if (first == nullptr)
        return;

    // Pinned before shaping, so the plan made there settles on this group.
    exprPinnedGroup = group;
    opening = true; // the shape loaded here is written by the pass below, after the undo state
    window->loadSettings (ShapeSpec (found));
    opening = false;
    ctx.services.showNoteLane (exprLaneToPanelLane (found.target));
    // Repeated right before the undo state, so that state holds the notes as they were before
    // joining.
    writeBaseCopiesBack();
    store->pushUndoState();
    shapeExpressionNotes();
    // The shaped notes become the base copies from here on.
    recaptureExpressionNotes();
    ctx.services.showToast ("Joined Group " + juce::String (group), doneNowText);
    // Older history entries would lead back to settings from before the join, so both histories
    // start afresh.
    resetHistory();
    window->clearHistory();
}

void RollExpressionTool::unlinkExprGroup (bool keepHowItSounds)
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr)
        return;

    const int group = exprGroupForTarget (window->getSettings().target);

    if (group <= 0)
        return;

    const auto inGroup = [group] (const NoteData& note)
    {
        return std::any_of (note.exprLayers.begin(), note.exprLayers.end(),
                            [group] (const ExprLayer& l) { return l.group == group; });
    };

    // Checked on the base copies before anything is written: if no selected note belongs to the
    // group, the notes and the undo list stay untouched.
    auto chosen = effectiveExprSelection();

    if (std::none_of (exprBaseNotes.begin(), exprBaseNotes.end(),
                      [&] (const NoteData& n) { return chosen.count (n.id) > 0 && inGroup (n); }))
        return;

    writeBaseCopiesBack();
    store->pushUndoState();
    // The window's current shape is written to the group first, so the notes leave with what was
    // last shown, and the sync makes those layers readable below.
    shapeExpressionNotes();
    ctx.document.syncNotesFromStore();

    chosen = effectiveExprSelection();
    // These point into the document's note list, so that list must not be synced before the batch
    // below is finished.
    std::vector<const NoteData*> unlinked;

    for (const auto& note : ctx.document.notes)
        if (chosen.count (note.id) > 0 && inGroup (note))
            unlinked.push_back (&note);

    // Measured over the leaving notes alone; a refit spreads the shape across them instead of the
    // old group's phrase.
    const auto span = exprNoteSpan (unlinked);
    // One number for all of them, so the unlinked notes form a group together.
    const int fresh = exprNewGroupId;
    std::set<int> ids;

    {
        NoteSequence::ScopedBatch batch (*store);

        for (const auto* note : unlinked)
        {
            NoteData copy = *note;

            for (auto& layer : copy.exprLayers)
            {
                if (layer.group != group)
                    continue;

                // Keeping the sound changes just the number and leaves curve and part alone;
                // otherwise the layer is rendered anew for its place in the new span.
                if (keepHowItSounds)
                    layer.group = fresh;
                else
                    layer = refitLayer (layer, copy, span, fresh);
            }

            for (auto& layer : copy.exprLayers)
            {
                if (layer.target == velocityLane)
                {
                    // A refit can change the velocity the layer yields, so the layer's stored
                    // value and the note's velocity are set again together.
                    layer.velocity = copy.velocity = layer.velocityValue();
                    break;
                }
            }

            ids.insert (copy.id);
            store->replaceNoteById (copy.id, copy);
        }
    }

    // Counted before ids is moved into exprNoteIds on the next step.
    const int count = (int) ids.size();
    exprNoteIds = std::move (ids);
    recaptureExpressionNotes();
    ctx.services.showToast ("Unlinked " + juce::String (count) + (count == 1 ? " note" : " notes"), doneNowText);
    resetHistory();
    window->clearHistory();
}

// Tells whether unlinking with a refit would give any selected member a different curve. Without a
// window or a group there is nothing to compare, and the answer is true.
bool RollExpressionTool::exprFitWouldChange() const
{
    const auto* window = getWindow();

    if (window == nullptr)
        return true;

    const int group = exprGroupForTarget (window->getSettings().target);

    if (group <= 0)
        return true;

    const auto chosen = effectiveExprSelection();
    std::vector<const NoteData*> members;

    for (const auto& note : ctx.document.notes)
        if (chosen.count (note.id) > 0)
            if (std::any_of (note.exprLayers.begin(), note.exprLayers.end(),
                             [group] (const ExprLayer& l) { return l.group == group; }))
                members.push_back (&note);

    const auto span = exprNoteSpan (members);

    // Each layer is refitted under its own group number and just the rendered curves are compared,
    // so a member whose part stays the same counts as unchanged. If no selected note is a member,
    // the loop finds nothing and the answer is false.
    for (const auto* note : members)
        for (const auto& layer : note->exprLayers)
            if (layer.group == group
                && ! samePoints (refitLayer (layer, *note, span, group).renderedCurve, layer.renderedCurve))
                return true;

    return false;
}

} // namespace velmora::ui
