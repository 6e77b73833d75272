/*
 * Turns clicks on the panel's controls into edits of the layout. handleHotSpot applies simple
 * edits directly and opens a menu for the rest; the pick arrives later in a matching apply method.
 * Menus remember region and route by index, never by reference, because the vectors can change
 * while a menu is open, and the apply methods check those indices again. Item ids start at 1,
 * since a dismissed menu returns 0. Successful edits end in commitLayout.
 */
#include "model/tuning/ScaleType.h"
#include "ui/UiNamespace.h"
#include "ui/media/trackpad/TrackpadPanel.h"
#include "ui/media/trackpad/TrackpadPanelParts.h"

namespace velmora::ui
{

using namespace trackpadpanel;

namespace trackpadpanel
{
/** What a route menu's result handler keeps: the panel and the indices taken when the menu opened. */
struct RouteRef
{
    juce::Component::SafePointer<TrackpadPanel> panel;
    // With the default of -1, edit does nothing until real indices are set.
    int region = -1;
    int route = -1;

    // Looks the route up afresh on each call and applies the change only if panel, region and
    // route all still exist. The commit follows the change, and is skipped when a check fails.
    void edit (const std::function<void (TpRoute&)>& change) const
    {
        if (panel == nullptr || region < 0 || region >= (int) panel->layout.regions.size())
            return;
        auto& routes = panel->layout.regions[(size_t) region].routes;
        if (route < 0 || route >= (int) routes.size())
            return;
        change (routes[(size_t) route]);
        panel->commitLayout();
    }
};

// Menu id is table position plus one. buildRouteMenu and applyRouteChoice both read this table and
// both have its length of 9 written in, so a new entry means changing them too.
const float kRouteDepthChoices[] = { 0.25f, 0.5f, 1.0f, -1.0f, 2.0f, 7.0f, 12.0f, 24.0f, 48.0f };

static TpRoute tpMakeRoute (int source, int target, float depth)
{
    // Casting through decltype turns the plain ints of the menus into whatever types the route's
    // fields have.
    TpRoute r;
    r.source = static_cast<decltype (r.source)> (source);
    r.target = static_cast<decltype (r.target)> (target);
    r.depth = depth;
    return r;
}

static void tpAddDefaultGestureRoutes (TpRegion& region)
{
    // Targets below 128 are CC numbers, so these two routes drive CC 1 and CC 74 at full depth.
    // The function appends without looking at what is there, so a caller with an existing region
    // must check for routes first.
    region.routes.push_back (tpMakeRoute (0, 1, 1.0f));
    region.routes.push_back (tpMakeRoute (1, 74, 1.0f));
}

static juce::PopupMenu::Options tpMenuOptions() { return juce::PopupMenu::Options().withMousePosition(); }

/** A region's menu of choices with the ids 1, 2, ... in the order given, the one at current ticked. */
static juce::PopupMenu tpChoiceMenu (std::initializer_list<const char*> labels, int current)
{
    juce::PopupMenu menu;
    int id = 1;

    for (const auto* label : labels)
    {
        // Current counts from 0 and ids from 1, so a current of 2 ticks id 3. A value outside the
        // list ticks nothing.
        menu.addItem (id, label, true, current == id - 1);
        ++id;
    }

    return menu;
}

/** Shows a menu of a region at the mouse; the pick goes to apply with the region the menu was opened for. */
static void tpShowRegionMenu (TrackpadPanel& panel, juce::PopupMenu menu, int region,
                              void (TrackpadPanel::*apply) (int, int))
{
    juce::Component::SafePointer<TrackpadPanel> safe (&panel);
    menu.showMenuAsync (tpMenuOptions(),
                        [safe, region, apply] (int id)
                        {
                            // A dismissed menu still calls apply with id 0; the apply methods
                            // reject it themselves.
                            if (auto* shown = safe.getComponent())
                                (shown->*apply) (region, id);
                        });
}
} // namespace trackpadpanel

//==============================================================================
void TrackpadPanel::handleHotSpot (int kind, int value)
{
    // Kinds 1 to 3 concern the panel as a whole and are dealt with before the check for a selected
    // region, so they work on an empty layout as well.
    if (kind == 1)
    {
        showLayoutMenu();
        return;
    }
    if (kind == 2)
    {
        // Passes on the state that is wanted, the opposite of the current one. The playing flag is
        // not changed here.
        if (onPlayToggled)
            onPlayToggled (! playing);
        return;
    }
    if (kind == 3)
    {
        if (onClose)
            onClose();
        return;
    }

    // From here on a valid selection is guaranteed, which stepField and toggleField rely on: they
    // index the region without checking.
    if (kind < 4 || kind > 13 || selectedRegion < 0 || selectedRegion >= (int) layout.regions.size())
        return;

    auto& region = layout.regions[(size_t) selectedRegion];
    // Only for kinds 7 to 10 is the value a route index. It must be checked before the erase
    // below, where a bad index would be undefined behaviour. For kinds 5 and 6 the value names a
    // field instead.
    if (kind >= 7 && kind <= 10 && (value < 0 || value >= (int) region.routes.size()))
        return;

    switch (kind)
    {
        case 4:
            showRegionKindMenu();
            break;
        case 5:
            stepField (value);
            break;
        case 6:
            toggleField (value);
            break;
        case 7:
        case 8:
        case 9:
            showRouteMenu (kind, value);
            break;
        case 10:
            region.routes.erase (region.routes.begin() + value);
            commitLayout();
            break;
        case 11:
            // A region holds at most 16 routes when they are added here; at the limit the click
            // adds nothing.
            if ((int) region.routes.size() < 16)
                region.routes.push_back (tpMakeRoute (5, 130, 2.0f));
            commitLayout();
            break;
        case 12:
            showKeyMenu();
            break;
        case 13:
            showSlideMenu();
            break;
        default:
            break;
    }
}

void TrackpadPanel::stepField (int value)
{
    auto& r = layout.regions[(size_t) selectedRegion];
    // Undoes the row * 2 numbering of drawStepperRow: 15 gives row 7 and a step of +1, 14 the same
    // row and -1.
    const int row = value / 2;
    const int step = (value % 2) != 0 ? 1 : -1;

    switch (row)
    {
        case 0:
            // Columns and rows stop at 8 each, so a grid has at most 64 cells.
            // applyRegionMenuChoice relies on the same size when it accepts cells 0 to 63.
            r.cols = juce::jlimit (1, 8, r.cols + step);
            break;
        case 1:
            r.rows = juce::jlimit (1, 8, r.rows + step);
            break;
        case 2:
            r.baseNote = juce::jlimit (0, 127, r.baseNote + step);
            break;
        case 3:
            r.root = juce::jlimit (0, 127, r.root + step);
            break;
        case 4:
            r.semis = juce::jlimit (1, 96, r.semis + step);
            break;
        case 5:
            r.stripRows = juce::jlimit (1, 6, r.stripRows + step);
            break;
        case 6:
            r.rowInterval = juce::jlimit (0, 24, r.rowInterval + step);
            break;
        case 7:
            // The root wraps around the octave instead of stopping. Adding 11 stands for one step
            // down, because % keeps the sign in C++ and -1 % 12 would be -1: 0 goes down to 11,
            // and 11 goes up to 24 % 12 = 0.
            r.keyRoot = (r.keyRoot + (step > 0 ? 13 : 11)) % 12;
            break;
        case 8:
        {
            // Rounds to whole tenths on each step so that float errors do not pile up over many
            // clicks. From 0.3 a step up gives 0.4 * 10 = 4, then 4 / 10 = 0.4.
            const float next = (float) (tpRoundAway ((double) ((r.snapZone + (float) step * 0.1f) * 10.0f)) / 10.0);
            r.snapZone = juce::jlimit (0.0f, 1.0f, next);
            break;
        }
        default:
            break;
    }
    commitLayout();
}

void TrackpadPanel::toggleField (int value)
{
    auto& r = layout.regions[(size_t) selectedRegion];
    switch (value)
    {
        case 0:
            r.fromKit = ! r.fromKit;
            break;
        case 1:
            // Any mode other than 0 goes back to 0, in line with the inspector, which shows the
            // toggle as on only for 0.
            r.velMode = r.velMode == 0 ? 1 : 0;
            break;
        case 2:
            r.padBends = ! r.padBends;
            break;
        case 3:
            r.sizeToPressure = ! r.sizeToPressure;
            break;
        default:
            break;
    }
    commitLayout();
}

//==============================================================================
void TrackpadPanel::applyKindChoice (int regionIndex, int id)
{
    if (id <= 0 || id > 3 || regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return;
    auto& r = layout.regions[(size_t) regionIndex];
    // Ids run one ahead of the kinds, so id 3 sets kind 2, the gestures.
    tpSetKind (r, id - 1);
    // Defaults are added only to a region without routes, so routes the user has set up survive a
    // change of kind and switching back and forth adds no duplicates.
    if (id == 3 && r.routes.empty())
        tpAddDefaultGestureRoutes (r);
    commitLayout();
}

void TrackpadPanel::applySlideChoice (int regionIndex, int id)
{
    if (id <= 0 || id > 3 || regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return;
    // Id 1 stores 0, the free slide, which is also the value that makes the inspector show the
    // snap zone.
    layout.regions[(size_t) regionIndex].slide = id - 1;
    commitLayout();
}

void TrackpadPanel::applyKeyChoice (int regionIndex, int id)
{
    if (id <= 0 || regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return;
    auto& r = layout.regions[(size_t) regionIndex];
    // Ids 3 to 9 are not used by the key menu and change no field. Scales start at 10, so id 12 is
    // scale 2.
    if (id == 1)
        r.keyMode = 0;
    else if (id == 2)
        r.keyMode = 1;
    else if (id >= 10)
    {
        r.keyMode = 2;
        // Only the mask is kept, which is why keyLabel and buildKeyMenu compare masks to find the
        // scale. The jmin turns an id past the table into the last scale. The root is left alone
        // and has its own stepper.
        r.keyMask = (int) ScaleType::get (juce::jmin (id - 10, ScaleType::numScales - 1)).getPitchClassMask();
    }
    commitLayout();
}

void TrackpadPanel::applyRouteChoice (int kind, int regionIndex, int routeIndex, int id)
{
    if (id <= 0)
        return;
    // Going through RouteRef gives all three kinds of edit the same index checks and the commit.
    const RouteRef ref { this, regionIndex, routeIndex };

    if (kind == 7)
    {
        if (id <= 10)
            ref.edit ([id] (TpRoute& route) { route.source = static_cast<decltype (route.source)> (id - 1); });
    }
    else if (kind == 8)
    {
        ref.edit (
            [id] (TpRoute& route)
            {
                route.target = static_cast<decltype (route.target)> (id - 1);
                // The depth changes unit with the target, so a value from the wrong range is
                // replaced. A depth of 1.0 (100%) becomes 2 semitones on a bend target, and 12
                // semitones become 1.0 on a CC. Comparing absolute values lets an inverted depth
                // of -1 pass unchanged between targets that are not bends.
                if (tpIsBendTarget (id - 1) && std::abs (route.depth) <= 1.0f)
                    route.depth = 2.0f;
                else if (! tpIsBendTarget (id - 1) && std::abs (route.depth) > 1.0f)
                    route.depth = 1.0f;
            });
    }
    else if (kind == 9 && id <= 9)
    {
        ref.edit ([id] (TpRoute& route) { route.depth = kRouteDepthChoices[id - 1]; });
    }
}

juce::PopupMenu TrackpadPanel::buildRegionKindMenu (int regionIndex) const
{
    if (regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return {};

    // The order of the labels must follow the kind numbers 0 to 2, because applyKindChoice stores
    // id - 1.
    return tpChoiceMenu ({ "Pads - a grid of notes", "Strip - an MPE keyboard", "Gestures - XY, pinch, rotate, drag" },
                         tpKindOf (layout.regions[(size_t) regionIndex]));
}

void TrackpadPanel::showRegionKindMenu()
{
    tpShowRegionMenu (*this, buildRegionKindMenu (selectedRegion), selectedRegion, &TrackpadPanel::applyKindChoice);
}

juce::PopupMenu TrackpadPanel::buildSlideMenu (int regionIndex) const
{
    if (regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return {};

    // The order has to match the slide values 0 to 2, which index slideTexts in the inspector as
    // well.
    return tpChoiceMenu ({ "Free - bends smoothly between notes (snap zone keeps them in tune)",
                           "Snap to notes - steps from note to note", "Off - a finger holds the note it landed on" },
                         layout.regions[(size_t) regionIndex].slide);
}

void TrackpadPanel::showSlideMenu()
{
    tpShowRegionMenu (*this, buildSlideMenu (selectedRegion), selectedRegion, &TrackpadPanel::applySlideChoice);
}

juce::PopupMenu TrackpadPanel::buildKeyMenu (int regionIndex) const
{
    juce::PopupMenu menu;

    if (regionIndex < 0 || regionIndex >= (int) layout.regions.size())
        return menu;

    const auto& r = layout.regions[(size_t) regionIndex];
    menu.addItem (1, "Every semitone", true, r.keyMode == 0);
    juce::String rollText ("The roll's key");
    // The callback is optional; without it the item simply lacks the key's name in brackets.
    if (getRollKeyName)
        rollText << "  (" << getRollKeyName() << ")";
    menu.addItem (2, rollText, true, r.keyMode == 1);

    juce::PopupMenu scales;
    for (int i = 0; i < ScaleType::numScales; ++i)
    {
        const auto& scale = ScaleType::get (i);
        // Ticked by mask, so scales with the same pitch classes are ticked together.
        scales.addItem (10 + i, scale.name, true, r.keyMode == 2 && r.keyMask == (int) scale.getPitchClassMask());
    }
    // The last argument ticks the parent item too, so the mode can be seen without opening the
    // submenu.
    menu.addSubMenu ("A key set here", scales, true, nullptr, r.keyMode == 2);
    return menu;
}

void TrackpadPanel::showKeyMenu()
{
    tpShowRegionMenu (*this, buildKeyMenu (selectedRegion), selectedRegion, &TrackpadPanel::applyKeyChoice);
}

juce::PopupMenu TrackpadPanel::buildRouteMenu (int kind, int regionIndex, int routeIndex) const
{
    juce::PopupMenu menu;

    // Both indices are checked before the reference below is taken; a bad one gives an empty menu.
    if (regionIndex < 0 || regionIndex >= (int) layout.regions.size() || routeIndex < 0
        || routeIndex >= (int) layout.regions[(size_t) regionIndex].routes.size())
        return menu;

    const auto& route = layout.regions[(size_t) regionIndex].routes[(size_t) routeIndex];

    if (kind == 7)
    {
        for (int i = 0; i < 10; ++i)
            menu.addItem (i + 1, model::trackpad::kGestureSourceNames[i], true, (int) route.source == i);
    }
    else if (kind == 8)
    {
        // The id is target + 1 because target 0 is a real choice, CC 0, and id 0 would read as a
        // dismissed menu. A CC in the short list has the same id as under "Any CC", so either
        // entry does the same: CC 74 is id 75 in both.
        const auto addTarget = [&menu, &route] (int target)
        { menu.addItem (target + 1, model::trackpad::gestureTargetName (target), true, (int) route.target == target); };
        for (int t : { 130, 131, 132 })
            addTarget (t);
        menu.addSeparator();
        for (int t : { 128, 129, 1, 74, 11, 71, 2, 64 })
            addTarget (t);
        juce::PopupMenu anyCc;
        for (int cc = 0; cc < 128; ++cc)
            anyCc.addItem (cc + 1, "CC " + juce::String (cc), true, (int) route.target == cc);
        menu.addSubMenu ("Any CC", anyCc);
    }
    else
    {
        // The target decides which depths are offered. Skipped entries leave gaps in the ids
        // instead of renumbering, so an id still points at its place in kRouteDepthChoices.
        const bool bend = tpIsBendTarget (route.target);
        for (int i = 0; i < 9; ++i)
        {
            const float choice = kRouteDepthChoices[i];
            juce::String text;
            if (bend)
            {
                // Leaves 0.5, 1, 2, 7, 12, 24 and 48 semitones; the quarter and the inversion are
                // not offered for bends.
                if (! (choice >= 1.0f || choice == 0.5f))
                    continue;
                text = (choice < 1.0f ? juce::String (choice, 1) : juce::String ((int) choice)) + " st";
            }
            else
            {
                // Leaves 25%, 50%, 100% and the inversion, as depths above 1 are meant for
                // semitones.
                if (choice > 1.0f)
                    continue;
                text =
                    choice < 0.0f ? juce::String ("Invert") : juce::String ((int) std::round (choice * 100.0f)) + "%";
            }
            // Compares with a small tolerance instead of exact float equality. A depth that is not
            // in the table leaves every item unticked.
            menu.addItem (i + 1, text, true, std::abs (route.depth - choice) < 0.001f);
        }
    }

    return menu;
}

void TrackpadPanel::showRouteMenu (int kind, int routeIndex)
{
    // The index is taken now, so a selection changed while the menu is open does not redirect the
    // pick to another region.
    const int index = selectedRegion;
    juce::Component::SafePointer<TrackpadPanel> safe (this);
    buildRouteMenu (kind, index, routeIndex)
        .showMenuAsync (tpMenuOptions(),
                        [safe, kind, index, routeIndex] (int id)
                        {
                            if (safe != nullptr)
                                safe->applyRouteChoice (kind, index, routeIndex, id);
                        });
}

//==============================================================================
void TrackpadPanel::applyRegionMenuChoice (int id, int region, float x, float y, int cell)
{
    auto& regions = layout.regions;
    const bool validRegion = region >= 0 && region < (int) regions.size();

    // Ids 1 to 3 add a region of kind id - 1 and id 6 adds a single note, as long as there are
    // fewer than 16 regions.
    if (id == 1 || id == 2 || id == 3 || id == 6)
    {
        if ((int) regions.size() < 16)
        {
            TpRegion r;
            if (id == 6)
            {
                r.name = "Note";
                // Centres a quarter-size square on the given point and pushes it back inside the 0
                // to 1 area. An x of 0.5 gives a left edge of 0.375; an x of 0.95 would give 0.825
                // and is held at 0.75, so the right edge lands on 1.
                tpSetRect (r, { juce::jlimit (0.0f, 0.75f, x - 0.125f), juce::jlimit (0.0f, 0.75f, y - 0.125f), 0.25f,
                                0.25f });
                r.cols = 1;
                r.rows = 1;
                r.fromKit = false;
                r.baseNote = 60;
            }
            else
            {
                tpSetKind (r, id - 1);
                // Same centring with a side of 0.5, hence the limit of 0.5 for the left and top
                // edges.
                tpSetRect (r,
                           { juce::jlimit (0.0f, 0.5f, x - 0.25f), juce::jlimit (0.0f, 0.5f, y - 0.25f), 0.5f, 0.5f });
                // Starting values by kind: a grid of two by two, a strip of one octave (12
                // semitones), or the two default gesture routes.
                if (id == 1)
                    r.cols = r.rows = 2;
                else if (id == 2)
                    r.semis = 12;
                else
                    tpAddDefaultGestureRoutes (r);
            }
            regions.push_back (r);
            selectedRegion = (int) regions.size() - 1;
        }
    }
    else if (id == 7 || (id >= 1000 && id <= 1127))
    {
        if (validRegion && cell >= 0 && cell <= 63)
        {
            auto& notes = regions[(size_t) region].cellNotes;
            // The list of notes grows only when needed, with -1 marking cells that have no note of
            // their own. Setting cell 5 in a list of two resizes it to six and leaves cells 2 to 4
            // at -1. Id 1060 stores note 60, and id 7 puts -1 back.
            if ((int) notes.size() <= cell)
                notes.resize ((size_t) cell + 1, -1);
            notes[(size_t) cell] = id == 7 ? -1 : id - 1000;
            selectedRegion = region;
        }
    }
    else if (id == 4)
    {
        if (validRegion)
        {
            // Moves the region to the end of the list while the others keep their order: A, B, C
            // with region 0 becomes B, C, A. It must be a copy and not a reference, since the
            // erase shifts the elements. The selection follows the region to its new index.
            const auto copy = regions[(size_t) region];
            regions.erase (regions.begin() + region);
            regions.push_back (copy);
            selectedRegion = (int) regions.size() - 1;
        }
    }
    else if (id == 5)
    {
        if (validRegion)
        {
            regions.erase (regions.begin() + region);
            // Later regions have moved down by one, so the old index could now mean another region
            // or none at all.
            selectedRegion = 0;
        }
    }
    commitLayout();
}

} // namespace velmora::ui
