/*
 * Holds what the next take records, lists it as rows, draws the pill and the card, and turns
 * presses on them into arm changes. A change goes through a setter that updates the panel's own
 * flag or lane map first and then the recorder, when there is a host. In each frame drawRecArmPill
 * has to run before drawRecArmPanel, because the card hangs from the pill's rectangle and stays
 * hidden while that is empty. The card pass lays out the rows and chips, stores their rectangles
 * for pressRecArmPanel, and hands the same lists to paintRecArmCard through a kept image. Layout
 * and painter step down the card separately, so a spacing changed in one must be changed in the
 * other.
 */
#include "ui/roll/panels/RollRecordArmPanel.h"

#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/tuning/CanvasPanelFrame.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Shared by the layout pass and the painter, so that a row's pressable strip lies where the row is
// painted.
constexpr float recArmCardWidth = 250.0f, recArmRowHeight = 20.0f;

/** The processor's curve arm of an expression row (pitch bend, pressure, slide, pan are curves 0..3). */
void writeRecArmCurve (processor::RollHost* host, int id, bool on)
{
    // Without a host the panel's own flag has still changed; the recorder is just not told.
    if (host != nullptr)
        host->recording().setRecordCurveArmed (id, on);
}
} // namespace

const std::array<RollRecordArmPanel::SuggestedLane, 6>& RollRecordArmPanel::suggestedRecordLanes() noexcept
{
    // Built once and returned by reference. The numbers are compared directly with a lane's cc, so
    // the pitch bend and pressure entries must use the lane constants and not a MIDI message
    // number.
    static const std::array<SuggestedLane, 6> lanes { { { "Mod Wheel", 1 },
                                                        { "Pitch Bend", model::lanecc::pitchBend },
                                                        { "Aftertouch", model::lanecc::channelPressure },
                                                        { "Expression", 11 },
                                                        { "Breath", 2 },
                                                        { "Sustain", 64 } } };
    return lanes;
}

//==============================================================================
void RollRecordArmPanel::setExpressionArm (int id, bool on, processor::RollHost* host)
{
    // The position in this array is the curve id. getExpressionArm, followRecorder and the labels
    // in buildRecArmRows use the same order, so all of them change together.
    bool* flags[4] = { &recArmPitchBend, &recArmPressure, &recArmSlide, &recArmPan };

    // Tested before the array is indexed; an id outside 0..3 changes neither the flag nor the
    // recorder.
    if (id < 0 || id > 3)
        return;

    *flags[id] = on;
    writeRecArmCurve (host, id, on);
}

bool RollRecordArmPanel::getExpressionArm (int id) const noexcept
{
    // The range test comes first in the return expression, so short-circuiting keeps a bad id from
    // indexing the array and gives false.
    const bool flags[4] = { recArmPitchBend, recArmPressure, recArmSlide, recArmPan };
    return id >= 0 && id <= 3 && flags[id];
}

void RollRecordArmPanel::setNotesArm (bool on, processor::RollHost* host)
{
    recArmNotes = on;

    if (host != nullptr)
        host->recording().setRecordNotesArmed (on);
}

// The five flags are always overwritten, but a lane's map entry changes only when the recorder has
// an answer for its controller and channel. A lane without an answer keeps its earlier state, as
// do entries of lanes not in the list.
void RollRecordArmPanel::followRecorder (const processor::RollHost& host,
                                         const std::vector<model::CCAutomationLane>& lanes)
{
    recArmNotes = host.recording().isRecordNotesArmed();
    recArmPitchBend = host.recording().isRecordCurveArmed (0);
    recArmPressure = host.recording().isRecordCurveArmed (1);
    recArmSlide = host.recording().isRecordCurveArmed (2);
    recArmPan = host.recording().isRecordCurveArmed (3);

    // A synth parameter lane has no controller the recorder could hold
    for (const auto& lane : lanes)
        if (lane.cc >= -499)
            if (const auto armed = host.recording().isRecordLaneArmed (lane.cc, lane.channel))
                recArmLanes[lane.id] = *armed;
}

// The limit is -499: a lane with cc -499 can still be armed, one with -500 is refused before the
// map or the recorder is touched.
void RollRecordArmPanel::setLaneArm (const model::CCAutomationLane& lane, bool on, processor::RollHost* host)
{
    // A synth parameter lane has no MIDI controller to record
    if (lane.cc < -499)
        return;

    // The map is keyed by lane id while the recorder is addressed by controller and channel, so
    // both writes are needed. This one also happens without a host.
    recArmLanes[lane.id] = on;

    if (host != nullptr)
        host->recording().setRecordLaneArmed (lane.cc, lane.channel, on);
}

bool RollRecordArmPanel::isLaneArmed (int laneId) const noexcept
{
    // Looked up with find because operator[] would insert an entry for an unknown lane, which a
    // const query must not do.
    const auto found = recArmLanes.find (laneId);
    return found != recArmLanes.end() && found->second;
}

juce::String RollRecordArmPanel::addedLaneName (int controller)
{
    // These two lane constants are negative, outside the MIDI controller numbers, so they get
    // their names here before the general lookup.
    if (controller == model::lanecc::pitchBend)
        return "Pitch Bend";

    if (controller == model::lanecc::channelPressure)
        return "Aftertouch";

    return model::controllerName (controller);
}

//==============================================================================
std::vector<RollRecordArmPanel::Row>
    RollRecordArmPanel::buildRecArmRows (const std::vector<model::CCAutomationLane>& lanes, bool mpe) const
{
    // The order of the rows is the order on the card. With MPE on, notes armed and two lanes the
    // list has 1 + 4 + 1 + 2 = 8 rows; with no lanes and no expression rows it has three: notes,
    // header and placeholder.
    std::vector<Row> rows;
    Row notes;
    notes.label = "Notes";
    notes.note = recArmNotes ? (mpe ? "MPE" : "Pitch wheel") : "overdub - no notes";
    notes.on = recArmNotes;
    notes.clickable = true;
    notes.kind = 0;
    rows.push_back (notes);

    // Hiding the expression rows leaves their flags alone, so they come back with the same ticks
    // when notes are armed again.
    if (mpe && recArmNotes)
    {
        const char* labels[4] = { "Pitch bend", "Pressure", "Slide (CC74)", "Pan (CC10)" };

        for (int i = 0; i < 4; ++i)
        {
            Row row;
            row.label = labels[i];
            row.on = getExpressionArm (i);
            row.indented = true;
            row.clickable = true;
            row.kind = 1;
            row.id = i;
            rows.push_back (row);
        }
    }

    // The header keeps the default kind 0, the same as the notes row. Its header flag and its
    // unset clickable are what keep it from becoming a press target that flips the notes arm.
    Row header;
    header.label = "CC LANES";
    header.header = true;
    rows.push_back (header);

    for (const auto& lane : lanes)
    {
        Row row;

        // Such a row stays neither on nor clickable, so it is shown without a tick and gets no hit
        // rectangle.
        if (lane.cc < -499)
        {
            row.label = lane.name.isNotEmpty() ? lane.name : juce::String ("Parameter");
            row.note = "not recordable - map it to a CC";
            row.kind = 3;
            row.id = lane.id;
        }
        else
        {
            row.label = lane.name.isNotEmpty() ? lane.name : "CC " + juce::String (lane.cc);
            row.on = isLaneArmed (lane.id);
            row.clickable = true;
            row.kind = 2;
            row.id = lane.id;
        }

        rows.push_back (row);
    }

    // The placeholder counts as a full row in the card's height. Its id -1 is never pressed,
    // because the row is not clickable.
    if (lanes.empty())
    {
        Row none;
        none.label = "No CC lanes yet";
        none.kind = 3;
        none.id = -1;
        rows.push_back (none);
    }

    return rows;
}

std::vector<RollRecordArmPanel::SuggestedLane>
    RollRecordArmPanel::unusedSuggestions (const std::vector<model::CCAutomationLane>& lanes) const
{
    // Only the controller is compared, not the channel: one lane with cc 1 on any channel removes
    // the "Mod Wheel" chip.
    std::vector<SuggestedLane> out;

    for (const auto& suggestion : suggestedRecordLanes())
        if (std::none_of (lanes.begin(), lanes.end(),
                          [&suggestion] (const model::CCAutomationLane& lane)
                          { return lane.cc == suggestion.controller; }))
            out.push_back (suggestion);

    return out;
}

//==============================================================================
float RollRecordArmPanel::pillTextWidth (int text)
{
    // A negative entry means not measured yet; the reference lets the result be stored in place.
    // The index is not checked, so text must be 0, 1 or 2. Fonts and strings here have to match
    // those drawn in drawRecArmPill, or the pill is sized for other text.
    auto& width = recArmPillTextWidths[(size_t) text];

    // The fonts are the embedded ones, so a measured width holds for the session
    if (width < 0.0f)
        width = text == 0 ? getTextWidthWithFallback (makeUiFontSemiBold (11.0f), "REC ARMED") + 2.0f
                          : getTextWidthWithFallback (makeUiFont (10.0f), text == 1 ? "close" : "settings") + 2.0f;

    return width;
}

void RollRecordArmPanel::drawRecArmPill (juce::Graphics& g, bool armed, float rollWidth, float headerHeight,
                                         double nowMs)
{
    // Emptied before the armed test, so that an unarmed frame leaves no pill to press and
    // drawRecArmPanel draws no card either.
    recordChipBounds = {};

    if (! armed)
    {
        // The open flag is not touched: a card that was open when arming ended shows again with
        // the next armed frame.
        recArmPillLayer.reset();
        return;
    }

    const bool open = recArmPanelOpen;
    const float a = pillTextWidth (0), b = pillTextWidth (open ? 1 : 2);
    // The sum is 26 for the dot's side, the first text, a gap of 10, the second text and a margin
    // of 8. Texts of 60 and 40 need 144 and get the minimum of 186; texts of 100 and 60 give 204.
    const float width = std::max (186.0f, 26.0f + a + 10.0f + b + 8.0f), height = 26.0f;
    // The right edge always lies 52 left of the roll's right edge. For a roll 800 wide and a pill
    // of 186, x is 562 and the right edge 748.
    const juce::Rectangle<float> pill (rollWidth - width - 52.0f, headerHeight + 10.0f, width, height);
    recordChipBounds = pill;

    // The body and texts are kept; the pulsing dot, clear of both texts, is drawn over them each frame
    auto key = RollLayerImage::mixKey (RollLayerImage::keyStart, (std::uint64_t) (open ? 1 : 2));

    // The height is constant and needs no place in the key. The open state is already mixed in,
    // since at the minimum width both second texts give the same rectangle.
    for (const float v : { pill.getX(), pill.getY(), pill.getWidth() })
        key = RollLayerImage::mixKey (key, v);

    recArmPillLayer.draw (g, pill.getSmallestIntegerContainer(), key,
                          [&] (juce::Graphics& lg)
                          {
                              lg.setColour (juce::Colour (0xe8140a0c));
                              lg.fillRoundedRectangle (pill, 13.0f);
                              lg.setColour (juce::Colour (0xffef4444).withAlpha (0.85f));
                              lg.drawRoundedRectangle (pill, 13.0f, 1.0f);
                              lg.setColour (juce::Colours::white);
                              drawTextWithFallback (lg, "REC ARMED", makeUiFontSemiBold (11.0f),
                                                    { pill.getX() + 26.0f, pill.getY(), a, height },
                                                    juce::Justification::centredLeft, false);
                              lg.setColour (juce::Colour (0xff94a3b8));
                              drawTextWithFallback (lg, open ? "close" : "settings", makeUiFont (10.0f),
                                                    { pill.getRight() - 8.0f - b, pill.getY(), b, height },
                                                    juce::Justification::centredRight, false);
                          });

    // Swings between 0.44 and 1.0 with a period of about 1.76 seconds (2 pi times 280 ms). The
    // limit catches rounding just above 1.
    const float pulse = 0.72f + 0.28f * (float) std::sin (nowMs / 280.0);
    g.setColour (juce::Colour (0xffef4444).withAlpha (juce::jlimit (0.0f, 1.0f, pulse)));
    g.fillEllipse (pill.getX() + 9.0f, pill.getCentreY() - 5.0f, 10.0f, 10.0f);
}

void RollRecordArmPanel::clearRecArmPanel() noexcept
{
    // The open flag stays as it is: this empties what one frame stored, it does not close the
    // card.
    recArmPanelBounds = {};
    recArmCloseBounds = {};
    recArmHits.clear();
}

void RollRecordArmPanel::drawRecArmPanel (juce::Graphics& g, const std::vector<model::CCAutomationLane>& lanes,
                                          bool mpe, float keyboardWidth, float rollWidth, juce::Colour accent,
                                          juce::Point<float> pointer, float uiScale)
{
    // Done before the early return, so rectangles of an earlier frame cannot take presses, and the
    // hit list does not grow from frame to frame.
    clearRecArmPanel();

    if (! recArmPanelOpen || recordChipBounds.isEmpty())
    {
        recArmCardLayer.reset();
        return;
    }

    // Lengths the card gives in plain pixels
    const float px = 1.0f / std::max (0.25f, uiScale);
    const auto rows = buildRecArmRows (lanes, mpe);
    const auto chips = unusedSuggestions (lanes);
    // Two chips share a line, rounded up: five chips take three lines.
    const int chipLines = ((int) chips.size() + 1) / 2;
    const float W = recArmCardWidth;
    // The 61 covers the 29 above the first row, the 15 of the hint line and 17 of space below.
    // Three rows with six chips give 60 + 61 + 60 + 15 = 196.
    const float H = (float) rows.size() * recArmRowHeight + 61.0f
                    + (chips.empty() ? 0.0f : (float) chipLines * recArmRowHeight + 15.0f);

    // The card may not start left of the keyboard nor end right of the pill. With px 1, a roll of
    // 800 and a keyboard of 60, lo is 64 and hi 748 - 250 = 498, so the wished 546 becomes 498. In
    // a roll of 350, hi is 48, below lo; the keyboard edge then wins and X is 64.
    const float lo = keyboardWidth + 4.0f * px, hi = recordChipBounds.getRight() - W;
    const float X = lo > hi ? lo : std::min (std::max (rollWidth - W - 4.0f * px, lo), hi);
    const float Y = recordChipBounds.getBottom() + 6.0f * px;
    recArmPanelBounds = { X, Y, W, H };
    recArmCloseBounds = { X + W - 26.0f, Y + 11.0f, 14.0f, 14.0f };
    // Decided here and not in the painter, because hovering changes the cross's colour and so must
    // be part of the key.
    const bool closeHovered = recArmCloseBounds.contains (pointer);

    // The pressable places each frame, and the key of everything the kept image shows
    auto key = RollLayerImage::keyStart;
    const auto mixInt = [&key] (std::int64_t v) { key = RollLayerImage::mixKey (key, (std::uint64_t) v); };

    // The card's width is constant and left out. Anything new that paintRecArmCard shows has to be
    // mixed into the key as well, or the kept image stays on screen with the old content.
    for (const float v : { X, Y, H, px })
        key = RollLayerImage::mixKey (key, v);

    mixInt ((std::int64_t) accent.getARGB());
    mixInt (closeHovered ? 1 : 0);
    // The painter's 7 of top margin plus its 22 of title line.
    float y = Y + 29.0f;

    for (const auto& row : rows)
    {
        mixInt (row.label.hashCode64());
        mixInt (row.note.hashCode64());
        // Each flag has its own bit, so no two combinations collide: an armed expression row gives
        // 2 + 4 + 8 = 14. Kind and id are not painted and are left out.
        mixInt ((row.header ? 1 : 0) | (row.on ? 2 : 0) | (row.indented ? 4 : 0) | (row.clickable ? 8 : 0));

        // The strip has the full row height, so neighbouring rows leave no gap between them, and
        // it reaches 6 beyond the painted content on both sides.
        if (! row.header && row.clickable)
            recArmHits.push_back ({ { X + 6.0f, y, W - 12.0f, recArmRowHeight }, row.kind, row.id, true });

        y += recArmRowHeight;
    }

    if (! chips.empty())
    {
        // Skips the caption line above the chips.
        y += 15.0f;
        // Two columns fill the width: 12 + 110 + 6 + 110 + 12 = 250.
        const float cw = (W - 30.0f) / 2.0f;

        for (size_t k = 0; k < chips.size(); ++k)
        {
            // The remainder picks the column and the quotient the line: k = 3 lies at X + 128, one
            // row height down. The painter repeats this formula and must agree with it.
            const juce::Rectangle<float> chip (X + 12.0f + (float) (k % 2) * (cw + 6.0f),
                                               y + (float) (k / 2) * recArmRowHeight + 1.0f * px, cw,
                                               recArmRowHeight - 3.0f * px);
            recArmHits.push_back ({ chip, 4, chips[k].controller, true });
            // The controller stands for the chip's name too, as both come from the same table
            // entry.
            mixInt (chips[k].controller);
        }
    }

    recArmCardLayer.draw (g, recArmPanelBounds.getSmallestIntegerContainer(), key,
                          [&] (juce::Graphics& lg) { paintRecArmCard (lg, rows, chips, accent, closeHovered, px); });
}

// Reads the card and close rectangles from the members, so drawRecArmPanel must have set them
// before. It stores nothing, since a frame that reuses the kept image does not come through here.
void RollRecordArmPanel::paintRecArmCard (juce::Graphics& g, const std::vector<Row>& rows,
                                          const std::vector<SuggestedLane>& chips, juce::Colour accent,
                                          bool closeHovered, float px) const
{
    const float X = recArmPanelBounds.getX(), Y = recArmPanelBounds.getY();
    const float W = recArmPanelBounds.getWidth(), H = recArmPanelBounds.getHeight();
    const int chipLines = ((int) chips.size() + 1) / 2;

    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff0e1220), 0.0f, Y, juce::Colour (0xff060a12), 0.0f, Y + H, false));
    g.fillRoundedRectangle (recArmPanelBounds, 6.0f * px);
    g.setColour (juce::Colour (0xff334155));
    // A stroke is centred on its path; moving it in by half its thickness keeps the outline inside
    // the card.
    g.drawRoundedRectangle (recArmPanelBounds.reduced (0.5f * px), 6.0f * px, 1.0f * px);

    float y = Y + 7.0f;
    g.setColour (juce::Colours::white);
    // The title's box ends 32 before the right edge, clear of the close box, which starts at 26.
    drawTextWithFallback (g, "Armed for recording", makeUiFontSemiBold (12.0f), { X + 12.0f, y, W - 44.0f, 22.0f },
                          juce::Justification::centredLeft);

    {
        // The cross is drawn 7 wide, while the whole 14 box stays pressable.
        const auto cross = recArmCloseBounds.reduced (3.5f);
        g.setColour (closeHovered ? juce::Colour (0xffef4444) : juce::Colour (0xff64748b));
        g.drawLine (cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 1.4f * px);
        g.drawLine (cross.getRight(), cross.getY(), cross.getX(), cross.getBottom(), 1.4f * px);
    }
    y += 22.0f;

    const auto headerFont = makeUiFontSemiBold (9.0f), labelFont = makeUiFont (11.0f), noteFont = makeUiFont (9.0f);

    for (const auto& row : rows)
    {
        // A header has no check box, yet it must advance by a full row or the rows below would be
        // painted above their hit strips.
        if (row.header)
        {
            g.setColour (juce::Colour (0xff64748b));
            drawTextWithFallback (g, row.label, headerFont, { X + 12.0f, y, W - 24.0f, recArmRowHeight },
                                  juce::Justification::centredLeft);
            y += recArmRowHeight;
            continue;
        }

        // A box of 12 in a row of 20 leaves 4 above and below. The indent moves the box, and the
        // label follows it through bx.
        const float bx = X + 12.0f + (row.indented ? 14.0f : 0.0f), by = y + 4.0f, box = 12.0f;
        const bool lit = row.on && row.clickable;
        g.setColour (lit ? accent.withAlpha (0.25f) : juce::Colour (0x14ffffff));
        g.fillRoundedRectangle (bx, by, box, box, 2.5f * px);
        g.setColour (lit ? accent : row.clickable ? juce::Colour (0xff64748b) : juce::Colour (0xff3d4757));
        g.drawRoundedRectangle (bx, by, box, box, 2.5f * px, 1.1f * px);

        if (row.on)
        {
            juce::Path tick;
            tick.startNewSubPath (bx + 0.24f * box, by + 0.52f * box);
            tick.lineTo (bx + 0.44f * box, by + 0.72f * box);
            tick.lineTo (bx + 0.78f * box, by + 0.28f * box);
            g.setColour (row.clickable ? accent : juce::Colour (0xff64748b));
            g.strokePath (tick, juce::PathStrokeType (1.7f * px));
        }

        g.setColour (lit             ? juce::Colours::white
                     : row.clickable ? juce::Colour (0xff94a3b8)
                                     : juce::Colour (0xff6b7686));
        // The width takes the indent off again, so the label's box ends 13 before the card's right
        // edge for indented and plain rows alike.
        drawTextWithFallback (g, row.label, labelFont, { bx + 19.0f, y, W - (bx - X) - 32.0f, recArmRowHeight },
                              juce::Justification::centredLeft);

        if (row.note.isNotEmpty())
        {
            g.setColour (juce::Colour (0xff64748b));
            drawTextWithFallback (g, row.note, noteFont, { X + 12.0f, y, W - 24.0f, recArmRowHeight },
                                  juce::Justification::centredRight);
        }

        y += recArmRowHeight;
    }

    if (! chips.empty())
    {
        g.setColour (juce::Colour (0xff64748b));
        drawTextWithFallback (g, "ADD + ARM A LANE", headerFont, { X + 12.0f, y, W - 24.0f, 15.0f },
                              juce::Justification::centredLeft);
        y += 15.0f;

        const float cw = (W - 30.0f) / 2.0f;
        const auto chipFont = makeUiFontSemiBold (10.0f);

        for (size_t k = 0; k < chips.size(); ++k)
        {
            // The 3 px taken off the row height, 1 above and 2 below, are the gap between the chip
            // lines.
            const juce::Rectangle<float> chip (X + 12.0f + (float) (k % 2) * (cw + 6.0f),
                                               y + (float) (k / 2) * recArmRowHeight + 1.0f * px, cw,
                                               recArmRowHeight - 3.0f * px);
            g.setColour (juce::Colour (0x14ffffff));
            g.fillRoundedRectangle (chip, 3.0f * px);
            g.setColour (juce::Colour (0xff475569));
            g.drawRoundedRectangle (chip, 3.0f * px, 0.9f * px);
            g.setColour (accent.withAlpha ((juce::uint8) 0xe6));
            drawTextWithFallback (g, juce::String ("+ ") + chips[k].name, chipFont, chip, juce::Justification::centred);
        }

        // Advances by whole lines, so the hint stays clear of a last line holding a single chip.
        y += (float) chipLines * recArmRowHeight;
    }

    g.setColour (juce::Colour (0xff64748b));
    drawTextWithFallback (g, "Right-click the chip: capture + reduction settings", noteFont,
                          { X + 12.0f, y, W - 24.0f, 15.0f }, juce::Justification::centredLeft);
}

//==============================================================================
bool RollRecordArmPanel::pressRecArmPill (juce::Point<float> p, bool popupMenu, bool& openRecording)
{
    // Cleared before the hit test, so a value left from an earlier press does not survive a miss.
    openRecording = false;

    if (! canvaspanel::hits (recordChipBounds, p))
        return false;

    // The popup press leaves the card's open state as it was.
    if (popupMenu)
        openRecording = true;
    else
        recArmPanelOpen = ! recArmPanelOpen;

    return true;
}

RollRecordArmPanel::PanelPress RollRecordArmPanel::pressRecArmPanel (juce::Point<float> p,
                                                                     const std::vector<model::CCAutomationLane>& lanes,
                                                                     processor::RollHost* host)
{
    PanelPress result;

    // The flag is tested besides the rectangle, because closing the card leaves its rectangles in
    // place until the next draw.
    if (! recArmPanelOpen || ! canvaspanel::hits (recArmPanelBounds, p))
        return result;

    // Set before any target is looked up, so a press on the title, a header or an empty spot does
    // not fall through to the roll.
    result.consumed = true;

    if (canvaspanel::hits (recArmCloseBounds, p))
    {
        recArmPanelOpen = false;
        return result;
    }

    // These are the places of the last drawn frame; arms flipped below show up with the next draw.
    for (const auto& hit : recArmHits)
    {
        if (! hit.enabled || ! canvaspanel::hits (hit.bounds, p))
            continue;

        if (hit.kind == 0)
        {
            setNotesArm (! recArmNotes, host);
        }
        else if (hit.kind == 1)
        {
            setExpressionArm (hit.id, ! getExpressionArm (hit.id), host);
        }
        else if (hit.kind == 2 && hit.id >= 0)
        {
            // The hit carries just the lane's id, while the recorder needs its controller and
            // channel. If the lane is no longer in the list, the map entry alone is flipped and
            // the recorder is not written.
            const auto lane = std::find_if (lanes.begin(), lanes.end(),
                                            [&hit] (const model::CCAutomationLane& l) { return l.id == hit.id; });

            if (lane != lanes.end())
                setLaneArm (*lane, ! isLaneArmed (hit.id), host);
            else
                recArmLanes[hit.id] = ! isLaneArmed (hit.id);
        }
        else if (hit.kind == 4)
        {
            // Nothing is added or armed here: the caller gets the controller and does both.
            result.addLane = true;
            result.addController = hit.id;
        }

        // One press acts on one target at most, even when its branch changed nothing.
        break;
    }

    return result;
}

} // namespace velmora::ui
