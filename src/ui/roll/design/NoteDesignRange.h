#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
struct NoteDesignPanelState;

/** A typed bound of the Note Design's Global pitch range: a MIDI pitch (0..127, "60.5"), a frequency ("440hz", or
    any number while inHz is set: A4 = referenceHz, giving pitches -1..140), or a note name ("f#3", "cb4", "bb"; no
    octave means middle C's) with middle C in the octave middleCOctave. Spaces and case do not count. -1 when the
    text is none of these.
*/
double parsePitchEntry (const juce::String& text, bool inHz, double referenceHz, int middleCOctave);

/** The centre of a pitch's row: y(p) + (y(p) - y(p + 1)) / 2 on the roll's note-number mapping. */
float pitchRowCentreY (const RollContext& ctx, double pitch);

/** The Note Design panel is open in Global pitch mapping on a note of the working copy coloured by pitch. */
bool designRangeLinesShown (const RollContext& ctx, const NoteDesignPanelState& state);

/** What the range lines show: the two bounds and their labels' format, and the line a drag holds (0 none, 1 MIN,
    2 MAX; with none, the line under the pointer is lit).
*/
struct DesignRangeLinesView
{
    double minPitch = 0.0, maxPitch = 127.0;
    bool inHz = false;
    double referenceHz = 440.0;
    int middleCOctave = 4;
    int hoverLine = 0;
    juce::Point<float> pointer { -1.0e6f, -1.0e6f }; ///< the mouse, when hoverLine is 0
    float uiScale = 1.0f;
};

/** The range line under a point: 1 MIN, 2 MAX (within 4 px of its row centre over the note area), else 0. */
int designRangeLineAt (const RollContext& ctx, const DesignRangeLinesView& view, juce::Point<float> p);

/** The dashed MIN and MAX lines across the note area with their labels (MAX above its line, MIN below), skipped
    when more than 20 px outside the roll. Draws nothing unless designRangeLinesShown.
*/
void drawDesignRangeLines (juce::Graphics& g, const RollContext& ctx, const NoteDesignPanelState& state,
                           const DesignRangeLinesView& view);

} // namespace velmora::ui
