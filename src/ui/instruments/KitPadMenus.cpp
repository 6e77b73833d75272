/*
 * Pairs a menu builder with an apply function for each of a pad's non-knob choices, linked by
 * nothing but the integer item ids. A builder reads the pad and ticks its present value; the
 * matching apply function decodes the id, writes the pad's fields and calls commitKitPadEdit last,
 * so the commit sees the finished edit. Ids that match no item return before the commit. Learning
 * a key and detecting the pitch are the exceptions: the first is reported back to the caller
 * without touching the pad, the second can fail and then leaves the pad as it was.
 */
#include "ui/instruments/KitPadMenus.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/KitPadCommit.h"

#include <array>

namespace velmora::ui::KitPadMenus
{
namespace
{
// Guards the apply functions and detectPadRoot. The build functions call getPad without it, so
// their callers must pass an index that is already in range.
bool isKitMenuPadIndex (int pad) noexcept { return pad >= 0 && pad < KitPlayer::numPads; }

struct KitMenuPadColour
{
    const char* name;
    // Stored in the pad as it is and compared exactly for the tick: a pad whose colour differs
    // from every entry here shows no ticked item.
    juce::uint32 argb;
};

// Ids are the position plus one, but a pad keeps the colour value and not the position. Reordering
// the entries therefore changes the menu and leaves the pads' colours alone.
constexpr std::array<KitMenuPadColour, 12> kitMenuPadColours { {
    { "Orange", 0xffe8774a },
    { "Yellow", 0xffe0c050 },
    { "Gold", 0xffc9a94a },
    { "Pink", 0xffd86fa6 },
    { "Red", 0xffe85a5a },
    { "Cyan", 0xff4fc1d9 },
    { "Blue", 0xff3f9fd8 },
    { "Violet", 0xff9a7be0 },
    { "Green", 0xff5fd38a },
    { "Teal", 0xff3faf8a },
    { "Lime", 0xffd0d870 },
    { "Silver", 0xffc9ced8 },
} };

// The position is the pad's filterType value, so inserting or reordering names would give existing
// type numbers another name.
constexpr std::array<const char*, 10> kitMenuFilterTypeNames { "LP 12", "LP 24", "HP 12", "BP 12",  "Notch",
                                                               "HP 24", "BP 24", "Peak",  "Comb +", "Comb -" };
} // namespace

juce::String filterTypeName (int type)
{
    return type >= 0 && type < (int) kitMenuFilterTypeNames.size()
               ? juce::String (kitMenuFilterTypeNames[(size_t) type])
               : juce::String ("?");
}

juce::PopupMenu buildNoteMenu (const KitPlayer& kit, int pad)
{
    const auto& p = kit.getPad (pad);
    juce::PopupMenu menu;
    menu.addItem (learnItemId, "Learn: play a key");
    menu.addSeparator();

    for (int octave = 0; octave < 8; ++octave)
    {
        juce::PopupMenu sub;

        // Octave 0 starts at note 12, and ids are the note plus 100, which keeps them clear of
        // learnItemId. Note 60 is the first item of octave 4 and has id 160.
        for (int note = 12 + 12 * octave; note <= 23 + 12 * octave; ++note)
            sub.addItem (100 + note, engine::midiNoteName (note, true), true, p.note == note);

        menu.addSubMenu ("Octave " + juce::String (octave), sub);
    }

    return menu;
}

bool applyNoteChoice (KitPlayer& kit, int pad, int result)
{
    if (! isKitMenuPadIndex (pad))
        return false;

    if (result == learnItemId)
        return true;

    // Accepts all MIDI notes 0 to 127, wider than the 12 to 107 the menu offers. False is returned
    // after a note was set too, since true is kept for starting the learn.
    if (result >= 100 && result <= 227)
    {
        kit.getPad (pad).note = result - 100;
        commitKitPadEdit (kit, pad);
    }

    return false;
}

juce::PopupMenu buildBendMenu (const KitPlayer& kit, int pad)
{
    const auto& p = kit.getPad (pad);
    juce::PopupMenu menu;
    menu.addSectionHeader ("Bends");
    menu.addItem (1, "Smooth - the sound follows the bend", true, p.followBend && p.bendStyle == 0);
    menu.addItem (2, "Fretted - steps, one attack", true, p.followBend && p.bendStyle == 1);
    menu.addItem (3, "Glissando - each step re-hits", true, p.followBend && p.bendStyle == 2);
    menu.addSeparator();
    menu.addItem (4, "Fixed pitch - ignore bends", true, ! p.followBend);
    return menu;
}

void applyBendChoice (KitPlayer& kit, int pad, int result)
{
    if (! isKitMenuPadIndex (pad) || result < 1 || result > 4)
        return;

    auto& p = kit.getPad (pad);

    if (result == 4)
    {
        p.followBend = false; // the style stays for the next time bends are followed
    }
    else
    {
        // Items 1 to 3 map to styles 0 to 2, so "Fretted" (2) stores 1. Following has to be
        // switched on as well, or a pad with fixed pitch would keep ignoring bends.
        p.bendStyle = result - 1;
        p.followBend = true;
    }

    commitKitPadEdit (kit, pad);
}

juce::PopupMenu buildRootMenu (const KitPlayer& kit, int pad)
{
    const auto& p = kit.getPad (pad);
    juce::PopupMenu menu;
    menu.addItem (1, "Detect the pitch", p.hasSample());
    menu.addItem (2, "As recorded on its note (" + engine::midiNoteName (p.note, true) + ")", true, p.rootNote == -1);

    juce::PopupMenu roots;

    // Starts one octave lower than the note menu: octave -1 covers notes 0 to 11 and octave 7 ends
    // at 107. Ids are the note plus 1000.
    for (int octave = -1; octave <= 7; ++octave)
    {
        juce::PopupMenu sub;

        for (int note = 12 * (octave + 1); note <= 12 * (octave + 1) + 11; ++note)
            sub.addItem (1000 + note, engine::midiNoteName (note, true), true, p.rootNote == note);

        roots.addSubMenu ("Octave " + juce::String (octave), sub);
    }

    menu.addSubMenu ("Root note", roots);

    // Ids from 3000 carry the distance above the pad's own note in semitones, so the ticks depend
    // on that note as well as on the highest key.
    juce::PopupMenu highest;
    highest.addItem (2127, "Every key above", true, p.highestKey > 126);
    highest.addItem (3012, "1 octave up", true, p.note + 12 == p.highestKey);
    highest.addItem (3024, "2 octaves up", true, p.note + 24 == p.highestKey);
    highest.addItem (3036, "3 octaves up", true, p.note + 36 == p.highestKey);
    menu.addSubMenu ("Highest key", highest);

    if (p.keyMode != 1)
    {
        menu.addSeparator();
        menu.addItem (4, "Play across keys");
    }

    return menu;
}

juce::String detectPadRoot (KitPlayer& kit, int pad)
{
    if (! isKitMenuPadIndex (pad))
        return {};

    auto& p = kit.getPad (pad);
    // Pitch detection reads the first channel alone. A pad without a sample takes the same -1 path
    // as a sound without a clear pitch, and neither changes the pad.
    const int note =
        p.hasSample() ? engine::detectRootNote (p.sample->channel0, p.sample->length, p.sample->sourceRate) : -1;

    if (note < 0)
        return "No clear pitch in that sound - set the root by hand";

    p.rootNote = note;
    p.keyMode = 1;
    commitKitPadEdit (kit, pad);
    return "Root: " + engine::midiNoteName (note, true);
}

juce::String applyRootChoice (KitPlayer& kit, int pad, int result)
{
    if (! isKitMenuPadIndex (pad) || result <= 0)
        return {};

    if (result == 1)
        return detectPadRoot (kit, pad);

    auto& p = kit.getPad (pad);

    // The id bands are decoded here: 1060 sets root 60 and turns on playing across keys, while
    // 3024 on a pad at note 48 sets the highest key to 72. At note 120, 3012 would give 132 and is
    // held at 127. An id outside the bands, such as 3, returns before the commit.
    if (result == 2)
        p.rootNote = -1;
    else if (result == 4)
        p.keyMode = 1;
    else if (result >= 1000 && result < 2000)
    {
        p.rootNote = juce::jlimit (0, 127, result - 1000);
        p.keyMode = 1;
    }
    else if (result >= 2000 && result < 3000)
        p.highestKey = 127;
    else if (result >= 3000)
        p.highestKey = std::min (127, p.note + result - 3000);
    else
        return {};

    commitKitPadEdit (kit, pad);
    return {};
}

juce::PopupMenu buildColourMenu (const KitPlayer& kit, int pad)
{
    const auto& p = kit.getPad (pad);
    juce::PopupMenu menu;

    for (size_t i = 0; i < kitMenuPadColours.size(); ++i)
        menu.addColouredItem ((int) i + 1, kitMenuPadColours[i].name, juce::Colour (kitMenuPadColours[i].argb), true,
                              p.colour == kitMenuPadColours[i].argb);

    return menu;
}

void applyColourChoice (KitPlayer& kit, int pad, int result)
{
    if (! isKitMenuPadIndex (pad) || result < 1 || result > (int) kitMenuPadColours.size())
        return;

    kit.getPad (pad).colour = kitMenuPadColours[(size_t) result - 1].argb;
    commitKitPadEdit (kit, pad);
}

juce::PopupMenu buildFilterTypeMenu (const KitPlayer& kit, int pad)
{
    const auto& p = kit.getPad (pad);
    juce::PopupMenu menu;

    for (int type = 0; type < (int) kitMenuFilterTypeNames.size(); ++type)
        menu.addItem (type + 1, filterTypeName (type), true, p.filterType == type);

    return menu;
}

void applyFilterTypeChoice (KitPlayer& kit, int pad, int result)
{
    if (! isKitMenuPadIndex (pad) || result < 1 || result > (int) kitMenuFilterTypeNames.size())
        return;

    auto& p = kit.getPad (pad);
    p.filterType = result - 1;
    // Choosing a type also switches the filter on, even when the type itself stays the same.
    p.filterOn = true;
    commitKitPadEdit (kit, pad);
}

} // namespace velmora::ui::KitPadMenus
