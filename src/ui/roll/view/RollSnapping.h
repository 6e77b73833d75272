#pragma once

#include "model/notes/sequence/NoteSequenceTypes.h"
#include "model/notes/types/GrooveSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    How the roll snaps: the metre, the time grid (division choice, triplets, dots, groove), the time and pitch
    snapping switches and the chord tool's bass options.

    The grid's division choice runs -1..5: -1 automatic (finer divisions appear as a beat gets wider on
    screen, from the grid settings), 0 bars, 1 beats, 2.. halves of the one before (thirds with triplets).
    A dotted grid restarts at every bar line.
*/
class RollSnapping
{
public:
    //==============================================================================
    // Metre
    /** Takes the time signature; a numerator or denominator below 1 is ignored (a bar of no length would stall
        every bar-based loop).
    */
    void setTimeSignature (int numerator, int denominator) noexcept
    {
        if (numerator < 1 || denominator < 1)
            return;

        timeSigNumerator = numerator;
        timeSigDenominator = denominator;
    }

    int getTimeSigNumerator() const noexcept { return timeSigNumerator; }
    int getTimeSigDenominator() const noexcept { return timeSigDenominator; }
    double getBeatsPerBar() const noexcept { return (double) timeSigNumerator * 4.0 / (double) timeSigDenominator; }
    double getBeatUnitLength() const noexcept { return 4.0 / (double) timeSigDenominator; }

    //==============================================================================
    // Grid and groove
    void setGridDivision (int choice, bool triplet, bool dotted) noexcept;
    int getGridDivisionChoice() const noexcept { return divisionChoice; }
    bool isTripletGrid() const noexcept { return tripletGrid; }
    bool isDottedGrid() const noexcept { return dottedGrid; }

    void setGroove (const GrooveSettings& settings) { groove = settings; }
    /** The groove values a pattern's store keeps with each state (and gives back with an undo) become the groove's;
        its other fields stay.
    */
    void takeStoredGroove (const notestore::GrooveValues& values) noexcept
    {
        groove.enabled = values.active;
        groove.divisionsPerBeat = values.divisions;
        groove.swing = values.swing;
        groove.tighten = values.tighten;
    }
    const GrooveSettings& getGroove() const noexcept { return groove; }

    /** Grid lines per beat at a zoom of pixelsPerBeat; 0 when the grid is coarser than a beat. */
    int getDivisionsPerBeat (float pixelsPerBeat) const;

    /** Beats between grid lines (a bar when the grid is coarser than a beat). */
    double getStepBeats (float pixelsPerBeat, double beatsPerBar) const;

    /** The nearest grid line (a beat that is not a number stays as it is). */
    double snapToGrid (double beat, float pixelsPerBeat, double beatsPerBar) const;

    /** The beat snapped to the grooved grid while time snapping is on and bypass is not set. */
    double snap (double beat, bool bypass, float pixelsPerBeat, double beatsPerBar) const;

    //==============================================================================
    // Switches
    void setTimeSnapEnabled (bool on) noexcept { timeSnapEnabled = on; }
    bool isTimeSnapEnabled() const noexcept { return timeSnapEnabled; }
    void setPitchSnapEnabled (bool on) noexcept { pitchSnapEnabled = on; }
    bool isPitchSnapEnabled() const noexcept { return pitchSnapEnabled; }

    /** The chord tool: whether it adds a bass note, and whether the bass goes an octave below the root. */
    void setChordBassOptions (bool addBass, bool bassBelow) noexcept;
    bool addsChordBass() const noexcept { return chordAddBass; }
    bool putsChordBassBelow() const noexcept { return chordBassBelow; }

private:
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    int divisionChoice = -1;
    bool tripletGrid = false;
    bool dottedGrid = false;
    GrooveSettings groove;

    bool timeSnapEnabled = true;
    bool pitchSnapEnabled = true;
    bool chordAddBass = false;
    bool chordBassBelow = true;
};

} // namespace velmora::ui
