#pragma once

#include "ui/roll/pointer/RollGestureQueries.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollNoteLook.h"
#include "ui/roll/design/RollNoteShapes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/paint/NoteSpriteCache.h"
#include "ui/roll/paint/RollPaintSettings.h"
#include "ui/roll/view/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHover;
class RollNotePaintCanvas;
class RollNotePictures;

/**
    Paints one note at a time: its shadow, body (flat bar, variable-thickness bar or bent ribbon), overlays,
    label and pitch-point handles, directly or from the note pictures the roll keeps. Keeps the shapes it builds
    once (chop slices, join flags, outlines), the note look read once per paint frame and the paint settings
    copy. The roll's note layer calls it. Message thread only (pictures may be painted on worker threads).
*/
class RollNotePainter
{
public:
    /** Reads the context's document, view, selection, tools, playback and key scale, the gesture's drags and
        the hover's marks, and paints into the note pictures; what else it reads is the canvas's side (all must
        outlive it).
    */
    RollNotePainter (const RollContext& context, RollGestureQueries gestureState, const RollHover& hoverState,
                     RollNotePictures& notePictures, RollNotePaintCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , hover (hoverState)
        , pictures (notePictures)
        , canvas (canvasSide)
    {
    }

    /** Paints one note: shadow, body (flat bar, variable-thickness bar or bent ribbon), overlays, label and
        pitch-point handles. selected switches the selected look and exempts the note from dimming.
    */
    void drawNote (juce::Graphics& g, const NoteData& note, bool selected);

    /** The note's outline in canvas pixels: a rounded rectangle for a flat note, else the stroked outline
        of its pitch curve (selection glow and hit shape).
    */
    juce::Path getNoteOutlinePath (const NoteData& note);

    /** The plain bar of a note without pitch points, in rect (alpha = the note's alpha factor). */
    void drawFlatNoteBody (juce::Graphics& g, const NoteData& note, juce::Rectangle<float> rect, bool selected,
                           float alpha, float rowHeight);

    /** The bar whose thickness follows the note's width source (flat notes wider than 8 px). */
    void drawWidthSourceNoteBody (juce::Graphics& g, const NoteData& note, juce::Rectangle<float> rect, bool selected,
                                  float alpha, float rowHeight, juce::Colour dimColour);

    /** The ribbon of a note with pitch points, following its pitch curve. */
    void drawCurveNoteBody (juce::Graphics& g, const NoteData& note, bool selected, float alpha,
                            juce::Colour dimColour);

    /** The text label inside a note (x, w: the note's horizontal extent; y: the top of its row). */
    void drawNoteLabel (juce::Graphics& g, const NoteData& note, float x, float y, float w, float rowHeight,
                        bool selected);

    /** The Bezier handles of the pitch points of a selected note (or one with selected points). */
    void drawPitchPointHandles (juce::Graphics& g, const NoteData& note, bool selected);

    /** Join flags of a note: bit 0 joined left, bit 1 joined right (0 for unknown ids). */
    int getNoteJoinFlags (int noteId);

    /** Shadow alpha of a note (selected notes cast a stronger shadow). */
    float getNoteShadowAlpha (bool selected) const;

    /** The same, but 0 in the body pass (notePaintPass 2). */
    float getNoteShadowAlphaForPass (bool selected) const;

    /** How far shadows fall below their note, in pixels, from the theme's distance and the row height. */
    float getNoteShadowOffset() const;

    /** Hash of everything that shapes a note's outline relative to its origin. */
    std::uint64_t noteShapeSignature (const NoteData& note) const;

    /** One colour of a note at x (0..1 across it): the expression gradient's colour when the note has
        expression colouring, else its top colour mixed halfway toward its bottom colour.
    */
    juce::Colour getNoteColourAt (const NoteData& note, float x) const;

    /** The note's expression colour gradient across area (velocity kinds give a single colour). */
    juce::ColourGradient makeExpressionGradient (const NoteData& note, juce::Rectangle<float> area) const;

    /** The pitch range pitch colouring maps over: the Global mapping's bounds when it is on, else the reach of
        the roll's notes, taken once per notes version.
    */
    PitchColourRange getNotePitchColourRange() const;

    /** Scale of note labels and handles from the row height, the "handleSizeMode" setting (0: rows / 22 in
        0.45..1, 1: the same in 0.45..1.8, 2: the drawn note thickness / 10.12 in 0.3..4) and the note line width.
    */
    float getNoteLabelScale() const;

    /** 0 normal, 1 shadow pre-pass, 2 body pass; written only by the note layer. */
    int notePaintPass = 0;

    /** The kept chop slices, join flags and bent-note outlines, and the notes whose shadow the shadow
        pre-pass drew (cleared by the note layer before each note layer).
    */
    const RollNoteShapes& getNoteShapes() const noexcept { return noteShapes; }

    /** Outer band edges of pitch LFOs by (note id, LFO index), written by the ribbon painter. */
    std::map<std::pair<int, int>, float> lfoDepthLineTop, lfoDepthLineBottom;

    /** Stroke thickness of bent notes as a fraction of the row height, for notes without their own. */
    float defaultNoteLineWidth = 0.34f;

    /** True when the handles of a note's pitch point are drawn (a handle is set, the point or its note is
        selected, the tool is Pencil, Point, Brush or Stamp, and no drag of this note or point hides them).
    */
    bool arePointHandlesShown (const NoteData& note, int pointIndex) const;

    /** Makes the next note painted re-read the theme's note design values and the note settings (they are
        otherwise read once per paint).
    */
    void invalidateNoteLook() noexcept { noteLook.invalidate(); }

    /** Per-paint values of the pitch-point painter, built once by getPointLayout. */
    struct PointLayout
    {
        float rowHeight = 0.0f;
        float pixelsPerBeat = 0.0f;
        float labelScale = 1.0f;
        float labelFade = 1.0f;
        int canvasX = 0, canvasWidth = 0, canvasHeight = 0;
    };

    PointLayout getPointLayout() const;

    /** Chop slices, join flags, bent-note outlines and the shadows drawn in the pre-pass. */
    RollNoteShapes noteShapes;

    /** The chop slices of a note, from the cache (built on first use). */
    const std::vector<NoteData>& getChopSlices (const NoteData& note);

    /** The theme's note design values and the note settings, read once per paint frame. */
    mutable RollNoteLook noteLook;
    mutable RollPaintSettings paintSettings;
    const RollNoteLook& getNoteLook() const;

    /** The paint settings, brought up to date with the settings first. */
    const RollPaintSettings& getPaintSettings() const;

    /** Where a bent note's ribbon lies and how it was built (defined with the ribbon painter). */
    struct RibbonGeometry;

    /** Samples a bent note's curve and builds its ribbon into the thread's ribbon scratch; false when
        nothing of it can be drawn.
    */
    bool buildRibbon (const NoteData& note, RibbonGeometry& geometry);

    /** The body of a note (steps 8 and 9 of drawNote); false when a flat bar lies outside the clip. */
    bool drawNoteBody (juce::Graphics& g, const NoteData& note, bool selected, float alpha, juce::Colour dim, float x,
                       float y, float w, float rowHeight);

    /** Where note bodies are trimmed to: the note area, or no limit while a picture of a note paints. */
    juce::Rectangle<float> getNotePaintSpan() const noexcept;

    /** Starts painting notes into the note layer image: true when it is used (the context is neither
        scaled nor rotated nor empty); layerGraphics then paints into that image with the same clip bounds.
    */
    bool beginNoteSpriteFrame (juce::Graphics& g, std::optional<juce::Graphics>& layerGraphics);

    std::uint64_t computeNoteSpriteContext() const;

    /** The kept picture for (pass, note, context), painting it with paint when needed and allowed;
        nullptr when the caller has to paint directly. localBounds() gives what paint can cover, relative to
        the note's (x, y); it is asked only when a picture is painted.
    */
    template <typename Bounds, typename Painter>
    const NoteSpriteCache::Sprite* findOrPaintPicture (int pass, const NoteData& note, std::uint64_t context, float x,
                                                       float y, Bounds&& localBounds, Painter&& paint);

    /** Where drawNote puts a note and how strongly; false when the note isn't drawn this frame. */
    struct NotePlacement
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, rowHeight = 0.0f, alpha = 1.0f;
        juce::Colour dim;
    };

    bool placeNote (const NoteData& note, bool selected, NotePlacement& placement) const;

    /** The span a note's label may take (left, right); hasReference: the note is tuned from another one. */
    std::pair<float, float> getNoteLabelExtent (const NoteData& note, float x, float w, bool hasReference) const;

    /** False when drawNoteLabel certainly draws no text for this note. */
    bool mayDrawNoteLabelText (const NoteData& note, float x, float w, float rowHeight) const;

    /** What a note's picture holds besides its body, and the context it is kept under. */
    struct NotePictureLook
    {
        std::uint64_t context = 0;
        bool labelInside = false, handlesInside = false, mayHaveHandles = false;
    };

    /** False when the note can't be pictured (it is painted directly). */
    bool chooseNotePictureLook (const NoteData& note, bool selected, const NotePlacement& at, NotePictureLook& look);
    juce::Rectangle<float> getNotePictureBounds (const NoteData& note, const NotePlacement& at,
                                                 const NotePictureLook& look);
    bool paintNotePicture (juce::Graphics& g, const NoteData& note, bool selected, const NotePlacement& at,
                           const NotePictureLook& look);

    /** Paints the pictures this frame's notes are missing as one batch on worker threads, before the notes
        are drawn (pictures with text in them are left to the note's own turn); withPoints: the pictures of
        the pitch-point dots too, which the note layer draws after the notes.
    */
    void paintNewNotePicturesInParallel (bool withSelected, bool lfoPreview, bool withPoints);

    /** Paints the note's body, label and handles from its picture, painting the picture first when it
        isn't kept; false when the note can't be drawn from a picture (the caller paints it directly).
    */
    bool drawNoteFromSprite (juce::Graphics& g, const NoteData& note, bool selected, float alpha, juce::Colour dim,
                             float x, float y, float w, float rowHeight);

    /** The dots of one note's pitch points from a kept picture (true also when the note shows none);
        false when the caller has to paint them directly.
    */
    bool drawPitchPointsFromSprite (const NoteData& note, const PointLayout& layout);

    /** Where a note's dots go and the context their picture is kept under. */
    struct PointsPicturePlan
    {
        float x = 0.0f, y = 0.0f, w = 0.0f;
        std::uint64_t context = 0;
        bool shows = false; ///< false: the note shows no dots (nothing to paint)
    };

    /** False when the note's dots can't come from a picture (they are painted directly). */
    bool choosePitchPointsPicture (const NoteData& note, const PointLayout& layout, PointsPicturePlan& plan) const;

    /** What the picture of a note's dots can cover, relative to the note's (x, y). */
    juce::Rectangle<float> getPitchPointsPictureBounds (const NoteData& note, const PointLayout& layout,
                                                        const PointsPicturePlan& plan) const;

    std::uint64_t mixSelectedPoints (std::uint64_t hash, int noteId) const noexcept;

    /** The picture cache's stamp of a note of the working copy: its version and the note's place in it
        (0 for a note from elsewhere, which is compared in full).
    */
    std::uint64_t noteStamp (const NoteData& note) const noexcept;

    /** The hatching of a covered duplicate or the outline of a covering one. */
    void drawDuplicateMark (juce::Graphics& g, const NoteData& note, bool covered);

    /** The same from a kept picture; false when the caller has to paint it directly. */
    bool drawDuplicateMarkFromSprite (const NoteData& note, bool covered);

private:
    /** One period of the 45-degree hatching on covered duplicates, made on first use. */
    juce::Image duplicateHatchTile;

    const RollContext& ctx;
    RollGestureQueries gesture;
    const RollHover& hover;
    RollNotePictures& pictures;
    RollNotePaintCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollNotePainter)
};

/**
    What the note painter reads of the canvas beyond its context: the paint frame's count, the instance's tint,
    the size of the pitch-point dots, the canvas's bounds, the notes the LFO window previews, and the note
    layer's lists of this paint and its pitch points. The canvas implements it. Message thread only.
*/
class RollNotePaintCanvas
{
public:
    virtual ~RollNotePaintCanvas() = default;

    /** The number of the paint frame (the note look is read once per frame). */
    virtual int notePaintFrame() const noexcept = 0;

    /** The instance's tint over the notes (transparent: none). */
    virtual std::uint32_t noteInstanceTint() const noexcept = 0;

    /** The open pattern's channel, shown before the pitch of notes on the automatic channel (0: none). */
    virtual int notePatternChannel() const noexcept { return 0; }

    /** The pitch-point dot size in pixels. */
    virtual float notePointSize() const noexcept = 0;

    /** The Note Design's Global pitch mapping of colour by pitch: fixedRange on with its two bounds (rangeA,
        rangeB, fractional MIDI pitches) when Global is chosen; the notes' reach is the painter's own.
    */
    virtual PitchColourRange notePitchMapping() const noexcept { return {}; }

    /** The canvas's own bounds. */
    virtual juce::Rectangle<int> notePaintBounds() const = 0;

    /** True while the LFO window previews on the note. */
    virtual bool noteHasLfoPreview (int noteId) const = 0;

    /** The note layer's visible notes of this paint, unselected or selected. */
    virtual const std::vector<const NoteData*>& noteLayerNotes (bool selected) const = 0;

    /** Paints the pitch points of a note as the note layer does, into g. */
    virtual void drawNotePitchPoints (juce::Graphics& g, const NoteData& note,
                                      const RollNotePainter::PointLayout& layout) = 0;
};

} // namespace velmora::ui
