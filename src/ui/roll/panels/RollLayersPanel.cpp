/*
 * Runs the roll's layers card, the ghost notes of other patterns and instances, and the dragging
 * of another instance's notes into the open roll. Painting the card refreshes the local copies of
 * the ghost settings from the layer source and records the hit rectangles in areas; presses,
 * cursor choice and renaming then work from those rectangles. Choices go back to the source or its
 * instance registry, and a canvas repaint shows them. Ghost notes are painted into a cached
 * picture, keyed by their content and the view. The timer step fades warnings, repaints at
 * intervals and sends link edits back between gestures.
 */
#include "ui/roll/panels/RollLayersPanel.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteLinks.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/design/LayerSwatchGrid.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The drawing code also uses 258, 244 and 236, which are this width less 1, 8 and 12 on each side,
// and writes 260 for the warning strip. Change them together.
constexpr float layersPanelWidth = 260.0f;
constexpr float layersTitleBand = 34.0f;
// Patterns past the eighth listed one get no row in the card.
constexpr int layersMaxListedPatterns = 8;
// Stands in until the registry gives an instance's tint, and is what a picked colour of 0 turns
// into.
constexpr std::uint32_t layersDefaultTint = 0xff38bdf8;
constexpr float layersPitchLineFactor = 0.25f;

juce::Colour layersColour (std::uint32_t argb) { return juce::Colour (argb); }

/** The eye of a row: open (outline and pupil) or closed (one lid curve), stroked 1.4 px. */
void drawLayersEye (juce::Graphics& g, juce::Rectangle<float> r, bool open, juce::Colour colour)
{
    // Only the left edge and the centre height of the rectangle are used; the eye itself is 12
    // wide whatever the rectangle's size.
    const float e = r.getX() + 2.0f, m = r.getCentreY();
    juce::Path path;

    if (open)
    {
        path.startNewSubPath (e, m);
        path.quadraticTo (e + 6.0f, m - 5.0f, e + 12.0f, m);
        path.quadraticTo (e + 6.0f, m + 5.0f, e, m);
        path.addEllipse (e + 4.5f, m - 1.5f, 3.0f, 3.0f);
    }
    else
    {
        path.startNewSubPath (e, m - 1.0f);
        path.quadraticTo (e + 6.0f, m + 4.0f, e + 12.0f, m - 1.0f);
    }

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.4f));
}

/** A tint with its saturation set to 0.3 (hue, brightness and alpha kept). */
juce::Colour layersOwnNotesColour (std::uint32_t tint) { return layersColour (tint).withSaturation (0.3f); }

// Moves each channel towards white, keeping the given share of its distance: 1 changes nothing and
// 0 gives white. With 0.7692308, a channel of 55 becomes 255 - 200 * 0.7692308, about 101. Alpha
// is kept.
juce::Colour layersLightened (juce::Colour c, float keep)
{
    const auto channel = [keep] (juce::uint8 v)
    { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) * keep); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::String layersGhostModeName (int mode)
{
    // The index is the ghost mode itself; the card's rows rely on 2 being "Off".
    static const char* const names[] = { "Song", "Beats", "Off" };
    return names[juce::jlimit (0, 2, mode)];
}
} // namespace

//==============================================================================
RollLayersPanel::RollLayersPanel (const RollContext& context, RollHeaderStripPresses& headerPresses,
                                  juce::Component& canvasComponent)
    : ctx (context)
    , header (headerPresses)
    , canvas (canvasComponent)
{
}

RollLayersPanel::~RollLayersPanel() = default;

// The access point to patterns, registry and link state. It is null without a roll host or without
// a layer source, so callers test it or rely on a check that already did.
processor::RollLayerSource* RollLayersPanel::source() const
{
    return ctx.rollHost != nullptr ? ctx.rollHost->patterns().getLayerSource() : nullptr;
}

// A factor made from the percent setting: 150 gives 1.5.
float RollLayersPanel::uiScale() const { return (float) getAppSettings().scale().getUiScalePercent() / 100.0f; }

// Copies the ghost settings for painting and toggling. Without a source the previous copies stay.
void RollLayersPanel::syncFromSource()
{
    if (auto* s = source())
    {
        ghostMode = s->getGhostMode();
        hiddenPatterns = s->getGhostHiddenPatterns();
    }
}

// Outside the standalone build a source is enough. The standalone build also needs two patterns,
// since the current one is not listed.
bool RollLayersPanel::isLayersPanelAvailable() const
{
    auto* s = source();

    if (s == nullptr)
        return false;

    return ! s->isStandaloneBuild() || s->getArrangement().patterns.size() >= 2;
}

// The header's flag may stay set while the card is unavailable; the card then shows again as soon
// as it becomes available.
bool RollLayersPanel::layersPanelOpen() const { return header.linkPanelOpen && isLayersPanelAvailable(); }

// Collects the patterns that get a row, in arrangement order, without empty entries, the current
// pattern and trigger patterns. The card's height and its rows both come from this list.
std::vector<int> RollLayersPanel::listedPatternIds() const
{
    std::vector<int> ids;

    if (auto* s = source())
    {
        const int current = s->getCurrentPatternId();

        for (const auto& pattern : s->getArrangement().patterns)
            if (pattern != nullptr && pattern->id != current && ! pattern->isTrigger
                && (int) ids.size() < layersMaxListedPatterns)
                ids.push_back (pattern->id);
    }

    return ids;
}

// Shows the text at full strength; timerStep fades it out in 40 steps and then clears it.
void RollLayersPanel::showWarning (const juce::String& text)
{
    warning = text;
    warningFade = 1.0f;
    ctx.services.repaintCanvas();
}

//==============================================================================
// Hidden instances: the registry keeps each viewer's choice, new instances start hidden
void RollLayersPanel::loadHiddenInstances()
{
    auto* s = source();

    if (s == nullptr)
        return;

    auto& registry = s->getRegistry();
    const auto self = s->getInstanceId();
    const int others = registry.countOthers (self);

    // After the first load, the registry's selection is read again only when the number of other
    // instances has changed.
    if (hiddenLoaded && others == knownInstances)
        return;

    auto selection = registry.getGhostSelection (self);
    selection.initialised = true;

    // The insert into seen succeeds once per instance, so an instance is hidden on first sight
    // only. One the user has since made visible stays visible on later loads.
    for (const auto& listed : registry.listInstances (self))
        if (! listed.self && selection.seen.insert (listed.instance).second)
            selection.hidden.insert (listed.instance);

    // Written back so that the grown seen set is kept; otherwise the next load would hide the same
    // instances again.
    registry.setGhostSelection (self, selection);
    hiddenInstances = selection.hidden;
    knownInstances = others;
    hiddenLoaded = true;
}

void RollLayersPanel::storeHiddenInstances()
{
    auto* s = source();

    if (s == nullptr)
        return;

    auto& registry = s->getRegistry();
    // Starts from the stored selection, not a new one, so the seen set survives and only the
    // hidden set is replaced.
    auto selection = registry.getGhostSelection (s->getInstanceId());
    selection.initialised = true;
    selection.hidden = hiddenInstances;
    registry.setGhostSelection (s->getInstanceId(), selection);
}

void RollLayersPanel::toggleHiddenInstance (Id instance)
{
    // Loading first brings the set up to date, so that storing it afterwards does not drop
    // instances hidden on first sight.
    loadHiddenInstances();

    // Erase returns 0 when the instance was not hidden, and in that case it becomes hidden.
    if (hiddenInstances.erase (instance) == 0)
        hiddenInstances.insert (instance);

    storeHiddenInstances();
    ctx.services.repaintCanvas();
}

void RollLayersPanel::drawLinkedGhostNotes (juce::Graphics& g)
{
    if (source() == nullptr)
        return;

    const auto instanceGhosts = gatherGhostNotes();
    const auto& patternGhosts = getPatternGhosts();

    // With nothing to show, the picture is released and the key reset, so later ghosts start with
    // a fresh picture.
    if (instanceGhosts.empty() && patternGhosts.empty())
    {
        ghostPicture = {};
        ghostPictureKey = 0;
        return;
    }

    // The ghosts are drawn into a picture of the canvas, drawn again only when they or the view changed
    const auto& view = ctx.viewport;
    // At least 1, so the picture is not coarser than the canvas's own units even when the context
    // is scaled down.
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Pattern ghosts enter the key through patternSignature; instance ghosts are mixed in one by
    // one below.
    std::uint64_t key = fnvMixWord (patternSignature, (std::uint64_t) instanceGhosts.size());

    for (const auto& record : instanceGhosts)
    {
        key = fnvMixDouble (fnvMixDouble (key, record.note.start), record.note.length);
        key = fnvMixWord (fnvMixWord (key, (std::uint64_t) (std::int64_t) record.note.pitch), record.colour);
        key = fnvMixDouble (key, record.note.micro);
    }

    // Whatever moves a ghost on screen has to be part of the key, or a stale picture would be
    // shown. Besides scroll and zoom, the mapping is sampled at three pitches and at beat 0.
    for (const double v :
         { (double) view.getScrollBeat(), (double) view.getScrollRow(), (double) view.getPixelsPerBeat(),
           (double) view.getRowHeight(), (double) view.pitchToY (60.0), (double) view.pitchToY (24.0),
           (double) view.pitchToY (96.0), (double) view.beatToX (0.0), (double) view.getCanvasWidth(),
           (double) view.getCanvasHeight(), (double) view.getKeyWidth(), (double) view.getHeaderHeight(),
           (double) view.getNoteArea().getBottom(), (double) scale })
        key = fnvMixDouble (key, v);

    const int width = view.getCanvasWidth(), height = view.getCanvasHeight();

    // Tested ahead of creating the image, which needs a size above zero.
    if (width <= 0 || height <= 0)
        return;

    if (key != ghostPictureKey || ghostPicture.isNull())
    {
        // Sized in physical pixels: an 800 by 600 canvas at scale 1.5 gets a 1200 by 900 picture.
        // It starts cleared, so the canvas shows through between the ghosts.
        ghostPicture = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                                    juce::roundToInt ((float) height * scale), true);
        juce::Graphics picture (ghostPicture);
        // Lets the painter below work in canvas coordinates while it fills the larger picture.
        picture.addTransform (juce::AffineTransform::scale (scale));
        paintGhostRecords (picture, instanceGhosts, patternGhosts);
        ghostPictureKey = key;
    }

    // Undoes the enlargement, so one picture pixel falls on one physical pixel when the context's
    // scale is at least 1.
    g.drawImageTransformed (ghostPicture, juce::AffineTransform::scale (1.0f / scale));
}

// Paints instance ghosts first and pattern ghosts over them. A note with pitch points becomes a
// curve, a note without them a rounded box.
void RollLayersPanel::paintGhostRecords (juce::Graphics& g, const std::vector<GhostNoteRecord>& instanceGhosts,
                                         const std::vector<GhostNoteRecord>& patternGhosts) const
{
    const auto& view = ctx.viewport;
    const auto area = view.getNoteArea();
    const juce::Graphics::ScopedSaveState saved (g);
    // The clip reaches down to the canvas bottom, which may lie below the end of the note area.
    g.reduceClipRegion (area.withBottom ((float) view.getCanvasHeight()).getSmallestIntegerContainer());
    const float u = view.getRowHeight();

    const auto drawGhost = [&] (const GhostNoteRecord& record)
    {
        const auto& note = record.note;
        const float x = view.beatToX (note.start);
        const float w = (float) (note.length * view.getPixelsPerBeat());
        const float y = view.pitchToY (note.pitch + note.micro);

        // Drops notes wholly to the left or right of the note area before any path is built.
        if (x + w < area.getX() || x > area.getRight())
            return;

        const auto colour = layersColour (record.colour);

        if (! note.pitchPoints.empty())
        {
            // Point times are fractions of the note's length, and the curve begins at the first
            // point. For x = 100, w = 200 and a first point at 0.25, x0 is 151 and the length 148,
            // which leaves one pixel free at each end.
            const double t0 = note.pitchPoints.front().t;
            const float x0 = x + w * (float) t0 + 1.0f;
            const float length = x + w - 1.0f - x0;

            // Leaves out a curve with less than a pixel to draw, such as one whose first point
            // sits at the note's end.
            if (length < 1.0f)
                return;

            // About one piece per 6 pixels, with at least 12 so short curves stay smooth: a length
            // of 148 gives 24 pieces.
            const int n = std::max (12, (int) std::floor (length / 6.0f));
            juce::Path curve;

            for (int i = 0; i <= n; ++i)
            {
                const double t = t0 + (1.0 - t0) * i / n;
                // The curve's value is an offset from the note's own pitch, measured from the
                // middle of its row.
                const float py =
                    y + u / 2.0f
                    + view.pitchSpanToHeight (note.pitch + note.micro, evalPitchCurve (note.pitchPoints, t));
                const float px = x0 + (float) i * length / (float) n;

                if (i == 0)
                    curve.startNewSubPath (px, py);
                else
                    curve.lineTo (px, py);
            }

            // A quarter of the row height, but not under 1.5: rows of 16 give a line of 4, rows of
            // 4 give 1.5.
            const juce::PathStrokeType stroke (std::max (u * layersPitchLineFactor, 1.5f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded);
            juce::Path outline;
            // The stroke is turned into an outline so that one shape serves both the shifted
            // shadow and the tinted body; the thin centre line goes on top.
            stroke.createStrokedPath (outline, curve);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 20));
            g.fillPath (outline, juce::AffineTransform::translation (1.5f, 1.5f));
            g.setColour (colour.withAlpha ((juce::uint8) 0x38));
            g.fillPath (outline);
            g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
            g.strokePath (curve,
                          juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            return;
        }

        // This height test comes after the curve branch on purpose: a curve can bend into view
        // from a row that lies outside it, while a box cannot.
        if (y + u < area.getY() || y > area.getBottom())
            return;

        // One pixel is left free above and below, so ghosts on neighbouring rows stay apart.
        const juce::Rectangle<float> box (x, y + 1.0f, w, u - 2.0f);
        g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
        g.fillRoundedRectangle (box, 2.0f);
        g.setColour (colour.withAlpha ((juce::uint8) 0x59));
        g.drawRoundedRectangle (box, 2.0f, 0.8f);
    };

    for (const auto& record : instanceGhosts)
        drawGhost (record);

    for (const auto& record : patternGhosts)
        drawGhost (record);
}

//==============================================================================
// The layer note drag
void RollLayersPanel::startLinkDrag (Id instance, juce::Point<float> at)
{
    auto* s = source();

    if (s == nullptr)
        return;

    auto& registry = s->getRegistry();
    const auto self = s->getInstanceId();
    draggedNotes.clear();
    dragSource = instance;
    dragTint = layersDefaultTint;
    // Gathers each listed instance except the dragged one, so that the registry can be asked for
    // the dragged one's notes.
    std::set<Id> others;

    for (const auto& entry : registry.listInstances (self))
    {
        if (entry.instance == instance)
            dragTint = entry.tint;
        else
            others.insert (entry.instance);
    }

    // An instance that has left the registry gives no notes. The drag still starts, but it shows
    // no preview and the drop adds nothing.
    if (registry.isRegistered (instance))
        draggedNotes = registry.collectGhostNotes (self, others);

    linkDragActive = true;
    dragPosition = at;
    // The card closes so that it does not cover the notes while the drop is being aimed.
    header.linkPanelOpen = false;
    ctx.services.repaintCanvas();
}

// Adds copies at their own beats and pitches; where in the note area they were dropped makes no
// difference.
void RollLayersPanel::mergeLinkedNotes (const NoteSequence::NoteList& notes)
{
    auto* store = ctx.document.getStore();

    // Returns ahead of the undo state, so an empty merge leaves no undo step behind.
    if (store == nullptr || notes.empty())
        return;

    // Saved once before the loop, so a single undo takes back the whole merge.
    store->pushUndoState();
    // One context serves the entire loop, so link ids shared between the copied notes are remapped
    // together rather than note by note.
    NoteRemapContext remap;
    remap.store = store;
    remap.fromOtherStore = true;

    {
        // The inner block ends the batch before the working copy is synced below.
        const NoteSequence::ScopedBatch batch (*store);

        for (auto copy : notes)
        {
            // The id belongs to the store the note came from, so it is cleared before the copy
            // goes into this one.
            copy.id = 0;
            remapNoteLinkIds (remap, copy);
            store->addNote (copy);
        }
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollLayersPanel::drawLinkDragPreview (juce::Graphics& g)
{
    if (! linkDragActive || draggedNotes.empty())
        return;

    const float mx = dragPosition.x, my = dragPosition.y;
    const auto tint = layersColour (dragTint);
    const juce::Rectangle<float> card (mx + 12.0f, my - 30.0f, 100.0f, 60.0f);
    g.setColour (layersColour (0xdd0f172a));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (tint.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (card, 6.0f, 1.5f);

    // Finds the time and pitch span to fit into the preview. The pitch limits start the wrong way
    // round, at 127 and 0, so that the first note sets both.
    double l = draggedNotes.front().start, h = l + draggedNotes.front().length;
    double low = 127.0, high = 0.0;

    for (const auto& note : draggedNotes)
    {
        l = std::min (l, note.start);
        h = std::max (h, note.start + note.length);
        low = std::min (low, (double) note.pitch);
        high = std::max (high, (double) note.pitch);

        // Point values are relative to the note's pitch; counting them keeps bent notes inside the
        // preview.
        for (const auto& point : note.pitchPoints)
        {
            low = std::min (low, note.pitch + point.value);
            high = std::max (high, note.pitch + point.value);
        }
    }

    // Notes without any length give no span to divide by; then the card and its label are drawn
    // without a picture.
    if (h > l)
    {
        // Fits the span into 92 by 38 pixels. Notes over 4 beats between pitches 60 and 64 get 23
        // pixels per beat and 38 / 5 = 7.6 per row; the added 1 counts the top note's own row.
        const float u = (float) (92.0 / (h - l));
        const float v = (float) (38.0 / std::max (high - low + 1.0, 1.0));
        // The base line lies 42 below the card's top, which leaves the space under it for the
        // label.
        const float yb = my - 30.0f + 42.0f, xl = mx + 16.0f;
        g.setColour (tint.withAlpha ((juce::uint8) 0xbf));

        for (const auto& note : draggedNotes)
        {
            const float c = std::max (1.0f, (float) note.length * u);
            const float x = xl + (float) (note.start - l) * u;

            if (note.pitchPoints.empty())
            {
                g.fillRect (x, yb - (float) (note.pitch - low + 1.0) * v, c, std::max (0.8f * v, 1.0f));
                continue;
            }

            const int n = std::max (8, (int) std::floor (c / 2.0f));
            juce::Path path;

            for (int i = 0; i <= n; ++i)
            {
                const double t = (double) i / n;
                // The added 0.5 puts a flat curve in the middle of its row, where a plain note's
                // box runs from the row's bottom edge upwards.
                const float py = yb - (float) (evalPitchCurve (note.pitchPoints, t) + note.pitch - low + 0.5) * v;
                const float px = x + c * (float) i / (float) n;

                if (i == 0)
                    path.startNewSubPath (px, py);
                else
                    path.lineTo (px, py);
            }

            g.strokePath (path, juce::PathStrokeType (std::max (0.5f * v, 1.5f), juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.setFont (makeUiFontSemiBold (9.0f));
    g.drawText ("+ MERGE " + juce::String ((int) draggedNotes.size()) + " notes",
                juce::Rectangle<float> (mx + 12.0f, my + 16.0f, 100.0f, 12.0f), juce::Justification::centred, false);
}

//==============================================================================
// The corner button and the card
void RollLayersPanel::drawLayersButton (juce::Graphics& g, juce::Rectangle<float> button)
{
    header.areas.layers = isLayersPanelAvailable() ? button : juce::Rectangle<float>();

    if (header.areas.layers.isEmpty())
        return;

    // The corner buttons' shared base; the icon lights in the accent while the card is open
    drawHeaderButtonBase (g, button);
    const auto accent = layersColour (getThemeManager().getAccentColour());
    const bool open = header.linkPanelOpen;

    if (open)
    {
        g.setColour (accent);
        g.drawRoundedRectangle (button.reduced (0.4f), 2.5f, 0.8f);
    }

    // Two stacked sheets
    const auto icon = button.reduced (button.getWidth() * 0.27f);
    const float d = icon.getHeight() * 0.28f;
    g.setColour (open ? accent : getHeaderIconColour());
    g.drawRect (icon.withTrimmedRight (d).withTrimmedBottom (d), 1.0f);
    g.drawRect (icon.withTrimmedLeft (d).withTrimmedTop (d), 1.0f);
}

void RollLayersPanel::drawLinkPanel (juce::Graphics& g)
{
    // Emptied ahead of the early return, so a closed card keeps no hit areas from an earlier
    // paint.
    areas = {};

    if (! layersPanelOpen())
        return;

    // Not tested for null, because layersPanelOpen has already required a source.
    auto* s = source();
    // Both refreshes come before the rows are drawn, so the eyes show the current hidden sets.
    syncFromSource();
    loadHiddenInstances();

    auto& registry = s->getRegistry();
    const auto self = s->getInstanceId();
    const auto listed = registry.listInstances (self);
    juce::String ownName ("Velmora");
    std::uint32_t ownTint = layersDefaultTint;
    int others = 0;

    for (const auto& entry : listed)
    {
        if (entry.self)
            ownName = entry.name, ownTint = entry.tint;
        else
            ++others;
    }

    const bool standalone = s->isStandaloneBuild();
    const auto patternIds = listedPatternIds();
    const Id editTarget = s->getLinkEditTarget();
    const Id synthSource = s->getSynthSource();
    const bool linkEditing = editTarget != nullptr;
    // During a link edit the section appears even with no other instance left, because it holds
    // the row for one's own notes.
    const bool showOthers = others > 0 || linkEditing;

    // The height is worked out ahead of the drawing and must match the steps of y below: 34 + 6
    // for title and divider, plus 18 for the name line. Outside the standalone build, 3 patterns
    // and 2 other instances without a link edit give 58 + 86 + 72 + 8 = 224.
    float height = standalone ? 40.0f : 58.0f;

    if (! patternIds.empty())
        height += 20.0f + 22.0f * (float) patternIds.size();

    if (showOthers)
        height += 20.0f + 26.0f * (float) (others + (linkEditing ? 1 : 0));

    if (patternIds.empty() && others == 0)
        height += 42.0f;

    height += 8.0f;

    const auto& view = ctx.viewport;
    const float rollWidth = (float) view.getCanvasWidth(), rollHeight = (float) view.getCanvasHeight();
    const float headerHeight = (float) view.getHeaderHeight();
    // Sits near the right edge, moved by the user's offset and kept on the canvas. With a 1000
    // wide canvas, scale 1 and no offset, x is 672. The inner maximum keeps the limits in order
    // when the canvas is narrower than the card.
    const float x = juce::jlimit (0.0f, std::max (0.0f, rollWidth - layersPanelWidth),
                                  rollWidth - layersPanelWidth - 16.0f - 52.0f * uiScale() + offset.x);
    const float y0 =
        juce::jlimit (headerHeight, std::max (headerHeight, rollHeight - height), headerHeight + 8.0f + offset.y);
    areas.panel = { x, y0, layersPanelWidth, height };

    const auto accent = layersColour (getThemeManager().getAccentColour());
    const auto over = [this] (juce::Rectangle<float> r) { return r.contains (pointer); };

    g.setColour (layersColour (0xf50b0f17));
    g.fillRect (areas.panel);
    g.setColour (layersColour (0xff2a3446));
    g.drawRect (areas.panel, 1.0f);
    g.setColour (layersColour (0x12ffffff));
    g.fillRect (x + 1.0f, y0 + 1.0f, 258.0f, 1.0f);

    g.setFont (makeUiFontSemiBold (13.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Layers", juce::Rectangle<float> (x + 12.0f, y0, 80.0f, 34.0f), juce::Justification::centredLeft,
                false);

    areas.close = { x + 230.0f, y0 + 6.0f, 22.0f, 22.0f };
    g.setColour (layersColour (over (areas.close) ? 0xffe2e8f0 : 0xff64748b));
    drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x2715), g.getCurrentFont(), areas.close,
                          juce::Justification::centred, false);

    // The mode button concerns pattern ghosts, so it shows only when patterns are listed. Its
    // right edge is fixed beside the close button and it grows to the left with its text.
    if (! patternIds.empty())
    {
        const auto text =
            layersGhostModeName (ghostMode) + "  " + juce::String::charToString ((juce::juce_wchar) 0x25be);
        const auto font = makeUiFontSemiBold (10.5f);
        const float width = getTextWidthWithFallback (font, text) + 14.0f;
        areas.ghostMode = { areas.close.getX() - 6.0f - width, y0 + 8.0f, width, 18.0f };
        const bool hovered = over (areas.ghostMode);
        g.setColour (layersColour (0xff05080e));
        g.fillRect (areas.ghostMode);
        g.setColour (hovered ? accent : layersColour (0xff334155));
        g.drawRect (areas.ghostMode, 1.0f);
        g.setFont (font);
        g.setColour (hovered ? layersLightened (accent, 0.7692308f) : layersColour (0xffcbd5e1));
        drawTextWithFallback (g, text, font, areas.ghostMode, juce::Justification::centred, false);
    }

    float y = y0 + 34.0f;

    if (! standalone)
    {
        const auto text = "as " + ownName + "  " + juce::String::charToString ((juce::juce_wchar) 0x270e);
        const auto font = makeUiFont (11.0f);
        const float w = font.getStringWidthFloat ("as " + ownName) + 18.0f;
        // The clickable part follows the width of the name, up to the card's inner width. It
        // starts 6 above the line and so reaches into the title band, which the press code allows
        // for.
        areas.name = { x + 12.0f, y - 6.0f, std::min (w, 236.0f), 18.0f };
        g.setColour (layersColour (ownTint));
        g.fillEllipse (x + 12.0f, y, 6.0f, 6.0f);
        g.setFont (font);
        g.setColour (layersColour (over (areas.name) ? 0xffe2e8f0 : 0xff94a3b8));
        drawTextWithFallback (g, text, font, juce::Rectangle<float> (x + 22.0f, y - 6.0f, 226.0f, 18.0f),
                              juce::Justification::centredLeft);
        y += 18.0f;
    }

    g.setColour (layersColour (0xff1e293b));
    g.fillRect (x + 12.0f, y, 236.0f, 1.0f);
    y += 6.0f;

    // Draws a heading and moves y on by the 20 that the height calculation counts for it.
    const auto sectionLabel = [&] (const char* text)
    {
        g.setFont (makeUiFontSemiBold (9.5f));
        g.setColour (layersColour (0xff64748b));
        g.drawText (text, juce::Rectangle<float> (x + 12.0f, y, 236.0f, 20.0f), juce::Justification::centredLeft,
                    false);
        y += 20.0f;
    };

    if (! patternIds.empty())
    {
        sectionLabel ("THIS SCRIVET");
        const auto& patterns = s->getArrangement().patterns;

        for (const int id : patternIds)
        {
            // Finds the pattern's place in the full arrangement, because its ghost colour depends
            // on that index and not on the row number. The ids were taken from this same list, so
            // the search ends on an entry.
            int index = 0;

            while (index < (int) patterns.size()
                   && (patterns[(size_t) index] == nullptr || patterns[(size_t) index]->id != id))
                ++index;

            const auto& pattern = *patterns[(size_t) index];
            // Mode 2 dims the rows without touching the hidden set, so the user's choices return
            // when the mode changes.
            const bool hidden = hiddenPatterns.count (id) != 0 || ghostMode == 2;
            const juce::Rectangle<float> row (x + 8.0f, y, 244.0f, 22.0f);
            const juce::Rectangle<float> swatchArea (x + 28.0f, y + 2.0f, 18.0f, 18.0f);
            const auto colour = layersColour (patternGhostColour (pattern, index));
            // Recorded for presses. The swatch lies inside the row, so it has to be tested before
            // the row.
            areas.patternRows.push_back ({ id, row });
            areas.patternSwatches.push_back ({ id, swatchArea, colour.getARGB() });

            if (over (row))
            {
                g.setColour (layersColour (0x0effffff));
                g.fillRect (row);
            }

            drawLayersEye (g, { x + 12.0f, y, 18.0f, 22.0f }, ! hidden, hidden ? layersColour (0xff475569) : colour);
            g.setColour (colour.withAlpha (hidden ? 0.25f : 0.95f));
            g.fillRect (x + 32.0f, y + 6.0f, 10.0f, 10.0f);
            g.setColour (layersColour (over (swatchArea) ? 0xffe2e8f0 : 0x66000000));
            g.drawRect (juce::Rectangle<float> (x + 31.0f, y + 5.0f, 12.0f, 12.0f), 1.0f);
            g.setFont (makeUiFontSemiBold (11.5f));
            g.setColour (layersColour (hidden ? 0xff64748b : 0xffe2e8f0));
            g.drawText (pattern.name, juce::Rectangle<float> (x + 48.0f, y, 200.0f, 22.0f),
                        juce::Justification::centredLeft, true);
            y += 22.0f;
        }
    }

    if (showOthers)
    {
        sectionLabel ("OTHER VELMORAS");

        // One's own notes get a row only while another instance's notes are being edited.
        // Otherwise the hit area stays empty.
        if (linkEditing)
        {
            areas.ownNotes = { x + 8.0f, y, 244.0f, 26.0f };
            const bool hidden = hiddenInstances.count (self) != 0;

            if (over (areas.ownNotes))
            {
                g.setColour (layersColour (0x0effffff));
                g.fillRect (areas.ownNotes);
            }

            drawLayersEye (g, { x + 12.0f, y, 18.0f, 26.0f }, ! hidden,
                           hidden ? layersColour (0xff475569) : layersOwnNotesColour (ownTint));
            g.setFont (makeUiFontSemiBold (11.5f));
            g.setColour (layersColour (hidden ? 0xff64748b : 0xffe2e8f0));
            g.drawText ("Your notes (" + ownName + ")", juce::Rectangle<float> (x + 48.0f, y, 200.0f, 26.0f),
                        juce::Justification::centredLeft, true);
            y += 26.0f;
        }

        for (const auto& entry : listed)
        {
            if (entry.self)
                continue;

            const bool hidden = hiddenInstances.count (entry.instance) != 0;
            const bool editing = entry.instance == editTarget, isSource = entry.instance == synthSource;
            const juce::Rectangle<float> row (x + 8.0f, y, 244.0f, 26.0f);
            const juce::Rectangle<float> swatchArea (x + 28.0f, y + 4.0f, 18.0f, 18.0f);
            const auto tint = layersColour (entry.tint);
            const bool hovered = over (row);

            if (hovered)
            {
                g.setColour (layersColour (0x0effffff));
                g.fillRect (row);
            }

            if (editing)
            {
                g.setColour (accent.withAlpha (0.7f));
                g.drawRect (row, 1.0f);
            }

            drawLayersEye (g, { x + 12.0f, y, 18.0f, 26.0f }, ! hidden, hidden ? layersColour (0xff475569) : tint);
            g.setColour (tint.withAlpha (hidden ? 0.3f : 1.0f));
            g.fillRect (x + 32.0f, y + 8.0f, 10.0f, 10.0f);
            g.setColour (over (swatchArea) ? layersColour (0xffe2e8f0) : juce::Colours::black.withAlpha (0.4f));
            g.drawRect (juce::Rectangle<float> (x + 31.0f, y + 7.0f, 12.0f, 12.0f), 1.0f);

            juce::Rectangle<float> grip;
            float nameWidth = 200.0f;

            // The buttons appear on hover, but stay on a row that is being edited or provides the
            // synth, so that state can be seen without pointing at it.
            if (hovered || editing || isSource)
            {
                // Laid out from the right: SYNTH covers 204 to 248, EDIT 164 to 200 and the grip
                // 146 to 160, measured from x. That leaves 94 for the name instead of 200.
                float r = x + 248.0f;
                const juce::Rectangle<float> synth (r - 44.0f, y + 4.0f, 44.0f, 18.0f);
                r = synth.getX() - 4.0f;
                const juce::Rectangle<float> edit (r - 36.0f, y + 4.0f, 36.0f, 18.0f);
                r = edit.getX() - 4.0f;
                grip = { r - 14.0f, y + 4.0f, 14.0f, 18.0f };

                // The active look takes precedence over the hover look for fill and outline; the
                // label is white in both.
                const auto drawButton = [&] (juce::Rectangle<float> b, const char* label, bool active)
                {
                    const bool on = over (b);
                    g.setColour (active ? tint.withAlpha (0.3f) : layersColour (on ? 0xff1e293b : 0xff111827));
                    g.fillRect (b);
                    g.setColour (active ? tint : layersColour (on ? 0xff64748b : 0xff334155));
                    g.drawRect (b, 1.0f);
                    g.setFont (makeUiFontSemiBold (9.0f));
                    g.setColour (active || on ? juce::Colours::white : layersColour (0xffb0bec5));
                    g.drawText (label, b, juce::Justification::centred, false);
                };

                drawButton (synth, "SYNTH", isSource);
                drawButton (edit, "EDIT", editing);
                g.setColour (layersColour (over (grip) ? 0xffe2e8f0 : 0xff64748b));

                for (const float dx : { 4.0f, 8.0f })
                    for (const float dy : { -5.0f, -1.0f, 3.0f })
                        g.fillRect (grip.getX() + dx, grip.getCentreY() + dy, 2.0f, 2.0f);

                // Rows that do not show their buttons add no button areas, and their grip stays
                // empty, so a press there reaches the row itself.
                areas.instanceButtons.push_back ({ entry.instance, edit, synth });
                nameWidth = grip.getX() - 4.0f - (x + 48.0f);
            }

            g.setFont (makeUiFontSemiBold (11.5f));
            g.setColour (layersColour (hidden ? 0xff64748b : 0xffe2e8f0));
            g.drawText (entry.name, juce::Rectangle<float> (x + 48.0f, y, nameWidth, 26.0f),
                        juce::Justification::centredLeft, true);
            areas.instanceRows.push_back ({ entry.instance, row, grip, swatchArea });
            y += 26.0f;
        }
    }

    if (patternIds.empty() && others == 0)
    {
        g.setFont (makeUiFont (11.0f));
        g.setColour (layersColour (0xff64748b));
        g.drawFittedText ("Other Velmora instances in this project show here.",
                          juce::Rectangle<float> (x + 12.0f, y + 2.0f, 236.0f, 36.0f).toNearestInt(),
                          juce::Justification::topLeft, 2, 1.0f);
    }

    // The strip hangs below the card, outside areas.panel, so it takes no presses. At a fade of
    // 0.5 its background alpha is 112 and its border has a quarter of full strength.
    if (warning.isNotEmpty() && warningFade > 0.0f)
    {
        const float a = std::min (warningFade, 1.0f);
        const juce::Rectangle<float> strip (x, areas.panel.getBottom() + 4.0f, 260.0f, 26.0f);
        g.setColour (juce::Colour (0xff181818).withAlpha ((juce::uint8) std::min (a * 224.0f, 255.0f)));
        g.fillRect (strip);
        g.setColour (juce::Colour (0xffef4444).withAlpha (a * 0.5f));
        g.drawRect (strip, 1.0f);
        g.setFont (makeUiFontSemiBold (10.0f));
        g.setColour (juce::Colour (0xfffca5a5).withAlpha (a));
        drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x26a0) + " " + warning,
                              g.getCurrentFont(), strip.withTrimmedLeft (8.0f).withWidth (244.0f),
                              juce::Justification::centredLeft);
    }
}

//==============================================================================
// Presses
bool RollLayersPanel::press (juce::Point<float> p)
{
    pointer = p;

    // While the synth card is open it takes every press, wherever it lands, before the layers card
    // is considered.
    if (synthCard.open && source() != nullptr)
    {
        pressSynthCard (p);
        return true;
    }

    // The areas are empty until the card has been painted once after opening, so presses before
    // that pass through.
    if (! layersPanelOpen() || areas.panel.isEmpty() || ! areas.panel.contains (p))
        return false;

    pressInsidePanel (p);
    return true;
}

// Confirm carries out the swap and closes the card, cancel or a press outside closes it, and a
// press elsewhere on it leaves it open.
void RollLayersPanel::pressSynthCard (juce::Point<float> p)
{
    auto* s = source();

    if (synthCard.confirm.contains (p))
    {
        // Has to run before the synth changes in either branch below.
        if (onBeforeSynthSwap != nullptr)
            onBeforeSynthSwap();

        if (synthCard.targetIsSource)
        {
            s->restoreOwnSynth();
        }
        else
        {
            s->useOtherSynth (synthCard.target);

            // Asked straight after the request, since a refusal is reported through this separate
            // call.
            if (s->takeRefusedLink())
                showWarning (synthCard.targetName + " is already using your synth");
        }

        synthCard.open = false;
    }
    else if (synthCard.cancel.contains (p) || ! synthCard.card.contains (p))
    {
        synthCard.open = false;
    }

    ctx.services.repaintCanvas();
}

// Goes from the small targets to the large ones. Buttons, swatches and grips lie inside their
// rows, so testing a row first would turn their presses into show or hide toggles.
void RollLayersPanel::pressInsidePanel (juce::Point<float> p)
{
    auto* s = source();

    if (areas.close.contains (p))
    {
        header.linkPanelOpen = false;
        ctx.services.repaintCanvas();
        return;
    }

    if (handleLayersPatternPress (p.x, p.y))
        return;

    for (const auto& hit : areas.instanceButtons)
    {
        if (hit.edit.contains (p))
        {
            // EDIT works as a toggle: pressing it on the instance already being edited ends the
            // link edit.
            if (s->getLinkEditTarget() != hit.instance)
            {
                s->startLinkEdit (hit.instance);

                if (s->takeRefusedLink())
                    showWarning (s->getRegistry().getInstanceName (hit.instance) + " is already editing your notes");
            }
            else
            {
                s->stopLinkEdit();
            }

            // Starting or stopping a link edit may change which notes the roll works on, so the
            // working copy is read again before the repaint.
            ctx.document.syncNotesFromStore();
            ctx.services.repaintCanvas();
            return;
        }

        if (hit.synth.contains (p))
        {
            synthCard = {};
            synthCard.open = true;
            synthCard.target = hit.instance;
            // Noted when the card opens, and decides whether confirming borrows this synth or
            // gives back one's own.
            synthCard.targetIsSource = s->getSynthSource() == hit.instance;
            synthCard.targetName = s->getRegistry().getInstanceName (hit.instance);
            ctx.services.repaintCanvas();
            return;
        }
    }

    if (areas.ownNotes.contains (p))
    {
        toggleHiddenInstance (s->getInstanceId());
        return;
    }

    for (const auto& hit : areas.instanceRows)
    {
        if (hit.swatch.contains (p))
        {
            // Copied because the choice comes later, when a repaint may already have rebuilt the
            // hit list this entry belongs to.
            const auto instance = hit.instance;
            juce::Component::SafePointer<juce::Component> safe (&canvas);
            showColourSwatches (canvas, hit.swatch.getSmallestIntegerContainer(),
                                [this, safe, instance] (std::uint32_t colour)
                                {
                                    // The canvas may be gone by the time a colour is picked; this
                                    // is tested before the panel's own members are touched.
                                    if (safe == nullptr)
                                        return;

                                    if (auto* src = source())
                                        src->getRegistry().setInstanceValue (
                                            instance, colour == 0 ? layersDefaultTint : colour, true);

                                    ctx.services.repaintCanvas();
                                });
            return;
        }

        // The grip is empty on rows without visible buttons, so a drag starts only from a grip
        // that was drawn.
        if (! hit.grip.isEmpty() && hit.grip.contains (p))
        {
            startLinkDrag (hit.instance, p);
            return;
        }

        if (hit.row.contains (p))
        {
            toggleHiddenInstance (hit.instance);
            return;
        }
    }

    // A double click here renames. The name's area overlaps the lowest 6 pixels of the title band,
    // so without this return the first click would start moving the card.
    if (areas.name.contains (p))
        return;

    if (p.y < areas.panel.getY() + layersTitleBand)
    {
        panelDragging = true;
        // Keeps the grab point relative to the offset: pressed at (700, 60) with no offset and
        // moved to (680, 90), the card shifts by (-20, 30).
        dragAnchor = p - offset;
    }
}

// Handles the mode button and the pattern rows, and returns false when the press hits neither.
bool RollLayersPanel::handleLayersPatternPress (float x, float y)
{
    const juce::Point<float> p (x, y);
    auto* s = source();

    if (s == nullptr)
        return false;

    if (! areas.ghostMode.isEmpty() && areas.ghostMode.contains (p))
    {
        showGhostModeMenu();
        return true;
    }

    for (const auto& hit : areas.patternSwatches)
    {
        if (hit.area.contains (p))
        {
            const int patternId = hit.patternId;
            juce::Component::SafePointer<juce::Component> safe (&canvas);
            showColourSwatches (canvas, hit.area.getSmallestIntegerContainer(),
                                [this, safe, patternId] (std::uint32_t colour)
                                {
                                    if (safe != nullptr)
                                        setGhostPatternColour (patternId, colour);
                                });
            return true;
        }
    }

    for (const auto& hit : areas.patternRows)
    {
        if (hit.area.contains (p))
        {
            // Refreshed first, so the toggle changes the source's current set and not an older
            // copy of it.
            syncFromSource();

            if (hiddenPatterns.erase (hit.patternId) == 0)
                hiddenPatterns.insert (hit.patternId);

            s->setGhostHiddenPatterns (hiddenPatterns);
            ctx.services.repaintCanvas();
            return true;
        }
    }

    return false;
}

// Returns whether the colour changed. The pattern is looked up by id, since it may have been
// removed while the swatches were open, and picking the same colour again does not count as an
// edit.
bool RollLayersPanel::setGhostPatternColour (int patternId, std::uint32_t colour)
{
    auto* src = source();
    auto* pattern = src != nullptr ? src->getArrangement().findPattern (patternId) : nullptr;

    if (pattern == nullptr || (std::uint32_t) pattern->colour == colour)
        return false;

    pattern->colour = (int) colour;
    src->arrangementEdited();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
// Drags, moves and the rename field
bool RollLayersPanel::drag (juce::Point<float> p)
{
    // Tested before the card's own move; each of the two drags takes the pointer for itself.
    if (linkDragActive)
    {
        dragPosition = p;
        ctx.services.repaintCanvas();
        return true;
    }

    if (panelDragging)
    {
        offset = p - dragAnchor;
        ctx.services.repaintCanvas();
        return true;
    }

    return false;
}

bool RollLayersPanel::release (juce::Point<float> p)
{
    if (linkDragActive)
    {
        linkDragActive = false;

        // A drop outside the note area discards the notes, as does a drag that gathered none.
        if (ctx.viewport.getNoteArea().contains (p) && ! draggedNotes.empty())
            mergeLinkedNotes (draggedNotes);

        draggedNotes.clear();
        dragSource = nullptr;
        ctx.services.repaintCanvas();
        return true;
    }

    if (panelDragging)
    {
        panelDragging = false;
        return true;
    }

    return false;
}

bool RollLayersPanel::move (juce::Point<float> p)
{
    // Read before pointer is overwritten, so that leaving the card still causes one repaint, which
    // removes the last hover highlight.
    const bool wasOver = areas.panel.contains (pointer);
    pointer = p;
    const bool isOver = layersPanelOpen() && areas.panel.contains (p);

    // Repaints just the card with a 2 pixel margin, not the whole canvas, on each move over it.
    if (isOver || wasOver)
        ctx.services.repaintCanvasArea (areas.panel.expanded (2.0f).getSmallestIntegerContainer());

    if (isOver)
        ctx.services.setCanvasCursor (cursorAt (p));

    return isOver;
}

// Expects a point inside the card, as move makes sure. Grips and the title band show a dragging
// hand, except over the close and mode buttons, which lie in that band but are clicked.
juce::MouseCursor RollLayersPanel::cursorAt (juce::Point<float> p) const
{
    const auto any = [p] (const auto& hits, auto area)
    { return std::any_of (hits.begin(), hits.end(), [&] (const auto& hit) { return area (hit).contains (p); }); };

    if (any (areas.instanceRows, [] (const LayerInstanceHit& hit) { return hit.grip; })
        || p.y < areas.panel.getY() + layersTitleBand)
    {
        if (! areas.close.contains (p) && ! areas.ghostMode.contains (p))
            return juce::MouseCursor::DraggingHandCursor;
    }

    const bool clickable =
        areas.close.contains (p) || areas.ghostMode.contains (p) || areas.name.contains (p)
        || areas.ownNotes.contains (p) || any (areas.patternRows, [] (const PatternHit& hit) { return hit.area; })
        || any (areas.instanceButtons, [] (const LayerButtonHit& hit) { return hit.edit.getUnion (hit.synth); })
        || any (areas.instanceRows, [] (const LayerInstanceHit& hit) { return hit.row; });

    return clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

bool RollLayersPanel::doubleClick (juce::Point<float> p)
{
    if (! layersPanelOpen() || renameField != nullptr || areas.name.isEmpty() || ! areas.name.contains (p))
        return false;

    beginLinkRename();
    return true;
}

void RollLayersPanel::beginLinkRename()
{
    auto* s = source();

    // One field at a time; a second request while renaming is ignored.
    if (s == nullptr || renameField != nullptr)
        return;

    const auto accent = layersColour (getThemeManager().getAccentColour());
    renameField = std::make_unique<juce::TextEditor> ("linkRename");
    auto& field = *renameField;
    field.setInputRestrictions (32);
    field.setFont (makeUiFontSemiBold (12.0f));
    field.setColour (juce::TextEditor::backgroundColourId, layersColour (0xff0d1117));
    field.setColour (juce::TextEditor::textColourId, layersColour (0xfff1f5f9));
    field.setColour (juce::TextEditor::outlineColourId, accent);
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field.setColour (juce::TextEditor::highlightColourId, layersColour (0xff3b82f6));
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    field.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    field.setText (s->getRegistry().getInstanceName (s->getInstanceId()), false);
    // The field covers the name line across nearly the whole card, not just the width of the
    // present name.
    field.setBounds (
        juce::Rectangle<float> (areas.panel.getX() + 10.0f, areas.name.getY(), areas.panel.getWidth() - 20.0f, 20.0f)
            .toNearestInt());
    field.onReturnKey = [this]
    {
        // Committing destroys the text field, so it is put off until the field's own callback has
        // returned. The canvas pointer is tested first because the message may arrive after the
        // canvas has gone.
        juce::MessageManager::callAsync (
            [this, safe = juce::Component::SafePointer<juce::Component> (&canvas)]
            {
                if (safe != nullptr)
                    commitLinkRename (true);
            });
    };
    // Leaving the field commits just like Return. If both are queued, the second call finds no
    // field and does nothing.
    field.onFocusLost = field.onReturnKey;
    field.onEscapeKey = [this]
    {
        juce::MessageManager::callAsync (
            [this, safe = juce::Component::SafePointer<juce::Component> (&canvas)]
            {
                if (safe != nullptr)
                    commitLinkRename (false);
            });
    };
    canvas.addAndMakeVisible (field);
    field.selectAll();
    field.grabKeyboardFocus();
}

// Ends the rename, storing the name only when commit is true. The field goes away in both cases.
void RollLayersPanel::commitLinkRename (bool commit)
{
    if (renameField == nullptr)
        return;

    if (auto* s = source(); commit && s != nullptr)
    {
        auto name = renameField->getText().trim();

        // A name of nothing but spaces is trimmed to empty and replaced by the default.
        if (name.isEmpty())
            name = "Velmora";

        s->getRegistry().setInstanceName (s->getInstanceId(), name);
        s->setInstanceDisplayName (name);
    }

    // Taken out of the member first, so a commit that arrives during the removal finds no field.
    // The focus callback is cleared because removing the focused field can trigger it and queue
    // another commit.
    auto field = std::move (renameField);
    field->onFocusLost = nullptr;
    canvas.removeChildComponent (field.get());
    field.reset();
    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollLayersPanel::timerStep (bool gestureUnderWay)
{
    auto* s = source();

    if (s == nullptr)
        return false;

    const bool linkEditing = s->getLinkEditTarget() != nullptr;
    const bool others = s->getRegistry().countOthers (s->getInstanceId()) > 0;

    // Held back during a gesture, so a half-finished drag is not sent to the instance being
    // edited.
    if (linkEditing && ! gestureUnderWay)
        s->pushLinkEditBack();

    // Every eighth tick repaints, so changes made in other instances show without input here. The
    // counter stands first in the condition so that it advances on each tick with a source.
    if (++tickCount % 8 == 0 && (others || layersPanelOpen()))
        ctx.services.repaintCanvas();

    if (warningFade > 0.0f)
    {
        // 40 steps of 0.025; the last one may leave a rounding crumb above 0
        warningFade = warningFade - 0.025f > 1.0e-4f ? warningFade - 0.025f : 0.0f;

        if (warningFade <= 0.0f)
            warning.clear();

        ctx.services.repaintCanvas();
    }

    return linkEditing || others || warningFade > 0.0f;
}

} // namespace velmora::ui
