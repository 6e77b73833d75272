#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollKeyScale;

/** One strike label: a note's name popped above it when the playhead struck it. */
struct NoteStrike
{
    int noteId = -1;
    double startBeat = 0.0, endBeat = 0.0; ///< the note's start and end when it was struck
    int noteNumber = 60;
    juce::String name; ///< the note's spelled name when struck
    double strikeTime = 0.0; ///< ms of the high-resolution counter
    double releaseTime = 0.0; ///< 0 while held; when it was released
    double currentPitch = 60.0; ///< note number plus the pitch curve's offset at the playhead, while held
    double initialPitch = 60.0; ///< note number plus the pitch curve's offset at the note's start
    juce::Rectangle<float> lastBounds; ///< where the label was last drawn; empty at first

    bool isHeld() const noexcept { return releaseTime <= 0.0; }

    // The label's texts as the painter last laid them out (at the origin of the label's box), kept while the
    // semitone and cents shown stay the same
    int shownNote = -1, shownCents = 0;
    float shownNameWidth = 0.0f;
    juce::GlyphArrangement nameGlyphs, centsGlyphs;
};

/**
    The strike labels of playback ("noteStrikeAnim"): as the playhead strikes a note of the working copy, its name
    (and its bend in cents when it is bent off the semitone) pops up above it, drifts upwards while the note sounds,
    follows the pitch curve and fades out in 550 ms after the note ends. With "noteStrikeSelectedOnly" only selected
    notes are struck. At most 64 labels live at once; each update repaints only the union of the labels' old and new
    rectangles.

    The roll's timer calls updateNoteStrikes() once a tick; the paint pass draws the labels right after the playback
    cursor. Message thread only.
*/
class RollNoteStrikes
{
public:
    explicit RollNoteStrikes (const RollContext& context) noexcept;

    static constexpr size_t maxStrikes = 64;
    static constexpr double holdLimitMs = 6000.0; ///< a strike held longer is released
    static constexpr double fadeMs = 550.0; ///< a released strike fades out over this and is removed
    static constexpr double popMs = 220.0;

    /** One tick of the roll's timer: releases, expires and creates strikes at the current playhead and repaints what
        changed.
    */
    void updateNoteStrikes();
    void updateNoteStrikesAt (double nowMs);

    /** Draws every live label (nothing when there is none). */
    void drawNoteStrikes (juce::Graphics& g);
    void drawNoteStrikesAt (juce::Graphics& g, double nowMs);

    /** A label's rectangle at a time, and its alpha (0..1). */
    juce::Rectangle<float> strikeLabelBounds (const NoteStrike& strike, double nowMs, float& alpha) const;

    /** Repaints the union of each label's last and new rectangle, and of dirty, grown by 4 px; the new rectangles
        become the labels' last ones.
    */
    void repaintNoteStrikes (double nowMs, juce::Rectangle<float> dirty);

    /** What a label shows for a pitch: the nearest semitone's name in the key and, off the semitone, the bend in
        cents ("+30" and the cent sign; empty on the semitone).
    */
    struct LabelTexts
    {
        juce::String name, cents;
    };
    static LabelTexts strikeLabelTexts (const RollKeyScale& keyScale, double pitch);

    /** The live labels, oldest first. */
    const std::vector<NoteStrike>& getStrikes() const noexcept { return noteStrikes; }
    bool hasStrikes() const noexcept { return ! noteStrikes.empty(); }

    /** The playhead step the next jump looks back over (beats, 0.01..0.5). */
    double getStrikeWindow() const noexcept { return strikeWindow; }

private:
    const RollContext& ctx;

    std::vector<NoteStrike> noteStrikes; ///< oldest first; at most maxStrikes after each update
    std::vector<int> strikeKnownNoteIds; ///< the working copy's ids at the previous update, sorted
    std::vector<int> scratchIds; ///< the ids being collected, kept to reuse its storage
    std::vector<std::pair<int, size_t>> heldByNote; ///< (note id, strike index) of the held labels, sorted
    std::bitset<1024> heldIdBits; ///< the low bits of the held labels' note ids
    std::int64_t knownIdsVersion = -1; ///< the working copy's version strikeKnownNoteIds was taken from
    double strikeLastBeat = -1.0; ///< playhead beat of the previous update; -1 when not playing
    double strikeWindow = 0.05; ///< length of the last regular playhead step, beats

    bool hasHeldStrikeOf (int noteId) const noexcept;
    void strikeNote (const NoteData& note, double nowMs);
    void takeKnownIds();
    void forgetKnownIds() noexcept;
    void collectHeldStrikes();
    void followHeldCurve (const NoteData& note, double playheadBeat);
    void layOutLabel (NoteStrike& strike, const juce::Font& nameFont, const juce::Font& centsFont);
};

} // namespace velmora::ui
