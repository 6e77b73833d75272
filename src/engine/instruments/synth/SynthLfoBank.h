#pragma once

#include "engine/instruments/synth/BuiltInSynthSettings.h"
#include "engine/instruments/synth/SynthLfo.h"
#include "engine/instruments/synth/SynthModulation.h"
#include "model/notes/types/CurvePoint.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class BuiltInSynthEngine;

//==============================================================================
/** Hands one 512-entry curve table (a drawn LFO shape or an expression response) from the message
    thread to the voices.

    The message thread builds a new table for every change and publishes it; the audio thread installs
    the newest one at the start of a block, where the voices then read it through slot. A replaced
    table is freed on the message thread only once the audio thread has installed its successor, so no
    table is ever rewritten or freed while a voice may read it.
*/
class SynthCurveTableHandover
{
public:
    using Table = std::array<float, synthCurveTableSize>;

    SynthCurveTableHandover() = default;

    /** Message thread: hands over a table, or none (null) to clear the slot. */
    void publish (std::unique_ptr<Table> table);

    /** Audio thread, at the start of a block (also safe before the audio starts). */
    void takePending() noexcept;

    /** Message thread: frees the tables no voice can read any more; returns how many are still held. */
    size_t releaseRetired();

    /** Message thread: the newest table handed over (null for none). */
    const float* getLatest() const noexcept { return latest; }

    /** What the voices read. */
    SynthCurveTableSlot slot { nullptr };

private:
    static const float* clearMarker() noexcept;

    std::atomic<const float*> pending { nullptr };
    const float* latest = nullptr;
    std::vector<std::unique_ptr<Table>> owners;

    JUCE_DECLARE_NON_COPYABLE (SynthCurveTableHandover)
};

/** The synth's four LFOs and its expression response curves: their settings (in the engine's parameter
    store, handed to the voices with the other settings), the shapes drawn for them and the curve tables
    built from those shapes. Setters run on the message thread; the audio thread only installs the newest
    tables at the start of a block. Reached through BuiltInSynthEngine::lfos().
*/
class SynthLfoBank
{
public:
    static constexpr int numLfos = SynthVoiceModulation::numLfos;

    explicit SynthLfoBank (BuiltInSynthEngine& engineToChange) noexcept
        : engine (engineToChange)
    {
    }

    /** LFO settings (index 0..3, clamped); each hands the LFOs to the voices. */
    void setLfoShape (int shape, int index) noexcept;
    void setLfoDivision (int division, int index) noexcept;
    void setLfoMode (int mode, int index) noexcept;
    void setLfoSync (bool sync, int index) noexcept;
    void setLfoRetrigger (bool retrigger, int index) noexcept;
    void setLfoRate (double hz, int index) noexcept;
    void setLfoPhase (double phase, int index) noexcept;
    void setLfoSmoothing (double amount, int index) noexcept;
    const SynthLfoSettings& getLfo (int index) const noexcept;

    /** Hands the LFO settings to the voices (the LFO setters call it). */
    void updateLfoRates() noexcept;

    /** LFO i's drawn shape (index clamped to 0..3; empty: a flat 0.5), handed to the voices at the next
        block.
    */
    void setLfoShapePoints (const CurvePointList& points, int lfo);
    const CurvePointList& getLfoShapePoints (int lfo) const noexcept;

    /** An expression's response curve (SynthResponseIndex; other indices change nothing); fewer than
        two points remove it (the voices then use their power curves).
    */
    void setExpressionCurve (int index, const CurvePointList& points);
    const CurvePointList& getExpressionCurve (int index) const noexcept;

    /** What a voice reads LFO i's drawn shape (index clamped) and response curve r (clamped) through. */
    const SynthCurveTableSlot* getLfoTableSlot (int lfo) const noexcept;
    const SynthCurveTableSlot* getResponseTableSlot (int index) const noexcept;

    /** Audio thread, at the start of a block (also safe before the audio starts): installs the newest tables. */
    void takePendingTables() noexcept;

    /** Message thread: frees the curve tables no voice can read any more. */
    void releaseRetiredCurveTables();

private:
    template <typename Change>
    void changeLfo (int index, Change&& change) noexcept;

    BuiltInSynthEngine& engine;
    std::array<CurvePointList, numLfos> lfoPoints;
    std::array<CurvePointList, numResponseTables> expressionPoints;
    std::array<SynthCurveTableHandover, numLfos> lfoTables;
    std::array<SynthCurveTableHandover, numResponseTables> responseTables;
};

} // namespace velmora::engine
