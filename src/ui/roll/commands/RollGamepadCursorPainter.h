#pragma once

#include "ui/roll/commands/RollGamepadCursor.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Draws the game controller's cursor while it is shown: a pulsing cross-hair on the middle of its row (the pitch row) (four
    8 px arms, each starting a gap of 30 % of the row height, 3 to 8 px, from the centre), a rounded box spanning
    the length of new notes (at least 6 px wide) and a label with the note name and the beat ("C3  4.25b") above the upper arm.
    The pulse p = 0.65 + 0.35 sin (2 pi phase) sets the alpha of the arms (p), the box's fill (0.12 p) and its
    outline (0.45 p); the label is drawn at full alpha. Nothing is drawn while the cursor is inactive.
*/
void drawGamepadCursor (const RollPadCursor& cursor, int row, double length, juce::Graphics& g,
                        const std::function<float (double)>& beatToX, const std::function<float (double)>& pitchToY,
                        float rowHeight, juce::Colour colour);

/** The labels beside a shown cursor: while a D-pad grab runs ("MOVE  (D-pad)" for grabMove, else
    "LENGTH  (D-pad ←→)") a box 16 px high centred on the cursor's x, 12 px below its row; while the left trigger's
    band selects, the band between its anchor and the cursor (their pitch rows included) filled at alpha 0.12 and
    outlined at 0.6, with "<n> selected" 18 px above it when notes are selected. Nothing while the cursor is inactive.
*/
void drawGamepadLabels (const RollPadCursor& cursor, int row, int grabMode, const RollGamepadCursor::Band& band,
                        int selectedCount, juce::Graphics& g, const std::function<float (double)>& beatToX,
                        const std::function<float (double)>& pitchToY, float rowHeight, juce::Colour colour);

/** The text of the D-pad grab's label (grabLength or grabMove); empty for grabNone. */
juce::String gamepadGrabLabel (int grabMode);

/** The gap between the cross-hair's centre and each arm for a row height. */
float gamepadCursorGap (float rowHeight) noexcept;

/** The label above the cross-hair: the note name, two spaces and the beat with two decimals, then "b". */
juce::String gamepadCursorLabel (const RollPadCursor& cursor, int row);

} // namespace velmora::ui
