/*
 * Numbers the choices of the one-note menu and of the selection menu, with one enum for each. The
 * two sets reuse values for different actions, for example 4 is ghost in the first and tune in the
 * second, so a result must go to the handler of the menu it came from. No id is 0, because a JUCE
 * popup menu returns 0 when it is dismissed without a choice.
 */
#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Result ids of the one-note menu (handled by RollNoteMenu::handleNoteMenuResult). */
namespace notemenu
{
enum : int
{
    deleteNotes = 1,
    arpeggiate = 2,
    tuneJust = 3,
    ghost = 4,
    follow = 5,
    changeDesign = 6,
    defaultDesign = 7,
    newLfo = 8,
    simplify = 9,
    setPitch = 10,
    editLfo = 11,
    bakeLfo = 12,
    unison = 13,
    deleteLfo = 14,
    pastePitch = 15,
    copy = 16,
    cut = 17,
    paste = 18,
    editChop = 20,
    bakeChop = 21,
    deleteChop = 22,
    chop = 23,
    saveChopRhythm = 24,
    alignNoteOn = 25,
    convertToMidi = 26,
    saveStamp = 27,
    // Keep these six consecutive: the handler uses the distance from the first one as an index
    // into its table of levels.
    opacity100 = 30,
    opacity75 = 31,
    opacity50 = 32,
    opacity25 = 33,
    opacity10 = 34,
    opacityReset = 35,
    copyPitch = 40,
    captureVibrato = 48,
    polishTake = 49,
    transform = 50,
    duplicate = 51,
    duplicateLinked = 52,
    quantize = 53,
    adjustTiming = 54,
    removePitchPoints = 55,
    ramp = 56,
    joinPoints = 60,
    selectUnderneath = 61,
    removeDuplicates = 62,
    solo = 70,
    tuneFrom = 80,
    removeRatioKeep = 81,
    removeRatioSnap = 82,
    channelAuto = 9100,
    channelLast = 9115,
    keyFromAny = 9701,
    keyFromOwn = 9702,
    keyAddToPlaying = 9703
};
} // namespace notemenu

/** Result ids of the selection menu (handled by RollNoteMenu::handleSelectionMenuResult). */
namespace selectionmenu
{
enum : int
{
    deleteNotes = 1,
    arpeggiate = 2,
    join = 3,
    tune = 4,
    ghost = 5,
    simplify = 6,
    changeDesign = 7,
    defaultDesign = 8,
    setPitch = 9,
    unison = 10,
    flipVertical = 11,
    flipHorizontal = 12,
    strum = 13,
    copy = 14,
    cut = 15,
    paste = 16,
    chop = 20,
    simplifyLane = 21,
    saveChopRhythm = 24,
    saveStamp = 25,
    timeStretch = 26,
    convertToMidi = 27,
    transform = 28,
    adjustTiming = 29,
    ramp = 30,
    polishTake = 40,
    removePitchPoints = 41,
    deleteLfos = 42,
    solo = 70,
    tuneFrom = 80,
    removeRatioKeep = 81,
    removeRatioSnap = 82,
    // The four values between these bounds have no names and are handled as linkFirst + 1 to
    // linkFirst + 4.
    linkFirst = 90,
    linkLast = 95,
    channelAuto = 9100,
    channelLast = 9115
};
} // namespace selectionmenu

} // namespace velmora::ui
