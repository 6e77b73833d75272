/*
 * Draws the Note Design card from a kept image and rebuilds that image when a key over what the
 * card shows changes. The key folds in the panel's place, the panel state, the design note, the
 * view and the controls under the pointer, so a value that paintCard starts to show has to be
 * mixed in as well, or the old picture stays up. The control rectangles of the last paint serve
 * twice: they tell the key what the pointer is on, and they are handed to the caller as hit areas.
 * Closing the panel drops both the rectangles and the image.
 */
#include "ui/roll/design/RollNoteDesignPainter.h"

#include "ui/roll/design/RollDesignPanelHits.h"
#include "ui/roll/design/RollNoteDesign.h"

#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The Note Design card as a kept image: its key and the paint that draws it from the image or anew

std::uint64_t RollNoteDesignPainter::computeCardKey (juce::Rectangle<float> panel, const NoteDesignCardView& view) const
{
    auto key = RollLayerImage::keyStart;
    // Values widen through a signed 64-bit type, so an int of -1 enters as all ones, while an
    // opaque white colour (unsigned 0xffffffff) enters as 4294967295. The "none" value of an index
    // therefore cannot be taken for a colour.
    const auto mixInt = [&key] (std::int64_t v) { key = RollLayerImage::mixKey (key, (std::uint64_t) v); };
    const auto mixFloat = [&key] (float v) { key = RollLayerImage::mixKey (key, v); };
    const auto mixDouble = [&key] (double v)
    {
        // The bits are mixed, not a rounded value, so the smallest change of a pitch limit counts.
        // 0.0 and -0.0 give different keys, which costs one extra repaint and nothing else.
        std::uint64_t bits = 0;
        std::memcpy (&bits, &v, sizeof (bits));
        key = RollLayerImage::mixKey (key, bits);
    };
    const auto mixText = [&mixInt] (const juce::String& text) { mixInt (text.hashCode64()); };
    const auto mixStops = [&] (const std::vector<ColourStop>& stops)
    {
        // The length goes in ahead of the elements, so a stop that leaves one list is not mistaken
        // for the first value of whatever is mixed next.
        mixInt ((std::int64_t) stops.size());

        for (const auto& stop : stops)
        {
            mixFloat (stop.position);
            mixInt (stop.colour);
        }
    };

    // The place, the panel's state and the saved lists
    for (const float v : { panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight() })
        mixFloat (v);

    const auto& st = design.getState();

    // The "Saved" label depends on time and not on a stored field. With its flag in the key, the
    // first draw after the label runs out gets a new key and repaints the header.
    for (const bool v :
         { st.designBrushMode, st.designGradient, st.designEditingBottom, st.designUseDefault, st.designPitchGlobal,
           st.designRangeInHz, st.namingDesign, st.namingGradient, st.draggingPicker, st.draggingHue,
           st.draggingLineWidth, st.draggingExprStop, st.draggingPanel, RollNoteDesign::isDefaultSavedLabelShown() })
        mixInt (v ? 1 : 0);

    for (const int v :
         { st.designNoteId, st.designTab, st.selectedInnerStop, st.draggedInnerStop, st.selectedExprStop })
        mixInt (v);

    mixInt (st.designTopColour);
    mixInt (st.designBottomColour);
    mixStops (st.designInnerStops);

    // The scroll offset is part of the key, so each scroll step paints the card anew instead of
    // shifting the kept image.
    for (const float v : { st.pickerHue, st.pickerSaturation, st.pickerBrightness, st.designScroll })
        mixFloat (v);

    mixDouble (st.designRangeMinPitch);
    mixDouble (st.designRangeMaxPitch);
    mixText (st.designNameText);
    mixText (st.gradientNameText);
    mixInt ((std::int64_t) st.savedDesigns.size());

    for (const auto& saved : st.savedDesigns)
    {
        mixText (saved.name);
        mixInt (saved.colA);
        mixInt (saved.colB);
        mixInt (saved.gradient ? 1 : 0);
        mixStops (saved.stops);
    }

    mixInt ((std::int64_t) st.savedGradients.size());

    // These stops hold their position as a double, unlike ColourStop, so they are mixed by hand
    // here and not through mixStops.
    for (const auto& saved : st.savedGradients)
    {
        mixText (saved.name);
        mixInt ((std::int64_t) saved.stops.size());

        for (const auto& stop : saved.stops)
        {
            mixDouble (stop.position);
            mixInt (stop.colour);
        }
    }

    // The design note: its stamp and the fields the card shows
    mixInt ((std::int64_t) view.designNoteStamp);

    if (const auto* note = view.designNote)
    {
        for (const int v : { note->id, note->exprColourSource, note->exprCCLane, note->exprGradientIndex,
                             note->widthSource, note->widthCCLane, note->widthRange, note->widthInvert ? 1 : 0,
                             note->pointColourOn ? 1 : 0, note->customColours ? 1 : 0 })
            mixInt (v);

        mixFloat (note->lineWidth);
        mixInt (note->pointColour);
        mixInt (note->colourTop);
        mixInt (note->colourBottom);
        mixStops (note->colourStops);
        mixStops (note->exprGradientStops);
    }
    else
    {
        // Marks "no design note", so that losing the note changes the key even when the rest of
        // the state is the same.
        mixInt (-1);
    }

    // The view
    if (view.lanes != nullptr)
    {
        // A missing lane list mixes nothing, while an empty one mixes 0. For each lane only the
        // number of points and regions goes in, not their values.
        mixInt ((std::int64_t) view.lanes->size());

        for (const auto& lane : *view.lanes)
        {
            for (const int v : { lane.id, lane.cc, lane.channel, (int) lane.points.size(), (int) lane.regions.size() })
                mixInt (v);

            mixText (lane.name);
        }
    }

    mixFloat (view.globalNoteWidth);
    mixDouble (view.referencePitchHz);
    mixInt (view.middleCOctave);
    mixInt (view.accent.getARGB());

    for (const auto colour : view.recentBrushColours)
        mixInt (colour);

    // The hover: which of the last paint's controls the pointer is on (the same layout under the same key)
    if (panel.contains (view.pointer))
    {
        // Every rectangle has a running number, and only those under the pointer are mixed. A
        // pointer inside just the panel and saveDefault rectangles mixes 1 and 4, and moving
        // within them keeps the key and the image. The numbers follow the order of the lists
        // below. With the pointer outside the panel nothing is mixed, so all outside positions
        // share one key.
        std::int64_t index = 0;
        const auto mixIfOn = [&] (const juce::Rectangle<float>& r)
        {
            ++index;

            if (r.contains (view.pointer))
                mixInt (index);
        };
        const auto& h = cardHits;

        for (const auto& r : { h.panel,
                               h.headerBand,
                               h.tickRow,
                               h.saveDefault,
                               h.tabColour,
                               h.tabShape,
                               h.square,
                               h.hueBar,
                               h.fillSolid,
                               h.fillGradient,
                               h.fillByExpression,
                               h.fillBar,
                               h.viewport,
                               h.saveDesign,
                               h.designNameField,
                               h.designOk,
                               h.pointAuto,
                               h.pointCustom,
                               h.pitchRelative,
                               h.pitchGlobal,
                               h.pitchLow,
                               h.pitchHigh,
                               h.pitchNote,
                               h.pitchHz,
                               h.exprLane,
                               h.gradientReset,
                               h.exprBar,
                               h.saveGradient,
                               h.gradientNameField,
                               h.gradientOk,
                               h.thicknessRow,
                               h.thicknessTrack,
                               h.thicknessMode,
                               h.widthFixed,
                               h.widthByExpression,
                               h.widthLane,
                               h.widthInvert,
                               h.cancel,
                               h.apply })
            mixIfOn (r);

        for (const auto* list :
             { &h.fillMarkers, &h.swatchPairs, &h.recentColours, &h.presetCells, &h.savedDesignRows,
               &h.savedDesignDeletes, &h.pointSwatches, &h.exprSources, &h.gradientPresetCells, &h.exprHandles,
               &h.savedGradientRows, &h.savedGradientDeletes, &h.widthSources, &h.widthRanges })
        {
            // A marker between lists, negative so that it cannot equal a control's number. The 39
            // single controls come first, so the first list is marked -39, and with two fill
            // markers the next is marked -41. A list that grows thus shifts the markers after it.
            mixInt (-index);

            for (const auto& r : *list)
                mixIfOn (r);
        }
    }

    return key;
}

void RollNoteDesignPainter::drawColorPicker (juce::Graphics& g, juce::Rectangle<float> roll,
                                             const NoteDesignCardView& view, RollDesignPanelHits* hits)
{
    if (! design.getState().designPanelOpen)
    {
        // Without this, the next opening would test the pointer against rectangles of the earlier
        // layout. The caller's hits are left as they were on this path.
        cardHits = {};
        cardLayer.reset();
        return;
    }

    // The card is kept as an image at the display's scale while nothing it shows changes; a kept frame keeps the
    // hits and the scroll range of the paint that drew the image
    const auto panel = getDesignPanelBounds (roll);
    // The key is worked out before any painting, so its hover part uses the rectangles of the
    // previous paint. The image area is the panel rounded outwards plus 2 on each side: a panel
    // from x 10.4 to 109.6 gives 10 to 110, then 8 to 112.
    cardLayer.draw (g, panel.getSmallestIntegerContainer().expanded (2), computeCardKey (panel, view),
                    [&] (juce::Graphics& lg) { paintCard (lg, roll, view); });

    if (hits != nullptr)
    {
        // The assignment replaces the caller's old list, and the inserts below then append the
        // lists whose length varies. It runs on every draw, also when the kept image was used and
        // paintCard did not run.
        hits->fixedControls = { cardHits.square,       cardHits.hueBar,  cardHits.fillSolid,
                                cardHits.fillGradient, cardHits.fillBar, cardHits.fillByExpression };
        hits->fixedControls.insert (hits->fixedControls.end(), cardHits.fillMarkers.begin(),
                                    cardHits.fillMarkers.end());
        hits->fixedControls.insert (hits->fixedControls.end(), cardHits.swatchPairs.begin(),
                                    cardHits.swatchPairs.end());
        hits->fixedControls.insert (hits->fixedControls.end(), cardHits.recentColours.begin(),
                                    cardHits.recentColours.end());

        auto& body = hits->bodyControls;
        // Only appended to from here on, so without the clear the rectangles of earlier draws
        // would pile up.
        body.clear();
        const auto addAll = [&body] (const std::vector<juce::Rectangle<float>>& list)
        { body.insert (body.end(), list.begin(), list.end()); };

        for (const auto& list :
             { cardHits.presetCells, cardHits.savedDesignRows, cardHits.savedDesignDeletes, cardHits.pointSwatches,
               cardHits.exprSources, cardHits.gradientPresetCells, cardHits.exprHandles, cardHits.savedGradientRows,
               cardHits.savedGradientDeletes, cardHits.widthSources, cardHits.widthRanges })
            addAll (list);

        for (const auto& r :
             { cardHits.saveDesign,    cardHits.designOk,     cardHits.pointAuto,         cardHits.pointCustom,
               cardHits.pitchRelative, cardHits.pitchGlobal,  cardHits.pitchLow,          cardHits.pitchHigh,
               cardHits.pitchNote,     cardHits.pitchHz,      cardHits.exprLane,          cardHits.gradientReset,
               cardHits.exprBar,       cardHits.saveGradient, cardHits.gradientOk,        cardHits.thicknessRow,
               cardHits.thicknessMode, cardHits.widthFixed,   cardHits.widthByExpression, cardHits.widthLane,
               cardHits.widthInvert })
            body.push_back (r);

        // The body rectangles above are handed over whole, including parts scrolled out of sight,
        // and the visible area travels beside them.
        hits->bodyVisible = cardHits.viewport;
    }
}

} // namespace velmora::ui
