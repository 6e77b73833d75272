/*
 * Paints one region of the trackpad panel: a tinted frame, the content that belongs to its kind,
 * then its name and, when selected, a corner handle. Region rectangles are fractions of the pad
 * area and are turned into pixels once, at the start, so everything inside is laid out from that
 * inset frame. Pads and strips both count their rows from the bottom while the loops run from the
 * top. Strip keys are read from the engine under its mutex, and gesture routes are drawn as value
 * bars over the rest. With no engine the frame, pads and names still appear, without scale keys or
 * live values.
 */
#include <array>
#include <mutex>

#include "engine/tuning/NoteNames.h"
#include "ui/UiNamespace.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/media/trackpad/TrackpadPanelParts.h"
#include "ui/widgets/Fonts.h"

namespace velmora::ui
{

using namespace trackpadpanel;

namespace
{
// Draws one left-aligned line that ends in an ellipsis when it is too long. The box is cut to
// whole pixels, so callers truncate the anchor first and then add their margin.
void tpRegionsLabel (juce::Graphics& g, const juce::String& text, float x, float y, float w, float h,
                     juce::uint32 colour)
{
    g.setColour (juce::Colour (colour));
    g.drawText (text, juce::Rectangle<int> ((int) x, (int) y, (int) w, (int) h), juce::Justification::centredLeft,
                true);
}
} // namespace

// The index must be a valid region, as it is not checked here. The drawing order matters: routes
// go over the cells, and the name and handle go over the routes.
void TrackpadPanel::paintRegion (juce::Graphics& g, int index, const std::vector<model::trackpad::PadCell>& cells)
{
    const auto& region = layout.regions[(size_t) index];
    const auto rect = tpRectOf (region);
    const int kind = tpKindOf (region);
    const auto colour = juce::Colour (tpKindColour (kind));
    const bool selected = index == selectedRegion;

    // Insets the frame by 1.5 pixels on each side. With a pad area at x 10 and 400 wide, a region
    // at 0.25 with width 0.5 gets x0 = 10 + 100 + 1.5 = 111.5 and w = 200 - 3 = 197. The clamp
    // keeps a tiny region from getting a negative size.
    const float x0 = padArea.getX() + padArea.getWidth() * rect.getX() + 1.5f;
    const float y0 = padArea.getY() + padArea.getHeight() * rect.getY() + 1.5f;
    const float w = juce::jmax (0.0f, padArea.getWidth() * rect.getWidth() - 3.0f);
    const float h = juce::jmax (0.0f, padArea.getHeight() * rect.getHeight() - 3.0f);
    const juce::Rectangle<float> frame (x0, y0, w, h);

    // The juce::uint8 cast picks the 0 to 255 overload of withAlpha; the float overload expects
    // 0.0 to 1.0.
    g.setColour (colour.withAlpha ((juce::uint8) (selected ? 41 : 18)));
    g.fillRoundedRectangle (frame, 6.0f);
    g.setColour (colour.withAlpha ((juce::uint8) (selected ? 242 : 115)));
    g.drawRoundedRectangle (frame, 6.0f, selected ? 1.5f : 1.0f);

    g.setFont (makeUiFont (10.0f));

    if (kind == tpKindPads)
    {
        // At least one column and row, so the cell size never divides by zero.
        const int cols = juce::jmax (1, region.cols);
        const int rows = juce::jmax (1, region.rows);
        const float cw = w / (float) cols;
        const float ch = h / (float) rows;
        for (int i = 0; i < rows; ++i)
        {
            for (int c = 0; c < cols; ++c)
            {
                const juce::Rectangle<float> cell (x0 + (float) c * cw, y0 + (float) i * ch, cw, ch);
                g.setColour (juce::Colour (0x14ffffffu));
                g.drawRect (cell, 0.5f);

                // Pad numbers start at the bottom left. In a 4 x 4 grid the top left cell (i = 0,
                // c = 0) is 3 * 4 + 0 = 12 and the bottom left one is 0.
                const int n = (rows - i - 1) * cols + c;
                juce::String label;
                bool kitLabel = false;
                // A note set for this very cell wins; a negative entry counts as unset. Next comes
                // the kit's pad name, and last the note counted up from baseNote, held within 0 to
                // 127: base 120 with n = 12 gives 132, shown as 127.
                if (n < (int) region.cellNotes.size() && region.cellNotes[(size_t) n] >= 0)
                    label = midiNoteName (region.cellNotes[(size_t) n], true);
                else if (region.fromKit && n < (int) cells.size())
                {
                    label = cells[(size_t) n].name;
                    kitLabel = true;
                }
                else
                    label = midiNoteName (juce::jlimit (0, 127, region.baseNote + n), true);

                // Touch positions are fractions of the whole pad area, not of the region. The
                // region test keeps a finger that belongs to an overlapping region from lighting a
                // cell here.
                for (const auto& t : touches)
                {
                    const juce::Point<float> p (padArea.getX() + padArea.getWidth() * t.x,
                                                padArea.getY() + padArea.getHeight() * t.y);
                    if (t.region == index && cell.contains (p))
                    {
                        g.setColour (colour.withAlpha ((juce::uint8) 0x59));
                        g.fillRect (cell.getX() + 1.0f, cell.getY() + 1.0f, juce::jmax (0.0f, cw - 2.0f),
                                    juce::jmax (0.0f, ch - 2.0f));
                    }
                }

                // kitLabel is set only after n was checked against cells, so the index is valid
                // here. Colour 0 means no stripe.
                if (kitLabel && cells[(size_t) n].colour != 0)
                {
                    g.setColour (juce::Colour ((juce::uint32) cells[(size_t) n].colour));
                    g.fillRect (cell.getX() + 2.0f, cell.getY() + 3.0f, 2.0f, ch - 6.0f);
                }

                g.setColour (juce::Colour (0xffc9d1dcu));
                // One line, squeezed to no less than 70 % of its width before it is shortened.
                g.drawFittedText (label,
                                  juce::Rectangle<float> (cell.getX() + 6.0f, cell.getY() + 2.0f,
                                                          juce::jmax (0.0f, cw - 12.0f), juce::jmax (0.0f, ch - 4.0f))
                                      .toNearestInt(),
                                  juce::Justification::bottomLeft, 1, 0.7f);
            }
        }
    }
    else if (kind == tpKindStrip)
    {
        const int stripRows = juce::jmax (1, region.stripRows);
        const float rh = h / (float) stripRows;
        for (int i = 0; i < stripRows; ++i)
        {
            const float t = y0 + (float) i * rh;
            // Row 0 is the bottom one: with three rows, the first pass (i = 0) draws strip row 2.
            const int stripRow = stripRows - i - 1;

            if (region.keyMode == 1 || region.keyMode == 2)
            {
                // Mode 1 takes the root from the roll, mode 2 from the region itself.
                const int keyRoot = region.keyMode == 1 ? rollKeyRoot : region.keyRoot;
                // Cleared first, so without an engine the row has no notes and draws no keys.
                rowNotes.clear();
                if (engine != nullptr)
                {
                    // The lock covers only the collecting; the drawing below works from rowNotes
                    // without holding it.
                    const std::lock_guard<std::mutex> lock (engine->mutex);
                    engine->collectScaleNotes (region, stripRow, rowNotes);
                }
                const auto& notes = rowNotes;
                const int count = (int) notes.size();
                const float kw = w / (float) juce::jmax (count, 1);
                for (int j = 0; j < count; ++j)
                {
                    const float kx = x0 + (float) j * kw;
                    const int note = notes[(size_t) j];
                    // The second + 12 and % 12 are needed because % keeps the sign in C++: note 60
                    // with root 62 gives -2, which becomes 10 and not a root.
                    const bool rootKey = ((note - keyRoot) % 12 + 12) % 12 == 0;
                    if (region.slide == 0 && region.snapZone > 0.01f)
                    {
                        // The snap band sits in the middle of the key and covers at most 90 % of
                        // it. A snapZone of 0.5 on a 40 pixel key gives 0.45 * 40 = 18 pixels,
                        // from 11 to 29.
                        const float z = juce::jmin (region.snapZone * 0.9f, 0.9f) * kw;
                        g.setColour (juce::Colour (0x0cffffffu));
                        g.fillRect (kx + kw / 2.0f - z / 2.0f, t + 1.0f, z, rh - 2.0f);
                    }
                    if (j > 0)
                    {
                        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (rootKey ? 0x40 : 0x18)));
                        g.fillRect ((float) (int) kx, t, 1.0f, rh);
                    }
                    // Keys under 18 pixels are named only when they are roots. The text box is at
                    // least 30 pixels wide, so such a name may run over the next key.
                    if (kw >= 18.0f || rootKey)
                        tpRegionsLabel (g, midiNoteName (note, true), (float) (int) kx + 2.0f,
                                        (float) (int) (t + rh - 14.0f), juce::jmax (30.0f, kw - 2.0f), 12.0f,
                                        rootKey ? tpTextBright : tpTextDim);
                }
            }
            else
            {
                // Each row starts rowInterval semitones above the one below: root 48, interval 5
                // and strip row 2 give 58.
                const int first = stripRow * region.rowInterval + region.root;
                const float bottom = y0 + (float) (i + 1) * rh;
                const int semis = juce::jmax (1, region.semis);
                // Runs up to and including semis, so the right edge gets its line too.
                for (int j = 0; j <= semis; ++j)
                {
                    const int note = first + j;
                    const bool isC = note % 12 == 0;
                    // Above 24 semitones only the Cs and the row's first line are drawn.
                    if (! (isC || j == 0 || semis <= 24))
                        continue;
                    const float tx = x0 + (float) j * w / (float) semis;
                    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isC ? 0x40 : 0x14)));
                    g.fillRect ((float) (int) tx, t, 1.0f, bottom - t);
                    // A C on the right edge gets no name, since the text would start outside the
                    // frame.
                    if (isC && j < semis)
                        tpRegionsLabel (g, midiNoteName (note, true), (float) (int) tx + 3.0f,
                                        (float) (int) (bottom - 14.0f), 40.0f, 12.0f, 0xff9fb0c6u);
                }
            }

            if (i > 0 && w > 0.0f)
            {
                g.setColour (juce::Colour (0x30ffffffu));
                g.fillRect (x0, (float) (int) t, w, 1.0f);
            }
        }
    }

    // Gesture regions show their routes at any height; pads and strips need a route and more than
    // 60 pixels.
    if (kind == tpKindGestures || (! region.routes.empty() && h > 60.0f))
        paintRoutes (g, index, frame);

    static const char* const defaultNames[] = { "Pads", "Strip", "Gestures" };
    g.setFont (makeUiFontSemiBold (10.0f));
    tpRegionsLabel (g, region.name.isNotEmpty() ? region.name : juce::String (defaultNames[juce::jlimit (0, 2, kind)]),
                    (float) (int) x0 + 6.0f, (float) (int) y0 + 3.0f, (float) (int) (w - 12.0f), 12.0f,
                    colour.getARGB());

    if (selected)
    {
        g.setColour (colour);
        // A 7 pixel square centred 3 pixels in from the bottom right corner.
        g.fillRect (x0 + w - 3.0f - 3.5f, y0 + h - 3.0f - 3.5f, 7.0f, 7.0f);
    }
}

// Lists the region's routes from the bottom of the frame upwards, each with a bar for its current
// value.
void TrackpadPanel::paintRoutes (juce::Graphics& g, int index, juce::Rectangle<float> frame)
{
    const auto& region = layout.regions[(size_t) index];
    const float x0 = frame.getX();
    const float w = frame.getWidth();
    const float h = frame.getHeight();
    // Rows are 18 pixels apart and 24 pixels are kept free. A height of 100 leaves 76 / 18, so 4
    // rows, and further routes are not drawn. A very low frame still shows one, and a region
    // without routes shows none.
    const int shown = juce::jmin ((int) region.routes.size(), juce::jmax (1, (int) ((h - 24.0f) / 18.0f)));
    const float top = frame.getY() + h - 6.0f - 18.0f * (float) shown;
    const auto values = engine != nullptr ? engine->getRouteValues (index) : std::vector<int> {};

    for (int k = 0; k < shown; ++k)
    {
        const auto& route = region.routes[(size_t) k];
        const float r = top + 18.0f * (float) k;
        g.setColour (juce::Colour (0xaa0e1218u));
        g.fillRect (x0 + 8.0f, r, w - 16.0f, 16.0f);

        const juce::Rectangle<float> textBox (x0 + 12.0f, r, juce::jmax (0.0f, w - 24.0f), 16.0f);
        // -1 stands for no value: the row then shows only its names.
        const int v = k < (int) values.size() ? values[(size_t) k] : -1;
        g.setFont (makeUiFont (9.5f));
        if (v >= 0)
        {
            g.setColour (juce::Colour (0x8ca78bfau));
            juce::String valueText;
            if (tpIsBendTarget (route.target))
            {
                // Bend values run from 0 to 16383 with rest at 8192, so the bar grows from the
                // middle m to either side. The extra pixel keeps it visible at rest. With
                // bendRange 2, a value of 12288 reads 4096 / 8192 * 2 = 1.0 st.
                const float m = x0 + 8.0f + (w - 16.0f) / 2.0f;
                const float q = x0 + 8.0f + (float) v * (w - 16.0f) / 16383.0f;
                g.fillRect (juce::jmin (q, m), r, std::abs (q - m) + 1.0f, 16.0f);
                valueText = juce::String ((double) (v - 8192) / 8192.0 * bendRange, 1) + " st";
            }
            else
            {
                // Other targets fill from the left on a scale of 0 to 127.
                g.fillRect (x0 + 8.0f, r, juce::jmax (0.0f, (float) v * (w - 16.0f) / 127.0f), 16.0f);
                valueText = juce::String (v);
            }
            g.setColour (juce::Colour (tpTextBright));
            g.drawText (valueText, textBox, juce::Justification::centredRight, false);
        }

        // The arrow is a symbol the UI font lacks: the symbol fallback draws it
        g.setColour (juce::Colour (tpTextBright));
        // The source is clamped to 0 to 9 before it indexes the name table.
        drawTextWithFallback (
            g,
            juce::String (model::trackpad::kGestureSourceNames[juce::jlimit (0, 9, (int) route.source)])
                + juce::String::fromUTF8 (" \xe2\x86\x92 ") + model::trackpad::gestureTargetName (route.target),
            g.getCurrentFont(), textBox.toFloat(), juce::Justification::centredLeft);
    }
}

} // namespace velmora::ui
