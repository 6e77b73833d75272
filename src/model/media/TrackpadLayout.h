#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model::trackpad
{

/** What a region plays. */
enum class RegionKind
{
    Pads = 0,
    Strip = 1,
    Gestures = 2
};

/** The measures of a region's fingers that a route can send (Route::source). Pinch, Rotate, DragX and DragY are
    bipolar (-1..1), the others run 0..1.
*/
enum class GestureSource
{
    X = 0,
    Y = 1,
    Fingers = 2,
    Pinch = 3,
    Rotate = 4,
    DragX = 5,
    DragY = 6,
    CentreX = 7,
    CentreY = 8,
    FingerSize = 9
};

constexpr int numGestureSources = 10;

/** The display names of the gesture sources, in GestureSource order. */
extern const char* const kGestureSourceNames[numGestureSources];

/** True for the sources that run -1..1 (pinch, rotate and the two drags). */
constexpr bool isBipolarSource (int source) noexcept { return source >= 3 && source <= 6; }

/** Route targets (Route::target): 0..127 are the controllers of channel 1, then these. */
struct RouteTarget
{
    static constexpr int pitchWheel = 128; ///< pitch wheel on channel 1
    static constexpr int channelPressure = 129; ///< channel pressure on channel 1
    static constexpr int keyboardBend = 130; ///< pitch bend of the keyboard notes' channels
    static constexpr int keyboardSlide = 131; ///< controller 74 of the keyboard notes' channels
    static constexpr int keyboardPressure = 132; ///< channel pressure of the keyboard notes' channels
    static constexpr int last = 132;
};

/** The display name of a route target ("CC 1 (mod)", "Pitch wheel", ...; "?" outside 0..132). */
juce::String gestureTargetName (int target);

/** One gesture route of a region: a measure of its fingers sent to a controller, the pitch wheel or pressure. */
struct Route
{
    int source = 0; ///< GestureSource 0..9
    int target = 74; ///< RouteTarget 0..132
    float depth = 1.0f; ///< -48..48; semitones at the source's extreme for the pitch-bend targets
};

/** One Kit pad as the trackpad shows and plays it. */
struct PadCell
{
    int note = 0;
    juce::String name;
    std::uint32_t colour = 0; ///< ARGB; 0 = no colour
};

/** A rectangle in fractions of the pad surface: x 0 at the left edge, y 0 at the top edge (y grows downward). */
struct RegionRect
{
    float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;

    bool operator== (const RegionRect& o) const noexcept { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!= (const RegionRect& o) const noexcept { return ! operator== (o); }
    /** Holds the point: x at least the left edge and below the right edge, y likewise. */
    bool contains (float px, float py) const noexcept { return px >= x && py >= y && px < x + w && py < y + h; }
};

/** One region of a layout; every region holds every field, and its kind decides which ones matter. Rows are
    counted from the bottom: cell = column + cols x row, row 0 the bottom row.
*/
struct TrackpadRegion
{
    RegionKind kind = RegionKind::Pads;
    juce::String name; ///< at most 40 characters
    RegionRect rect; ///< x, y 0..1; w, h 0.02..1

    // Pads
    int cols = 4; ///< 1..8
    int rows = 4; ///< 1..8
    bool fromKit = true; ///< a cell plays the Kit pad with its index, when there is one
    int baseNote = 36; ///< 0..127: the note of cell 0; cell n plays baseNote + n
    int velMode = 0; ///< 0: velocity from finger size; 1: always fixedVel
    int fixedVel = 100; ///< 1..127
    bool padBends = false; ///< sliding a held pad bends it sideways and sends slide up and down
    float padBendSt = 2.0f; ///< 0..48 semitones for a slide of one cell width
    std::vector<int> cellNotes; ///< per-cell note override (-1: the cell's default), at most 64

    // Strip
    int root = 48; ///< 0..127, the lowest note of row 0
    int semis = 24; ///< 1..96, the range of one row
    int stripRows = 1; ///< 1..6
    int rowInterval = 12; ///< 0..24 semitones from one row to the next up
    int keyMode = 0; ///< 0 every semitone, 1 the roll's key, 2 keyRoot and keyMask
    int keyRoot = 0; ///< 0..11
    int keyMask = 0xAB5; ///< 12 bits relative to keyRoot, bit 0 always set
    int slide = 0; ///< 0 free, 1 snap to notes, 2 off
    float snapZone = 0.4f; ///< 0..1

    bool sizeToPressure = true; ///< pressure (or finger size) goes out as channel pressure
    std::vector<Route> routes; ///< at most 16, in a region of any kind
};

/** A trackpad layout: at most 16 regions, later ones on top of earlier ones. A value type. */
struct Layout
{
    juce::String name { "Untitled" };
    juce::String description;
    std::vector<TrackpadRegion> regions;
    bool isBuiltIn = false; ///< set only on the built-in layouts
    juce::String filePath; ///< the .vltrackpad file it was read from; empty for the others
};

/** One finger of a touch scan, in fractions of the pad (y 0 at the top). */
struct Touch
{
    int id = 0;
    float x = 0.0f, y = 0.0f;
    float size = -1.0f; ///< contact size; negative when not available (0.15 no pressure, 1.35 full)
    float pressure = -1.0f; ///< 0..1; negative when not available
};

/** One touch scan: a leading field that the play engine does not read, then up to 16 fingers. */
struct Frame
{
    static constexpr int maxTouches = 16;

    std::int64_t timestamp = 0;
    int count = 0; ///< only the first min(count, 16) touches are read
    Touch touches[maxTouches];
};

//==============================================================================
constexpr int maxRegions = 16;
constexpr int maxCellNotes = 64;
constexpr int maxRoutes = 16;
constexpr int maxLayoutNameLength = 80;
constexpr int maxDescriptionLength = 400;
constexpr int maxRegionNameLength = 40;

/** The largest layout file the listing of the layouts folder (and an import) reads. */
constexpr juce::int64 maxLayoutFileBytes = 1048576;

constexpr const char* layoutFileExtension = ".vltrackpad";
constexpr const char* layoutDocumentKind = "velmora-trackpad";
constexpr const char* formatMessage = "not a trackpad layout this Velmora reads";
constexpr const char* regionsMessage = "a layout holds at most 16 regions";

/** The layout document: a DynamicObject with "format", "kind", "name", "description" (when not empty) and
    "regions", each region carrying only the fields of its own kind. Never fails.
*/
juce::var writeTrackpadLayout (const Layout& layout);

/** Reads a parsed layout document into layout (first reset to a fresh layout). False with the reason in error
    when "format" is not 1 or "regions" is not an array of at most 16 entries; every value out of range is
    clamped, never refused. error is left alone on success.
*/
bool readTrackpadLayout (const juce::var& json, Layout& layout, juce::String& error);

/** The six built-in layouts, each with isBuiltIn set. */
std::vector<Layout> builtInTrackpadLayouts();

/** The document as the multi-line text of a layout file (line feeds; the file writer makes them CR LF). */
juce::String trackpadLayoutText (const Layout& layout);

/** Parses outside text through the safe JSON reader and reads it with readTrackpadLayout. */
bool readTrackpadLayoutText (const juce::String& text, Layout& layout, juce::String& error);

/** Reads a layout file of at most maxBytes bytes (a larger or unreadable file fails with a message). */
bool readTrackpadLayoutFile (const juce::File& file, juce::int64 maxBytes, Layout& layout, juce::String& error);

/** Writes the layout's text to file through a temporary sibling that then replaces it, UTF-8 without a
    byte-order mark, CR LF line ends; up to 5 attempts 100 ms apart. False (the file as it was) when all fail.
*/
bool writeTrackpadLayoutFile (const Layout& layout, const juce::File& file);

/** The user's layouts in a folder: the readable "*.vltrackpad" files directly in it of at most 1 MiB, each with
    its filePath, sorted by name in natural order ignoring case. Empty when the folder does not exist; files that
    don't read are left out without a message.
*/
std::vector<Layout> listUserTrackpadLayouts (const juce::File& folder);

} // namespace velmora::model::trackpad
