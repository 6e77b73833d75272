/*
 * Turns a panel description written by a script into plain data: a flat list of controls, a set of
 * starting values, and positions between 0 and 1. defaultToolValues goes through
 * buildToolControls, so it sees the same flattened and capped list as that function returns. The
 * two searches at the end walk the raw description recursively instead, so they also reach
 * controls that the flat list leaves out. No state is kept between calls. Reading a property of a
 * var that is not an object yields the given default, which is why malformed entries pass through
 * most of this code without a check.
 */
#include "engine/extensions/ScriptToolControls.h"
#include "model/notes/text/NumberText.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
constexpr int maxPanelControls = 200;
constexpr int maxRowLineControls = 8;
constexpr int maxRowLabelChars = 200;

juce::String typeOf (const juce::var& control) { return control.getProperty ("type", {}).toString(); }

/** A shallow copy of a control object, so that the row members added to it stay out of the description. */
juce::var copyOf (const juce::var& control)
{
    if (auto* object = control.getDynamicObject())
        return juce::var (object->clone().get());

    return control;
}

// Such a control is taken out of its row by buildToolControls. A label counts only with the style
// "heading"; other labels stay beside their neighbours.
bool needsFullWidth (const juce::var& control)
{
    const auto type = typeOf (control);
    return type == "slider" || type == "xy" || type == "curve" || type == "canvas"
           || (type == "label" && control.getProperty ("style", {}).toString() == "heading");
}

// The fallback covers two cases: the key is absent, or its value can't be read as a number.
double numberOr (const juce::var& control, const char* key, double fallback)
{
    if (! control.hasProperty (key))
        return fallback;

    return readVarNumber (control[key]).value_or (fallback);
}

// NaN and infinities become 0 before the clamp, so an infinite value gives 0 and not 1.
float unit (double value) { return (float) juce::jlimit (0.0, 1.0, std::isfinite (value) ? value : 0.0); }
} // namespace

juce::Array<juce::var> buildToolControls (const juce::var& controls, juce::StringArray* problems)
{
    juce::Array<juce::var> result;
    const auto* list = controls.getArray();

    if (list == nullptr)
        return result;

    // Counts drawn lines over the whole panel, not script rows: children with the same "_row"
    // share a line. It moves on when a line is full, when a wide control breaks a line, and after
    // each row, so numbers from different rows don't meet.
    int rowNumber = 0;

    for (const auto& element : *list)
    {
        if (result.size() >= maxPanelControls)
            break;

        // Whatever is not a row goes in as it is, even an entry that is no object;
        // defaultToolValues passes over such entries because they have no id.
        if (typeOf (element) != "row")
        {
            result.add (element);
            continue;
        }

        const auto* children = element.getProperty ("controls", {}).getArray();

        // A row without a list of controls adds nothing and uses up no row number.
        if (children == nullptr)
            continue;

        const auto rowShowIf = element.getProperty ("showIf", {});
        const auto rowLabel = element.getProperty ("label", {}).toString();
        int lineCount = 0;
        bool firstLine = true;

        for (const auto& child : *children)
        {
            // The limit is tested per child too, so a long row can end partway through.
            if (result.size() >= maxPanelControls)
                break;

            const auto type = typeOf (child);

            // Rows are dissolved one level deep: a row inside a row is dropped with all its
            // children, not flattened.
            if (! child.isObject() || type == "row" || type == "tab")
            {
                if (problems != nullptr)
                    problems->add ("a row can't hold a " + type + " - left out");

                continue;
            }

            auto copy = copyOf (child);
            auto* object = copy.getDynamicObject();

            if (needsFullWidth (child))
            {
                if (problems != nullptr)
                {
                    const auto name = child.hasProperty ("id") ? child["id"].toString() : type;
                    problems->add ("\"" + name + "\" (" + type + ") needs the width: put on its own line");
                }

                // Outside the row the control gets no "_rowShowIf", so the row's condition is
                // handed over as its own "showIf". A condition the control already has wins.
                if (rowShowIf.isObject() && ! object->hasProperty ("showIf"))
                    object->setProperty ("showIf", rowShowIf);

                result.add (copy);

                // Narrow controls after the wide one need a new line number, or they would join
                // those before it. For knob, slider, knob the knobs get "_row" 0 and 1 and the
                // slider none. With nothing on the line yet, no number is used and firstLine stays
                // true, so a row that starts with a slider still shows its label on the narrow
                // controls that follow.
                if (lineCount > 0)
                {
                    ++rowNumber;
                    lineCount = 0;
                    firstLine = false;
                }

                continue;
            }

            // Wraps before the control is added. With ten knobs in the first row, eight get "_row"
            // 0; the ninth finds lineCount at 8, moves rowNumber to 1 and starts again, so the
            // last two get 1.
            if (lineCount >= maxRowLineControls)
            {
                ++rowNumber;
                lineCount = 0;
                firstLine = false;
            }

            object->setProperty ("_row", rowNumber);
            object->setProperty ("_rowShowIf", rowShowIf);

            // Every narrow control of the first line carries the label, not just the leftmost;
            // wrapped lines go without.
            if (firstLine && rowLabel.isNotEmpty())
                object->setProperty ("_rowLabel", rowLabel.substring (0, maxRowLabelChars));

            ++lineCount;
            result.add (copy);
        }

        ++rowNumber;
    }

    return result;
}

juce::var defaultToolValues (const juce::var& controls)
{
    // The var takes a reference to the new object at once and keeps it alive; state is just a
    // handle for filling it. When two controls share an id, the later one overwrites the earlier.
    auto* state = new juce::DynamicObject();
    const juce::var result (state);

    for (const auto& entry : buildToolControls (controls, nullptr))
    {
        const auto type = typeOf (entry);
        const auto id = entry.getProperty ("id", {}).toString();

        if (id.isEmpty() || type == "label" || type == "tab" || ! entry.isObject())
            continue;

        // A given "value" is taken as it stands, with no check against the control's type or
        // range.
        if (entry.hasProperty ("value"))
        {
            state->setProperty (id, entry["value"]);
            continue;
        }

        // Types not named in this chain, such as a canvas, get no entry at all. A curve does get
        // one, holding a void value.
        if (type == "slider" || type == "knob")
            state->setProperty (id, entry.hasProperty ("min") ? entry["min"] : juce::var (0));
        else if (type == "toggle")
            state->setProperty (id, false);
        else if (type == "text")
            state->setProperty (id, juce::String());
        else if (type == "button" || type == "pills" || type == "choice")
            state->setProperty (id, 0);
        else if (type == "xy")
        {
            auto* point = new juce::DynamicObject();
            // The pad starts in the middle of its range: xMin 0 and xMax 10 give 5, and with
            // neither key the middle is 0.5.
            point->setProperty ("x", (numberOr (entry, "xMin", 0.0) + numberOr (entry, "xMax", 1.0)) / 2.0);
            point->setProperty ("y", (numberOr (entry, "yMin", 0.0) + numberOr (entry, "yMax", 1.0)) / 2.0);
            state->setProperty (id, juce::var (point));
        }
        else if (type == "curve")
            state->setProperty (id, {});
    }

    return result;
}

float controlUnitValue (const juce::var& control, const juce::var& value, const juce::String& axis)
{
    const auto type = typeOf (control);

    if (type == "toggle")
        return (bool) value ? 1.0f : 0.0f;

    // Any axis other than "y" is read as "x". The pad's value is clamped directly; xMin and the
    // other limits play no part here.
    if (type == "xy")
        return unit (readVarNumber (value.getProperty (axis == "y" ? "y" : "x", 0.0)).value_or (0.0));

    if (type == "pills" || type == "choice")
    {
        const auto* options = control.getProperty ("options", {}).getArray();
        const int n = options != nullptr ? options->size() : 0;
        // The index is spread over n - 1 steps, so the last option sits at 1: index 3 of 5 options
        // gives 0.75. Fewer than two options would mean dividing by zero or less, hence the fixed
        // 0.
        return n >= 2 ? unit (std::trunc ((double) value) / (double) (n - 1)) : 0.0f;
    }

    const auto low = numberOr (control, "min", 0.0);
    const auto high = numberOr (control, "max", 1.0);
    // With min -24 and max 24 a value of 12 gives 36 / 48 = 0.75. An empty or reversed range gives
    // 0 instead of a division by zero or a flipped scale.
    return high > low ? unit (((double) value - low) / (high - low)) : 0.0f;
}

namespace
{
/** Rows are searched this deep at most: a script's description is outside input. */
constexpr int maxControlDepth = 32;

// Appends in reading order, a parent before its children, and leaves what out already holds. Any
// element with a "controls" list is entered, not just rows, and the 200-entry limit of the flat
// list doesn't apply.
void collectBound (const juce::var& controls, juce::Array<juce::var>& out, int depth)
{
    const auto* list = controls.getArray();

    if (list == nullptr || depth > maxControlDepth)
        return;

    for (const auto& element : *list)
    {
        if (element.getProperty ("bind", {}).isArray() && element.getProperty ("id", {}).toString().isNotEmpty())
            out.add (element);

        const auto children = element.getProperty ("controls", {});

        if (children.isArray())
            collectBound (children, out, depth + 1);
    }
}

// Depth first, so a match nested in an early element comes before one in a later element. A miss
// comes back as void, which is what the isObject test on the recursive result tells apart.
juce::var findControl (const juce::var& controls, const juce::String& id, int depth)
{
    const auto* list = controls.getArray();

    if (list == nullptr || depth > maxControlDepth)
        return {};

    for (const auto& element : *list)
    {
        if (element.getProperty ("id", {}).toString() == id)
            return element;

        const auto children = element.getProperty ("controls", {});

        if (children.isArray())
            if (const auto found = findControl (children, id, depth + 1); found.isObject())
                return found;
    }

    return {};
}
} // namespace

void boundToolControls (const juce::var& controls, juce::Array<juce::var>& out) { collectBound (controls, out, 0); }

juce::var findToolControl (const juce::var& controls, const juce::String& id) { return findControl (controls, id, 0); }
} // namespace extensions

} // namespace velmora::engine
