/*
 * Draws the Tuning Snap card over the roll and turns clicks and wheel moves on it into calls on
 * its Host. Each paint derives the state afresh and works out the card's size; with the software
 * renderer it then blends a cached picture that is redrawn when something shown in it has changed.
 * While drawing, paintFace and its helpers store the controls' rectangles in areas, and the mouse
 * methods test against those, so they act on what was last drawn. Tunings share one index range,
 * built-ins first and user tunings after, with a separate index for following an MTS-ESP master.
 */
#include "ui/tuning/TuningSnapPanel.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/UserTunings.h"
#include "model/tuning/TuningLibrary.h"
#include "model/tuning/TuningSnap.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include <typeinfo>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour dimLabel (0xff64748bu);
const juce::Colour hintText (0xff94a3b8u);
const juce::Colour amber (0xfffbbf24u);

// Heights before scaling by s. listContentHeight adds them up and paintList steps by them, so both
// must use the same values.
constexpr float headerRowHeight = 22.0f;
constexpr float presetRowHeight = 26.0f;
// paintPitchDivision counts on exactly eight entries: its loop bound and the button width are
// written for eight. customDivisionLabel searches the same table.
constexpr int edoChoiceValues[] = { 12, 17, 19, 22, 24, 31, 41, 53 };

// Read from the theme on each call, so a theme change shows at the next paint; paint also puts the
// colour into the cache key for that reason.
juce::Colour play() { return juce::Colour (getThemeManager().getPlayColour()); }

// EDO presets are left out of the list on the card, but they keep their places in builtInList, so
// the indices of the other tunings do not shift.
bool isEdoPreset (const TuningPreset& preset) { return preset.category == "EDO"; }

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, const juce::Font& font,
               juce::Colour colour, juce::Justification just = juce::Justification::centredLeft)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, r, just, true);
}

/** A segment button: the corners named round, selected or not, hovered or not. */
void paintSegment (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool selected, bool hovered,
                   bool roundLeft, bool roundRight, float s)
{
    // Only the outer ends of a row of segments are rounded: the first gets roundLeft, the last
    // roundRight, and those between stay square so that they join up.
    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f * s, 3.0f * s, roundLeft,
                              roundRight, roundLeft, roundRight);
    const auto a = themeAccent();
    juce::Colour top, bottom, border, text;

    if (selected)
    {
        top = a.darker (0.1f);
        bottom = a.darker (0.4f);
        border = a.darker (0.5f);
        text = juce::Colours::white;
    }
    else
    {
        top = juce::Colour (hovered ? 0xe8141c28u : 0xe0080c14u);
        bottom = juce::Colour (0xf0040810u);
        border = juce::Colour (hovered ? 0xff5b6b82u : 0xff475569u);
        text = juce::Colour (hovered ? 0xffd0d8e0u : 0xff94a3b8u);
    }

    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
    g.fillPath (path);
    g.setColour (border);
    g.strokePath (path, juce::PathStrokeType (std::max (0.8f * s, 0.8f)));
    drawText (g, label, r, makeLabelFontSemiBold (9.5f * s), text, juce::Justification::centred);
}

/** The panel's notched button with its shadow. */
void paintPanelButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool hovered, float s)
{
    // The same path serves for shadow, fill and outline. The shadow goes first, 1.5 units lower at
    // scale 1, so that the fill covers all but its lower edge.
    const auto path = makeNotchedRectPath (r.reduced (0.5f), 4.0f, 6.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 1.5f * s));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? 0xe8141c28u : 0xe0101820u), r.getY(),
                                                       juce::Colour (0xf0040810u), r.getBottom()));
    g.fillPath (path);
    g.setColour (hovered ? themeAccent().withAlpha ((juce::uint8) 0xcc) : juce::Colour (0xff475569u));
    g.strokePath (path, juce::PathStrokeType (0.8f));
    drawText (g, label, r, makeLabelFontSemiBold (11.0f * s),
              hovered ? juce::Colours::white : juce::Colour (0xffe2e8f0u), juce::Justification::centred);
}

// Picks the singular for exactly 1; 0 and everything above 1 take the plural.
juce::String notePieces (int n, const char* one, const char* many) { return n == 1 ? one : many; }
} // namespace

juce::String edoMismatchMessage (int divisions)
{
    return juce::String (divisions) + "-EDO grid: load a " + juce::String (divisions) + "-note scale to tune its rows";
}

//==============================================================================
TuningSnapPanel::TuningSnapPanel (Host& h)
    : host (h)
{
}

void TuningSnapPanel::open()
{
    // The user tunings are loaded again at each opening, so the list reflects what is stored at
    // that moment. Clearing staleCountTaken makes the next paint ask the host for a new count.
    refreshTuningList();
    tuningSnapOpen = true;
    staleCountTaken = false;
}

void TuningSnapPanel::close()
{
    tuningSnapOpen = false;
    staleCountTaken = false;
}

void TuningSnapPanel::refreshTuningList() { setTuningList (builtInTunings(), loadUserTunings()); }

void TuningSnapPanel::setTuningList (std::vector<TuningPreset> builtIns, std::vector<TuningPreset> users)
{
    builtInList = std::move (builtIns);
    userList = std::move (users);
    // Both caches depend on the lists: -1 makes fitsGrid work out its answers again, and the new
    // generation makes the cached picture's key differ even when nothing else has changed.
    fitsGridEdo = -1;
    ++listGeneration;
}

// Maps an index of the combined range to its preset: with 40 built-ins, index 42 is userList[2].
// The result is null for the MTS-ESP index and for anything out of range. The pointer leads into
// the lists, so it must not be kept across setTuningList.
const TuningPreset* TuningSnapPanel::tuningAt (int index) const
{
    if (index >= 0 && index < (int) builtInList.size())
        return &builtInList[(size_t) index];

    const int user = index - (int) builtInList.size();

    if (index != followMtsEspTuningIndex && user >= 0 && user < (int) userList.size())
        return &userList[(size_t) user];

    return nullptr;
}

bool TuningSnapPanel::fitsGrid (int index, int edo)
{
    // Whether a tuning fits an N-EDO grid is asked for every row on every paint: worked out once per grid.
    if (fitsGridEdo != edo)
    {
        // The cache holds one entry per tuning, EDO presets included, so that it can be read by
        // tuning index. The loop dereferences tuningAt, which relies on each index below
        // getNumTunings having a preset.
        fitsGridCache.assign ((size_t) getNumTunings(), 0);

        for (int i = 0; i < getNumTunings(); ++i)
            fitsGridCache[(size_t) i] = tuningMatchesEdo (*tuningAt (i), edo) ? 1 : 0;

        fitsGridEdo = edo;
    }

    return index >= 0 && index < (int) fitsGridCache.size() && fitsGridCache[(size_t) index] != 0;
}

TuningSnapPanel::Derived TuningSnapPanel::derive() const
{
    Derived d;
    d.edo = host.getEdoDivisions();
    // A division of 12, or one below 2, counts as the ordinary 12-TET grid, and mismatch cannot be
    // true on it.
    d.edoGrid = d.edo >= 2 && d.edo != 12;
    d.snapOn = host.isTuningSnapOn();
    d.activeIndex = host.getActiveTuningIndex();
    d.active = tuningAt (d.activeIndex);
    // Following the master gives no preset, so on an EDO grid it counts as a mismatch. A 12-note
    // scale on a 19-step grid is one too if tuningMatchesEdo rejects it.
    d.mismatch = d.edoGrid && (d.active == nullptr || ! tuningMatchesEdo (*d.active, d.edo));
    d.followMaster = d.snapOn && d.activeIndex == followMtsEspTuningIndex;
    return d;
}

// Must count headers and rows just as paintList draws them, or the scroll range will not fit the
// content. Two categories with three presets between them and no user tunings make 3 headers and 4
// rows with the MTS-ESP ones: 22 * 3 + 26 * 4 + 8 = 178, times s.
float TuningSnapPanel::listContentHeight (float s) const
{
    int headers = 1, rows = 1; // "MTS-ESP" and the master row
    const juce::String* lastCategory = nullptr;

    for (const auto& preset : builtInList)
    {
        if (isEdoPreset (preset))
            continue;

        // Compares with the previous shown preset only, so a category gets a second header if its
        // presets do not stand together. paintList applies the same rule.
        if (lastCategory == nullptr || *lastCategory != preset.category)
            ++headers;

        lastCategory = &preset.category;
        ++rows;
    }

    if (! userList.empty())
        headers += 1, rows += (int) userList.size();

    return (headerRowHeight * (float) headers + presetRowHeight * (float) rows + 8.0f) * s;
}

//==============================================================================
juce::String TuningSnapPanel::actionLabel (int n, bool snapOn, bool mismatch, int edo)
{
    const bool edoGrid = edo >= 2 && edo != 12;

    // RESET is offered when there are tuned notes and retuning is not possible or not wanted.
    // Three notes with snap off on a 19-step grid give "RESET 3 TO 19-EDO"; one note with snap on
    // and a fitting tuning gives "RETUNE 1 NOTE"; no notes give "RETUNE NOTES".
    if (n > 0 && (! snapOn || mismatch))
        return "RESET " + juce::String (n) + " "
               + (edoGrid ? "TO " + juce::String (edo) + "-EDO" : juce::String ("TO 12-TET"));

    return "RETUNE " + (n > 0 ? juce::String (n) + " " : juce::String()) + (n == 1 ? "NOTE" : "NOTES");
}

// Shows the division on the last segment when no other segment can show it: 31 has its own button
// and leaves "CUSTOM", while 15 gives "15 EDO".
juce::String TuningSnapPanel::customDivisionLabel (int edo)
{
    const bool oneOfEight =
        std::find (std::begin (edoChoiceValues), std::end (edoChoiceValues), edo) != std::end (edoChoiceValues);
    return oneOfEight ? juce::String ("CUSTOM") : juce::String (edo) + " EDO";
}

juce::String TuningSnapPanel::rootRuleText (int rootMode, const TuningPreset* tuning)
{
    // The rule matters only for the automatic bass root, mode 0, and for tunings whose pitches
    // depend on the root. A null tuning, as when following the master, gives an empty text.
    return rootMode == 0 && tuning != nullptr && tuning->rootDependent ? juce::String (tuningsnap::bassRootRuleText)
                                                                       : juce::String();
}

juce::String TuningSnapPanel::staleNotesText (int n, bool snapOn, bool mismatch, int edo, bool followMaster)
{
    if (n <= 0)
        return {};

    const bool edoGrid = edo >= 2 && edo != 12;
    const auto count = juce::String (n);
    const auto isAre = notePieces (n, " note is", " notes are");
    const auto them = notePieces (n, "it", "them");

    // Following the master is tested first because it implies that snap is on; tested later, the
    // general snap texts would take its place.
    if (followMaster)
    {
        if (mismatch)
            return count + isAre + " still tuned; this grid can't RETUNE - RESET returns " + them
                   + " to the grid (undoable).";

        return "The MTS-ESP master changed; " + count + notePieces (n, " note holds", " notes hold")
               + " its earlier tuning. RETUNE applies the current one (undoable).";
    }

    if (snapOn && mismatch)
        return count + isAre + " still tuned; this grid can't RETUNE - RESET returns " + them
               + " to the grid (undoable)";

    if (snapOn)
        return count + isAre + " tuned to an earlier setting - RETUNE brings " + them + " in line (undoable)";

    // Snap is off here, so the grid alone decides the wording: two notes on a 12-step grid give "2
    // notes are still tuned while snap is off - RESET returns them to 12-TET (undoable)".
    return count + isAre + " still tuned while snap is off - RESET returns " + them
           + (edoGrid ? juce::String (" to the grid (undoable)") : juce::String (" to 12-TET (undoable)"));
}

//==============================================================================
void TuningSnapPanel::paint (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer, float s,
                             canvaspanel::SharedScroll& scroll)
{
    const auto d = derive();

    // The host is asked once and the number is kept for the following paints, until
    // staleCountTaken is cleared again, as open and close do.
    if (! staleCountTaken)
    {
        staleTuningCount = host.countStaleTunedNotes();
        staleCountTaken = true;
    }

    const float rollW = roll.getWidth(), rollH = roll.getHeight();
    const float W = std::min (rollW - 40.0f, 380.0f * s);
    // The height of everything except the list. The 296 is the sum of the steps in paintFace: 128
    // above the list, 10 below it, 60 for the division row, 34 for the reference, 18 for the notes
    // line, 28 for the buttons and 18 of margin. A warning takes 32 instead of 10, hence 22 more;
    // the master's texts take 54 instead of 18, hence 36 more.
    const float fixed = (296.0f + (d.mismatch ? 22.0f : 0.0f) + (d.followMaster ? 36.0f : 0.0f)) * s;
    const float content = listContentHeight (s);
    // The list takes its content's height, up to 55 percent of the roll and up to what the fixed
    // part leaves, but at least 60 * s. At scale 1 without extras, a roll 800 high and content of
    // 900 give min (900, 440, 464) = 440. In a roll 300 high the floor of 60 applies and the card,
    // at 356, is taller than the roll; placeScrolled gets both heights.
    const float V = std::max (std::min ({ content, 0.55f * rollH, rollH - 40.0f - fixed }), 60.0f * s);
    const float H = V + fixed;
    const float x = roll.getX() + (rollW - W) * 0.5f;
    const float y = roll.getY() + canvaspanel::placeScrolled (scroll, canvaspanel::tuningSnapScrollOwner, H, rollH);
    const juce::Rectangle<float> panel (x, y, W, H);
    const float scrollMax = std::max (0.0f, content - V);
    // mouseWheel limits the scroll at zero only, so the upper end is applied here. This also pulls
    // the list back when its content shrinks or its box grows. listScrollMax is stored for
    // paintList.
    tuningListScroll = juce::jlimit (0.0f, scrollMax, tuningListScroll);
    listScrollMax = scrollMax;

    // The card and all it shows are drawn into a layer (at the context's pixel scale) that each paint blends over
    // the roll in one pass; a pointer move that changes no hover state blends the same layer again. The card is
    // opaque, so what is drawn on it comes out as it would drawn straight over the roll.
    const auto area =
        panel.getUnion (panel.expanded (1.5f).translated (0.0f, 3.0f * s)).getSmallestIntegerContainer().expanded (1);
    // The layer has as many pixels as the screen shows, so text stays sharp: at a factor of 2 an
    // area 400 wide gets an image 800 wide. Factors below 1 are raised to 1.
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto origin = area.getPosition().toFloat();

    // The key must hold every value that paintFace or its helpers draw from, apart from hover
    // states. A new item on the card whose value is not added here would keep its old look until
    // something else changed.
    FaceKey key;
    // Taken relative to the layer, so it describes the drawing alone. The layer's own place is
    // compared separately through face.origin.
    key.panel = panel - origin;
    key.s = s;
    key.pixelScale = scale;
    key.listHeight = V;
    key.listScroll = tuningListScroll;
    key.listScrollMax = scrollMax;
    key.edo = d.edo;
    key.activeIndex = d.activeIndex;
    key.rootMode = host.getTuningRootMode();
    key.staleCount = staleTuningCount;
    key.mismatch = d.mismatch;
    key.snapOn = d.snapOn;
    key.followMaster = d.followMaster;
    key.master = host.hasMtsEspMaster();
    // The name is asked for only while a master is present; otherwise the key holds an empty
    // string.
    key.masterName = key.master ? host.mtsMasterScaleName() : juce::String();
    key.referenceHz = host.getReferencePitchHz();
    key.accent = themeAccent().getARGB();
    key.play = play().getARGB();
    key.listGeneration = listGeneration;

    const auto sameHover = [this, pointer]
    {
        // Compares each control's hover state with the one drawn, not the pointer positions. A
        // pointer that moves within one row therefore needs no new picture, while one that crosses
        // into the next row changes two probes.
        for (size_t i = 0; i < face.hoverProbes.size(); ++i)
            if (face.hoverProbes[i].contains (pointer) != face.hovered[i])
                return false;

        return true;
    };

    // Only the framework's own software renderer takes the picture; any other context (one that records what is
    // drawn, say) is given the drawing itself
    auto& context = g.getInternalContext();

    if (typeid (context) != typeid (juce::LowLevelGraphicsSoftwareRenderer))
    {
        // Dropping the image makes the next paint through the software renderer draw a new layer,
        // whatever the key says.
        face.image = {};
        {
            juce::Graphics::ScopedSaveState saved (g);
            // The backdrop skips the card's area here because paintBackground lays it there as
            // part of the face; without the exclusion that area would get it twice.
            g.excludeClipRegion (area);
            canvaspanel::paintBackdrop (g, roll);
        }

        paintFace (g, d, area, panel, V, pointer, s);
        // paintFace has added a probe for each control it drew. Nothing compares them on this
        // path, and without this line they would pile up from paint to paint.
        face.hoverProbes.clear();
        return;
    }

    // The controls' rectangles are those of the last paint: they are stored while the layer is drawn
    if (face.image.isNull() || ! (face.key == key) || ! (face.origin == origin) || ! sameHover())
    {
        // A moved card is redrawn even when its key is equal, since paintFace also stores the hit
        // rectangles, and these are in the roll's coordinates rather than the layer's.
        face.key = key;
        face.origin = origin;
        face.hoverProbes.clear();
        face.hovered.clear();

        const int w = juce::roundToInt ((float) area.getWidth() * scale);
        const int h = juce::roundToInt ((float) area.getHeight() * scale);

        // An image of the right size is used again, but it must be emptied first: the new drawing
        // blends over what is there, and old pixels would show around the card.
        if (face.image.isNull() || face.image.getWidth() != w || face.image.getHeight() != h)
            face.image = juce::Image (juce::Image::ARGB, w, h, true);
        else
            face.image.clear (face.image.getBounds());

        juce::Graphics layer (face.image);
        // Lets paintFace work in the roll's coordinates: the area's corner lands on pixel 0. With
        // an origin of (100, 50) and a scale of 2, the point (110, 60) is drawn at (20, 20).
        layer.addTransform (juce::AffineTransform::translation (-origin).scaled (scale));
        paintFace (layer, d, area, panel, V, pointer, s);

        // Filled after the drawing, when all probes are known, so that hovered[i] belongs to
        // hoverProbes[i]; sameHover relies on the two having the same length and order.
        for (const auto& probe : face.hoverProbes)
            face.hovered.push_back (probe.contains (pointer));
    }

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (area);
        canvaspanel::paintBackdrop (g, roll);
    }

    // An image is drawn at the opacity of the colour last set, which is whatever the roll's layers before the panel
    // left behind: at anything below 1 the card would let the lane tabs and the playhead through
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (face.image, juce::AffineTransform::scale (1.0f / scale).translated (origin));
}

// Does more than answer: it also records the rectangle as a probe. A control that changes its look
// under the pointer has to ask through this method, or a hover change would not cause the layer to
// be redrawn.
bool TuningSnapPanel::hovers (juce::Rectangle<float> r, juce::Point<float> pointer)
{
    face.hoverProbes.push_back (r);
    return r.contains (pointer);
}

void TuningSnapPanel::paintFace (juce::Graphics& g, const Derived& d, juce::Rectangle<int> area,
                                 juce::Rectangle<float> panel, float V, juce::Point<float> pointer, float s)
{
    const float x = panel.getX(), y = panel.getY(), W = panel.getWidth();
    // Starts from empty rectangles, so a control that is not drawn this time leaves no old area
    // behind, and edoChoices, which is filled by appending, does not grow with each paint.
    areas = {};
    areas.panel = panel;
    // Margins of 18 on both sides, so the content is 36 narrower than the card. These two members
    // are set before the helpers run, because those take their horizontal layout from them.
    left = x + 18.0f * s;
    contentWidth = W - 36.0f * s;
    const float L = left, C = contentWidth, Rt = L + C;

    // The list's place is known before anything is drawn, so the card and the list box can be drawn in one go
    const float listTop =
        y + (18.0f + 22.0f + 10.0f + 34.0f + (d.mismatch ? 10.0f + 18.0f + 4.0f : 10.0f) + 24.0f + 10.0f) * s;
    // At scale 1 the list starts 128 below the card's top, or 150 with the warning. The sum
    // repeats the steps that top takes further down, so a change to one of those heights has to be
    // made in both places; the assertion before paintList compares them.
    areas.list = { L, listTop, C, V };
    paintBackground (g, area, s);

    // Title and ON/OFF badge
    float top = y + 18.0f * s;
    drawText (g, "TUNING SNAP", { L, top, C, 22.0f * s }, makeLabelFontSemiBold (13.0f * s), juce::Colours::white);
    {
        const auto font = makeLabelFontSemiBold (9.5f * s);
        const juce::String text = d.snapOn ? "ON" : "OFF";
        const float bw = font.getStringWidthFloat (text) + 16.0f * s;
        const juce::Rectangle<float> badge (Rt - bw, top + 3.0f * s, bw, 16.0f * s);
        const auto p = play();
        g.setColour (d.snapOn ? p.withAlpha (0.18f) : juce::Colour (0xff0d1320u));
        g.fillRoundedRectangle (badge, 3.0f * s);
        g.setColour (d.snapOn ? p.withAlpha (0.8f) : juce::Colour (0xff2a3444u));
        g.drawRoundedRectangle (badge.reduced (0.5f), 3.0f * s, 1.0f);
        drawText (g, text, badge, font, d.snapOn ? p : dimLabel, juce::Justification::centred);
    }

    // Snap row
    top += 22.0f * s + 10.0f * s;
    {
        const juce::Rectangle<float> row (L, top, C, 34.0f * s);
        areas.snapRow = row;
        const bool hovered = hovers (row, pointer);
        const auto p = play();
        g.setColour (juce::Colour (hovered ? 0xff0c111bu : 0xff080c14u));
        g.fillRoundedRectangle (row, 4.0f * s);
        g.setColour (d.snapOn ? p.withAlpha (0.55f) : juce::Colour (hovered ? 0xff334155u : 0xff1f2937u));
        g.drawRoundedRectangle (row.reduced (0.5f), 4.0f * s, 1.0f);

        const juce::Rectangle<float> track (Rt - 40.0f * s, top + 9.5f * s, 30.0f * s, 15.0f * s);
        g.setGradientFill (d.snapOn ? juce::ColourGradient::vertical (p.darker (0.1f), track.getY(), p.darker (0.45f),
                                                                      track.getBottom())
                                    : juce::ColourGradient::vertical (juce::Colour (0xff0a0e18u), track.getY(),
                                                                      juce::Colour (0xff05080eu), track.getBottom()));
        g.fillRoundedRectangle (track, 7.5f * s);
        g.setColour (d.snapOn ? p.darker (0.55f) : juce::Colour (0xff334155u));
        g.drawRoundedRectangle (track, 7.5f * s, 1.0f);
        const float knob = 11.0f * s;
        // The knob keeps a gap of 2 to the end of the track. On a track 30 wide with a knob of 11
        // it starts at 17 when on and at 2 when off.
        const float knobX = d.snapOn ? track.getRight() - 2.0f * s - knob : track.getX() + 2.0f * s;
        g.setColour (d.snapOn ? juce::Colours::white : hintText);
        g.fillEllipse (knobX, track.getY() + 2.0f * s, knob, knob);

        // Leaves 10 free on each side of the text, so that long labels end before the switch.
        const float textW = track.getX() - L - 20.0f * s;
        drawText (g, "Snap notes to this tuning", { L + 10.0f * s, top + 3.0f * s, textW, 17.0f * s },
                  makeUiFontSemiBold (12.0f * s), juce::Colours::white);
        drawText (g, "Drawn and moved notes land on the preset's pitches",
                  { L + 10.0f * s, top + 16.0f * s, textW, 15.0f * s }, makeUiFont (10.0f * s), hintText);
    }
    top += 34.0f * s;

    // Mismatch warning
    if (d.mismatch)
    {
        top += 10.0f * s;
        const juce::Rectangle<float> warning (L, top, C, 18.0f * s);
        const juce::Colour warningAmber (0xfff59e0bu);
        g.setColour (warningAmber.withAlpha (0.1f));
        g.fillRoundedRectangle (warning, 3.0f * s);
        drawText (g, edoMismatchMessage (d.edo), warning.reduced (6.0f * s, 0.0f), makeUiFont (10.0f * s),
                  warningAmber.withAlpha (0.95f));
        top += 18.0f * s + 4.0f * s;
    }
    else
    {
        top += 10.0f * s;
    }

    // ROOT row
    {
        drawText (g, "ROOT", { L, top, 60.0f * s, 24.0f * s }, makeLabelFontSemiBold (8.5f * s), dimLabel);
        // Two segments of 96 each, flush with the right edge. Their modes, 0 for the bass and 1
        // for the scale key, are the ones mouseDown sets.
        areas.bassAuto = { Rt - 192.0f * s, top, 96.0f * s, 24.0f * s };
        areas.scaleKey = { Rt - 96.0f * s, top, 96.0f * s, 24.0f * s };
        const int mode = host.getTuningRootMode();
        paintSegment (g, areas.bassAuto, "BASS (AUTO)", mode == 0, hovers (areas.bassAuto, pointer), true, false, s);
        paintSegment (g, areas.scaleKey, "SCALE KEY", mode == 1, hovers (areas.scaleKey, pointer), false, true, s);
    }
    top += 24.0f * s + 10.0f * s;

    // Tuning list
    jassert (std::abs (areas.list.getY() - top) < 0.01f);
    paintList (g, d, pointer, s);
    top += V + 10.0f * s;

    paintPitchDivision (g, d, pointer, top, s);
    top += 50.0f * s + 10.0f * s;

    paintReference (g, pointer, top, s);
    top += 22.0f * s + 12.0f * s;

    // Notes area
    const auto notes = staleNotesText (staleTuningCount, d.snapOn, d.mismatch, d.edo, d.followMaster);

    // This branch takes its 54 whether or not there are notes to report, as the card's height was
    // worked out from followMaster alone. The stale notes text and the hint have fixed places, so
    // the hint does not move when the count drops to zero.
    if (d.followMaster)
    {
        if (notes.isNotEmpty())
        {
            g.setFont (makeUiFont (10.5f * s));
            g.setColour (amber);
            g.drawFittedText (notes, juce::Rectangle<float> (L, top - 4.0f * s, C, 28.0f * s).toNearestInt(),
                              juce::Justification::centredLeft, 2);
        }

        g.setFont (makeUiFont (10.0f * s));
        g.setColour (juce::Colour (0xff8a99adu));
        g.drawFittedText ("Adaptive tunings: turn Tuning Snap off and let your synth follow MTS-ESP directly.",
                          juce::Rectangle<float> (L, top + 26.0f * s, C, 24.0f * s).toNearestInt(),
                          juce::Justification::centredLeft, 2);
        top += 54.0f * s;
    }
    else
    {
        const juce::Rectangle<float> line (L, top - 4.0f * s, C, 16.0f * s);

        if (notes.isNotEmpty())
        {
            drawText (g, notes, line, makeUiFont (10.5f * s), amber);
        }
        else if (const auto rule = rootRuleText (host.getTuningRootMode(), d.active); rule.isNotEmpty())
        {
            // The rule shares its line with the stale notes text and gives way to it. rootRule
            // stays empty when the rule is not shown.
            areas.rootRule = line;
            drawText (g, rule, line, makeUiFont (10.5f * s), hintText);
        }

        top += 18.0f * s;
    }

    paintButtons (g, d, pointer, top, s);
}

void TuningSnapPanel::paintBackground (juce::Graphics& g, juce::Rectangle<int> area, float s)
{
    // Backdrop, shadow, card and list box under the controls (drawing layers over each other gives the same result
    // as drawing them in turn)
    canvaspanel::paintBackdrop (g, area.toFloat());

    // The frame goes over the backdrop and under the list box; the rest of the card is drawn on
    // top of these by paintFace.
    canvaspanel::FrameStyle frame;
    frame.corner = 5.0f * s;
    frame.shadowAlpha = 0.35f;
    frame.shadowCorner = 6.0f * s;
    frame.shadowDrop = 3.0f * s;
    frame.highlightInset = 5.0f * s;
    canvaspanel::paintFrame (g, areas.panel, frame);

    g.setColour (juce::Colour (0xff080c14u));
    g.fillRoundedRectangle (areas.list, 4.0f * s);
    g.setColour (juce::Colour (0xff1f2937u));
    g.drawRoundedRectangle (areas.list.reduced (0.5f), 4.0f * s, 1.0f);
}

void TuningSnapPanel::paintList (juce::Graphics& g, const Derived& d, juce::Point<float> pointer, float s)
{
    const auto box = areas.list; // its box is part of the background

    const bool scrolls = listScrollMax > 0.5f;
    const float rowX = box.getX() + 4.0f * s;
    // Rows are 6 narrower when the list scrolls, which keeps them clear of the thumb. Ranges of
    // half a unit or less do not count as scrolling.
    const float rowW = box.getWidth() - 8.0f * s - (scrolls ? 6.0f * s : 0.0f);
    const auto view = box.reduced (1.0f, 2.0f * s);
    const auto a = themeAccent();
    // One rectangle per tuning, in index order. EDO presets get no row and keep an empty
    // rectangle, which is what lets mouseDown use the position in this vector as the tuning index.
    areas.presetRows.assign ((size_t) getNumTunings(), {});

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (view.toNearestInt());
    // Content starts 4 below the box's top and moves up with the scroll. The 8 in
    // listContentHeight covers this gap and an equal one at the bottom.
    float y = box.getY() + 4.0f * s - tuningListScroll;

    const auto header = [&] (const juce::String& category)
    {
        const float h = headerRowHeight * s;

        // Headers outside the view are not drawn, but y moves on all the same, or everything below
        // would slide up.
        if (y + h > view.getY() && y < view.getBottom())
        {
            const auto font = makeLabelFontSemiBold (8.5f * s);
            const auto text = category.toUpperCase();
            drawText (g, text, { rowX + 6.0f * s, y + 3.0f * s, rowW, 19.0f * s }, font, dimLabel);
            const float ruleX = rowX + 12.0f * s + font.getStringWidthFloat (text);
            g.setColour (juce::Colour (0xff1f2937u));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (ruleX, y + 12.5f * s, rowX + rowW - 6.0f * s,
                                                                    y + 12.5f * s + 1.0f));
        }

        y += h;
    };

    const auto row = [&] (int index, const juce::String& name, bool fits) -> juce::Rectangle<float>
    {
        const juce::Rectangle<float> r (rowX, y, rowW, presetRowHeight * s);
        y += r.getHeight();
        // The part of the row inside the list box is what gets returned and stored, so a row half
        // scrolled out answers to clicks on its visible half only, and one that is fully out has
        // an empty rectangle.
        const auto visible = r.getIntersection (box);

        if (visible.isEmpty() || ! r.intersects (view))
            return visible;

        const bool active = index == d.activeIndex;
        const bool hovered = hovers (visible, pointer);
        const float mid = r.getCentreY();

        // The chosen tuning has two looks: filled with a check mark while snap is on, and a hollow
        // ring while it is off, when it is remembered but not in use for snapping. Either one
        // takes precedence over the hover tint.
        if (active && d.snapOn)
        {
            g.setGradientFill (juce::ColourGradient::vertical (a.withAlpha ((juce::uint8) 0x4c), r.getY(),
                                                               a.withAlpha ((juce::uint8) 0x29), r.getBottom()));
            g.fillRoundedRectangle (r, 3.0f * s);
            g.setColour (a.withAlpha ((juce::uint8) 0xbf));
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f * s, 1.0f);
            juce::Path check;
            check.startNewSubPath (rowX + 8.0f * s, mid);
            check.lineTo (rowX + 10.8f * s, mid + 3.0f * s);
            check.lineTo (rowX + 16.5f * s, mid - 3.5f * s);
            g.setColour (juce::Colours::white);
            g.strokePath (check,
                          juce::PathStrokeType (1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else if (active)
        {
            g.setColour (dimLabel);
            g.drawEllipse (rowX + 12.0f * s - 3.0f * s, mid - 3.0f * s, 6.0f * s, 6.0f * s, 1.2f);
        }
        else if (hovered)
        {
            g.setColour (juce::Colour (0x12ffffffu));
            g.fillRoundedRectangle (r, 3.0f * s);
        }

        const juce::Rectangle<float> nameArea (rowX + 26.0f * s, r.getY(), rowW - 32.0f * s, r.getHeight());

        // fits affects the colour of the name only. A tuning that does not fit the grid is dimmed,
        // but its row is still stored and can be chosen.
        if (active && d.snapOn)
            drawText (g, name, nameArea, makeUiFontSemiBold (12.0f * s), juce::Colours::white);
        else
            drawText (g, name, nameArea, makeUiFont (12.0f * s),
                      fits ? juce::Colour (hovered ? 0xffe2e8f0u : 0xffcbd5e1u) : dimLabel);

        return visible;
    };

    header ("MTS-ESP");
    {
        const bool master = host.hasMtsEspMaster();
        juce::String text = "No MTS-ESP master running";

        if (master)
        {
            const auto scaleName = host.mtsMasterScaleName();
            text = "Follow the master: " + (scaleName.isEmpty() ? juce::String ("(unnamed)") : scaleName);
        }

        const auto visible = row (followMtsEspTuningIndex, text, true);
        // The row is drawn with or without a master, but its area is stored only with one, so
        // clicking "No MTS-ESP master running" chooses nothing.
        areas.mtsRow = master ? visible : juce::Rectangle<float>();
    }

    const juce::String* lastCategory = nullptr;

    for (int i = 0; i < (int) builtInList.size(); ++i)
    {
        const auto& preset = builtInList[(size_t) i];

        if (isEdoPreset (preset))
            continue;

        if (lastCategory == nullptr || *lastCategory != preset.category)
            header (preset.category);

        lastCategory = &preset.category;
        // On the 12-TET grid all names count as fitting and fitsGrid is not asked. Elsewhere its
        // cache answers for the current division.
        areas.presetRows[(size_t) i] = row (i, preset.name, ! d.edoGrid || fitsGrid (i, d.edo));
    }

    if (! userList.empty())
    {
        header ("Custom");

        for (int u = 0; u < (int) userList.size(); ++u)
        {
            // User tunings follow all built-ins, including the EDO presets that have no row, which
            // matches the numbering in tuningAt.
            const int index = (int) builtInList.size() + u;
            areas.presetRows[(size_t) index] =
                row (index, userList[(size_t) u].name, ! d.edoGrid || fitsGrid (index, d.edo));
        }
    }

    if (scrolls)
    {
        // The same colour as the list box, so the gradients make rows seem to dissolve at the
        // edges. Each one is drawn only where there is more to scroll to: the upper past the
        // start, the lower before the end.
        const juce::Colour base (0xff080c14u);
        const float fade = 16.0f * s;

        if (tuningListScroll > 0.5f)
        {
            g.setGradientFill (
                juce::ColourGradient::vertical (base, view.getY(), base.withAlpha (0.0f), view.getY() + fade));
            g.fillRect (view.withHeight (fade));
        }

        if (tuningListScroll < listScrollMax - 1.0f)
        {
            g.setGradientFill (juce::ColourGradient::vertical (base.withAlpha (0.0f), view.getBottom() - fade, base,
                                                               view.getBottom()));
            g.fillRect (view.withTop (view.getBottom() - fade));
        }

        const float V = box.getHeight();
        const float content = V + listScrollMax;
        // The thumb's length is the visible share of the content, with a minimum of 18. At scale
        // 1, a box of 200 with a scroll range of 600 has content of 800, so the thumb is 200 / 800
        // * 190 = 47.5 long; at a scroll of 300 it sits half way along the remaining 142.5.
        // listScrollMax is above 0.5 here, so the division never meets zero.
        const float thumbH = std::max (V / content * (V - 10.0f * s), 18.0f * s);
        const float thumbY = box.getY() + 5.0f * s + (V - 10.0f * s - thumbH) * tuningListScroll / listScrollMax;
        g.setColour (juce::Colour (0xff334155u));
        g.fillRoundedRectangle ({ left + contentWidth - 5.0f * s, thumbY, 3.0f * s, thumbH }, 1.5f * s);
    }
}

void TuningSnapPanel::paintPitchDivision (juce::Graphics& g, const Derived& d, juce::Point<float> pointer, float top,
                                          float s)
{
    const float L = left, C = contentWidth;
    drawText (g, "PITCH DIVISION  (EDO)", { L, top, 160.0f * s, 16.0f * s }, makeLabelFontSemiBold (8.5f * s),
              dimLabel);
    drawText (g, "equal steps per octave - changes the grid", { L + 150.0f * s, top, C - 150.0f * s, 16.0f * s },
              makeUiFont (10.0f * s), hintText, juce::Justification::centredRight);

    const float by = top + 20.0f * s, bh = 28.0f * s;
    // The custom segment is given 74 and the eight others share the rest. At scale 1 with a
    // content width of 344 each gets (344 - 74) / 8 = 33.75.
    const float bw = (C - 74.0f * s) / 8.0f;
    bool oneOfEight = false;

    for (int i = 0; i < 8; ++i)
    {
        const int value = edoChoiceValues[i];
        // Stays false when the division is not among the eight, and then the custom segment is the
        // one shown as selected.
        oneOfEight = oneOfEight || value == d.edo;
        const juce::Rectangle<float> r (L + bw * (float) i, by, bw, bh);
        areas.edoChoices.push_back ({ r, value });
        paintSegment (g, r, value == 12 ? juce::String ("12 TET") : juce::String (value), value == d.edo,
                      hovers (r, pointer), i == 0, false, s);
    }

    const juce::Rectangle<float> custom (L + bw * 8.0f, by, L + C - (L + bw * 8.0f), bh);
    // The value -1 marks the custom segment; mouseDown opens the division dialog for it instead of
    // setting a number.
    areas.edoChoices.push_back ({ custom, -1 });
    paintSegment (g, custom, customDivisionLabel (d.edo), ! oneOfEight, hovers (custom, pointer), false, true, s);
}

void TuningSnapPanel::paintReference (juce::Graphics& g, juce::Point<float> pointer, float top, float s)
{
    const float L = left, C = contentWidth, Rt = L + C;
    drawText (g, "REFERENCE", { L, top, 90.0f * s, 22.0f * s }, makeLabelFontSemiBold (8.5f * s), dimLabel);

    const auto font = makeUiFontSemiBold (11.0f * s);
    const auto text = "A = " + juce::String (host.getReferencePitchHz(), 1) + " Hz";
    // The button grows with its text to the left, since its right edge is fixed. The extra 32
    // holds the margins and the chevron, whose centre is 10 from the right edge; the text is
    // centred in what is left after trimming 14.
    const float bw = font.getStringWidthFloat (text) + 32.0f * s;
    const juce::Rectangle<float> button (Rt - bw, top, bw, 22.0f * s);
    areas.reference = button;
    const bool hovered = hovers (button, pointer);

    g.setColour (juce::Colour (0xff080c14u));
    g.fillRoundedRectangle (button, 3.0f * s);
    g.setColour (hovered ? themeAccent().withAlpha (0.8f) : juce::Colour (0xff1f2937u));
    g.drawRoundedRectangle (button.reduced (0.5f), 3.0f * s, 1.0f);
    drawText (g, text, button.withTrimmedRight (14.0f * s), font, juce::Colour (0xffe2e8f0u),
              juce::Justification::centred);

    const float c = button.getRight() - 10.0f * s, mid = button.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath (c - 3.5f * s, mid - 2.0f * s);
    chevron.lineTo (c, mid + 2.5f * s);
    chevron.lineTo (c + 3.5f * s, mid - 2.0f * s);
    g.setColour (hintText);
    g.strokePath (chevron, juce::PathStrokeType (1.0f));

    // The hint gets the space between the label and the button, less a gap of 8, so a wider
    // frequency text makes it shorter.
    drawText (g, "tuned notes follow this A", { L + 76.0f * s, top, C - 76.0f * s - bw - 8.0f * s, 22.0f * s },
              makeUiFont (10.0f * s), juce::Colour (0xff8a99adu));
}

void TuningSnapPanel::paintButtons (juce::Graphics& g, const Derived& d, juce::Point<float> pointer, float top, float s)
{
    const float L = left, Rt = left + contentWidth, bh = 28.0f * s;
    areas.importButton = { L, top, 128.0f * s, bh };
    areas.close = { Rt - 84.0f * s, top, 84.0f * s, bh };
    // The action button fills the space between the other two with gaps of 8: 128 + 8 on the left
    // and 84 + 8 on the right. At scale 1 and a content width of 344 it is 116 wide.
    areas.action = juce::Rectangle<float>::leftTopRightBottom (L + 136.0f * s, top, Rt - 92.0f * s, top + bh);

    paintPanelButton (g, areas.importButton, "IMPORT .SCL/.KBM", hovers (areas.importButton, pointer), s);
    paintPanelButton (g, areas.close, "CLOSE", hovers (areas.close, pointer), s);
    paintPanelButton (g, areas.action, actionLabel (staleTuningCount, d.snapOn, d.mismatch, d.edo),
                      hovers (areas.action, pointer), s);

    // A dark, partly transparent cover dims the finished button when the grid rules out retuning
    // and there are no tuned notes to reset. With any stale notes the button gets an amber outline
    // instead, in the colour of the text above it.
    if (d.snapOn && d.mismatch && staleTuningCount == 0)
    {
        g.setColour (juce::Colour (0x99040810u));
        g.fillPath (makeNotchedRectPath (areas.action.reduced (0.5f), 4.0f, 6.0f));
    }
    else if (staleTuningCount > 0)
    {
        g.setColour (juce::Colour (0xe6fbbf24u));
        g.drawRoundedRectangle (areas.action.reduced (1.0f), 3.0f * s, 1.2f);
    }
}

//==============================================================================
void TuningSnapPanel::chooseTuning (int index)
{
    host.setActiveTuningIndex (index);
    host.setTuningSnapOn (true);
    host.loadActiveTuning();
    host.rebuildRowLabels();
    host.warnStaleTuning();
    host.repaintRoll();
}

// Tests the controls one after another against the areas of the last paint, and the first hit ends
// the method. A click on the card that meets no control does nothing; one outside the card closes
// it.
void TuningSnapPanel::mouseDown (juce::Point<float> p)
{
    using canvaspanel::hits;

    if (hits (areas.close, p))
    {
        close();
        host.repaintRoll();
        return;
    }

    for (const auto& [area, mode] : { std::pair { areas.bassAuto, 0 }, std::pair { areas.scaleKey, 1 } })
    {
        if (hits (area, p))
        {
            host.setTuningRootMode (mode);
            // The mode is also written to the application's settings, besides being given to the
            // host.
            getAppSettings().setJiRootSource (mode);
            host.warnStaleTuning();
            host.repaintRoll();
            return;
        }
    }

    if (hits (areas.snapRow, p))
    {
        const bool on = ! host.isTuningSnapOn();
        host.setTuningSnapOn (on);

        // The tuning is loaded only when snap goes on. Switching it off leaves that step out,
        // while the stale warning, the row labels and the repaint are needed both ways.
        if (on)
            host.loadActiveTuning();

        host.warnStaleTuning();
        host.rebuildRowLabels();
        host.repaintRoll();
        return;
    }

    if (hits (areas.importButton, p))
        return host.importScalaFiles();

    if (hits (areas.action, p))
        return host.resetNotesToGrid();

    if (hits (areas.mtsRow, p))
        return chooseTuning (followMtsEspTuningIndex);

    if (hits (areas.reference, p))
        return host.showReferencePitchMenu();

    for (const auto& [area, value] : areas.edoChoices)
    {
        if (hits (area, p))
        {
            if (value == -1)
                host.showPitchDivisionDialog();
            else
                host.setEdoDivisions (value);

            host.repaintRoll();
            return;
        }
    }

    for (size_t i = 0; i < areas.presetRows.size(); ++i)
        if (hits (areas.presetRows[i], p))
            return chooseTuning ((int) i);

    if (! hits (areas.panel, p))
    {
        close();
        host.repaintRoll();
    }
}

// Uses the areas of the last paint, so tuning rows that are scrolled out of the list box, whose
// rectangles are empty, do not count.
bool TuningSnapPanel::wantsPointingHand (juce::Point<float> p) const
{
    using canvaspanel::hits;

    for (const auto& area : { areas.snapRow, areas.bassAuto, areas.scaleKey, areas.importButton, areas.close })
        if (hits (area, p))
            return true;

    for (const auto& area : areas.presetRows)
        if (hits (area, p))
            return true;

    return false;
}

juce::Rectangle<int> TuningSnapPanel::getHoverRepaintArea() const
{
    // Four units wider than the card on each side and rounded outwards to whole pixels, so that
    // edges drawn at the border are repainted too.
    return areas.panel.expanded (4.0f).getSmallestIntegerContainer();
}

void TuningSnapPanel::mouseWheel (juce::Point<float> p, float deltaY, canvaspanel::SharedScroll& scroll)
{
    if (deltaY == 0.0f || ! canvaspanel::hits (areas.panel, p))
        return;

    // A positive deltaY scrolls back towards the top: 0.5 takes 30 off the scroll position.
    const float step = 60.0f * deltaY;

    // When the whole card can scroll, the wheel moves the list only while the pointer is over it
    // and the card elsewhere. When it cannot, the wheel moves the list from anywhere on the card.
    // The lower limit is applied here; for the list, paint applies the upper one.
    if (! scroll.panelScrollable || canvaspanel::hits (areas.list, p))
        tuningListScroll = std::max (0.0f, tuningListScroll - step);
    else
        scroll.panelScroll = std::max (0.0f, scroll.panelScroll - step);

    host.repaintRoll();
}

} // namespace velmora::ui
