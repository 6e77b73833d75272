/*
 * Builds an extension tool's panel from a list of control descriptions and keeps what the user
 * enters in one object, values, keyed by control id. The constructor turns descriptions into
 * items, and buildItem gives an item its widget, its starting value and a callback. A user's
 * change takes one path: the callback writes values, notifyChange records the event, and
 * notifyValues redoes the layout if there are conditions and then calls onValuesChanged; the
 * receiver can fetch the event with takeEvent. Scripts and presets write through setControlValue
 * with suppressEvents set, so values is updated without a report for each write. Visibility comes
 * from tabs, folded headings and showIf conditions together, and relayout must follow a change to
 * any of these.
 */
#include "ui/extensions/ExtensionPanel.h"

#include "engine/extensions/FieldFormat.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"
#include "ui/extensions/ExtButton.h"
#include "ui/extensions/panel/CanvasField.h"
#include "ui/extensions/panel/CurveField.h"
#include "ui/extensions/panel/KnobField.h"
#include "ui/extensions/panel/PillRow.h"
#include "ui/extensions/panel/XYPad.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The constructor reads no more than this many descriptions; ones it then drops, such as a control
// without an id, count towards the limit too.
constexpr int maxControls = 200;
// Height added below the content: 300 px of content makes a panel 436 px high.
constexpr int buttonRowHeight = 136;

juce::Colour themeAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

bool hasMember (const juce::var& object, const juce::String& key)
{
    // A property that holds a function counts as absent, so the readers built on this fall back to
    // their defaults instead of treating a method as data.
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty (key) && ! dynamic->getProperty (key).isMethod();
}

juce::var member (const juce::var& object, const char* key, const juce::var& fallback = {})
{
    return hasMember (object, key) ? object[key] : fallback;
}

double number (const juce::var& object, const char* key, double fallback)
{
    // The fallback serves two cases: the key is missing, or its value cannot be read as a number.
    return hasMember (object, key) ? readVarNumber (object[key]).value_or (fallback) : fallback;
}

juce::StringArray optionsOf (const juce::var& control, bool toggle)
{
    juce::StringArray options;

    // A toggle has fixed choices whatever its description lists, and their order matters: index 0
    // is off and index 1 is on.
    if (toggle)
        return { "Off", "On" };

    // Anything but an array yields no options. Long lists are cut to 64 entries of up to 60
    // characters, which bounds the work of measuring and drawing them.
    if (const auto* list = control["options"].getArray())
        for (int i = 0; i < juce::jmin (64, list->size()); ++i)
            options.add (list->getReference (i).toString().substring (0, 60));

    return options;
}

float textWidth (const juce::String& text, const juce::Font& font) { return font.getStringWidthFloat (text); }

juce::String labelOrId (const juce::var& control)
{
    const auto label = control["label"].toString();
    // A control without a label shows its id instead. Type "label" is the exception: its empty
    // label stays empty, so that callers can use its text or drop it.
    return label.isNotEmpty() || control["type"].toString() == "label" ? label : control["id"].toString();
}

float widestOption (const juce::var& control)
{
    float widest = 0.0f;

    for (const auto& option : optionsOf (control, false))
        widest = juce::jmax (widest, textWidth (option, makeUiFontSemiBold (11.0f)));

    return widest;
}

/** A tool's "accent" or a control's "color" as a colour (fallback when it names none). */
juce::Colour panelControlColour (const juce::var& value, juce::Colour fallback)
{
    return juce::Colour (
        engine::extensions::resolveControlColour (value, fallback.getARGB(), getThemeManager().getAccentColour()));
}

juce::var objectWith (const juce::var& control, const juce::var& value)
{
    // Copying a var that holds an object shares that object, so the clone is needed: without it
    // the remembered value would overwrite the extension's own default in the caller's
    // description.
    auto copy = control.clone();

    if (auto* dynamic = copy.getDynamicObject())
        dynamic->setProperty ("value", value);

    return copy;
}
} // namespace

// Estimates how wide a control wants to be when it shares a row with others. computePanelWidth
// adds these up by row before any widget exists, so the figure rests on the description and font
// measurements alone.
float rowMemberWidth (const juce::var& control)
{
    const auto type = control["type"].toString();
    const auto label = labelOrId (control);
    const auto font = makeUiFont (11.0f);
    const float labelWidth = textWidth (label, font);

    if (type == "knob")
        return juce::jmax (labelWidth + 8.0f, 52.0f);

    if (type == "button")
    {
        const auto text = control["text"].toString().isNotEmpty() ? control["text"].toString() : label;
        return textWidth (text, makeUiFontSemiBold (11.0f)) + (control["icon"].toString().isNotEmpty() ? 40.0f : 24.0f);
    }

    if (type == "label")
        return juce::jmin (160.0f, textWidth (label.isNotEmpty() ? label : control["text"].toString(), font));

    if (type == "toggle")
        return juce::jmax (labelWidth, 70.0f);

    // Pills are counted as equally wide, so the widest option sets the size of them all: 3 options
    // with a widest text of 30 px need 3 * (30 + 12) = 126 px.
    if (type == "pills" && control["options"].isArray())
        return juce::jmax ((float) control["options"].size() * (widestOption (control) + 12.0f), labelWidth);

    return juce::jmax (labelWidth, 80.0f);
}

// Finds a panel width between 300 and 600 px that suits the title, the stand-alone controls and
// the widest row. Rows and stand-alone controls are measured apart, because only a row may push a
// normal panel past 460 px.
int computePanelWidth (const juce::Array<juce::var>& controls, const juce::String& title, bool wide)
{
    const float base = wide ? 600.0f : 300.0f;
    float m = juce::jmax (base, textWidth (title, makeUiFontSemiBold (15.0f)) + 82.0f);
    std::map<int, float> rows;

    for (const auto& control : controls)
    {
        if (hasMember (control, "_row"))
        {
            // Members are summed under their row number, each with an 8 px gap after it. They skip
            // the stand-alone rules below, which would otherwise count them again.
            rows[(int) control["_row"]] += rowMemberWidth (control) + 8.0f;
            continue;
        }

        const auto type = control["type"].toString();

        // Stand-alone labels, tabs and knobs never widen the panel.
        if (type == "label" || type == "tab" || type == "knob")
            continue;

        m = juce::jmax (m, textWidth (labelOrId (control), makeUiFont (11.0f)) + 36.0f);

        if (type == "pills" && control["options"].isArray())
        {
            const float w = (float) control["options"].size() * (widestOption (control) + 12.0f) + 32.0f;

            // Pills that would need more than 460 px are left out of the width. buildItem tests
            // them against the final width and uses a drop-down list when they do not fit.
            if (w <= 460.0f && w > m)
                m = w;
        }
    }

    float rowWidth = 0.0f;

    for (const auto& [row, total] : rows)
        rowWidth = juce::jmax (rowWidth, total - 8.0f + 32.0f);

    // A row wider than 460 px lifts the limit to 600 even in a normal panel. A title that asks for
    // 520 px does not, and is held to 460.
    const int limit = wide || rowWidth > 460.0f ? 600 : 460;
    const int width = (int) std::ceil (juce::jmax (rowWidth, m));
    return width < 300 ? 300 : juce::jmin (width, limit);
}

// Compares a control's value with the one a condition asks for. The type of the wanted value picks
// the comparison, except that a bool on either side wins, so true matches 1 and false matches 0.
bool showIfValueMatches (const juce::var& current, const juce::var& wanted)
{
    if (wanted.isBool() || current.isBool())
        return (bool) wanted == (bool) current;

    if (wanted.isString())
        return current.toString() == wanted.toString();

    // The tolerance hides rounding from slider steps. A missing value converts to 0, so a
    // condition that asks for 0 also holds for an id that has no value.
    return std::abs ((double) wanted - (double) current) < 1e-9;
}

ExtensionTooltipHost::ExtensionTooltipHost (juce::Component& owner)
    : window (owner, 450)
{
    // Setting a look makes the component refresh itself, so it is skipped when the window already
    // uses this one.
    if (&window.getLookAndFeel() != &look)
        window.setLookAndFeel (&look);
}

// Detaches the look first, because JUCE requires that no component still points at a look and feel
// when that is deleted.
ExtensionTooltipHost::~ExtensionTooltipHost() { window.setLookAndFeel (nullptr); }

// Order matters here: the width must be known before buildItem decides between pills and a list,
// the items and tabs must exist before the saved tab is clamped, and the tab must be set before
// the layout that gives the panel its height.
ExtensionPanel::ExtensionPanel (const juce::Array<juce::var>& controls, const juce::String& toolTitle,
                                const juce::var& rememberedValues, const juce::StringArray& foldedHeadings,
                                const juce::var& panelObject, int savedTab)
    : title (toolTitle)
{
    // Kept apart from accentColour, which falls back to the theme's accent: knobs receive a colour
    // only when the tool names its own.
    hasAccent = panelObject["accent"].toString().isNotEmpty();
    accentColour = panelControlColour (panelObject["accent"], themeAccent());
    wide = panelObject["width"].toString() == "wide";
    panelWidth = computePanelWidth (controls, title, wide);

    for (int i = 0; i < juce::jmin (maxControls, controls.size()); ++i)
    {
        const auto& described = controls.getReference (i);
        const auto id = described["id"].toString();
        auto control = described;

        // The remembered value goes into a copy named control, while described keeps the
        // extension's default. buildItem needs both, since a knob is given the two of them.
        if (id.isNotEmpty() && rememberedValues.isObject() && hasMember (rememberedValues, id))
            control = objectWith (described, rememberedValues[juce::Identifier (id)]);

        const auto type = control["type"].toString();
        auto item = std::make_unique<Item>();
        item->id = id;
        item->type = type;
        item->showIf = member (control, "showIf");
        // An item belongs to the last tab seen so far. Before the first tab this is -1, which
        // isItemShown treats as visible on all tabs.
        item->tab = (int) tabs.size() - 1;

        if (hasMember (control, "_row"))
        {
            item->row = (int) control["_row"];
            item->rowShowIf = member (control, "_rowShowIf");
            item->rowLabel = control["_rowLabel"].toString();
            item->grow = juce::jlimit (0.25f, 8.0f, (float) number (control, "grow", 1.0));
            // Remembering whether there are any conditions lets notifyValues skip the layout on
            // value changes that cannot show or hide anything.
            hasConditions = hasConditions || item->rowShowIf.isObject();
        }

        if (type == "tab")
        {
            item->label = member (control, "label", "Tab").toString().substring (0, 40);
            tabs.push_back ({ item->label, panelControlColour (control["color"], accentColour),
                              control["color"].toString().isNotEmpty() });
            // The tab was just added, so the index is taken again: the first tab moves from -1 to
            // 0.
            item->tab = (int) tabs.size() - 1;
            items.push_back (std::move (item));
            continue;
        }

        hasConditions = hasConditions || item->showIf.isObject();
        item->label = type == "label" ? control["label"].toString() : labelOrId (control);
        item->text = control["text"].toString();
        // Inside a row a heading style is ignored, so a row member can neither fold a section nor
        // end one.
        item->isHeading = control["style"].toString() == "heading" && item->row < 0;

        if (type == "label")
        {
            if (item->text.isEmpty() && item->label.isEmpty())
                continue;

            if (item->isHeading)
            {
                // Folding is restored by label text, so two headings with the same label both come
                // back folded.
                item->folded = foldedHeadings.contains (item->label);

                if (control["color"].toString().isNotEmpty())
                {
                    item->hasColour = true;
                    item->colour = panelControlColour (control["color"], accentColour);
                }
            }

            items.push_back (std::move (item));
            continue;
        }

        // Values, events and script updates are all keyed by id, so a control without one could
        // not be reached.
        if (id.isEmpty())
            continue;

        // The item is stored before it is built, because buildItem works on the last entry of
        // items. If no widget results, for an unknown type or an empty option list, the entry is
        // taken out again and values holds nothing for it.
        items.push_back (std::move (item));
        buildItem (control, described);

        if (items.back()->component == nullptr)
        {
            items.pop_back();
            continue;
        }

        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (items.back()->component.get()))
            if (const auto hint = control["hint"].toString(); hint.isNotEmpty())
                client->setTooltip (hint);

        // (a test finds a control by the extension's id for it)
        items.back()->component->setComponentID ("extension.control." + id);
        body.addAndMakeVisible (*items.back()->component);
    }

    // The false keeps ownership of body with the panel; the viewport must not delete it.
    viewport.setViewedComponent (&body, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (6);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff475569u));
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (viewport);

    // The names a test finds the tool panel and its Apply button by
    setComponentID ("extensions.tool_panel");
    applyButton.setComponentID ("extensions.tool_panel.apply");
    applyButton.setPrimary (true);
    applyButton.setGlowColour (themeAccent());
    cancelButton.setGlowColour (juce::Colour (0xff64748bu));
    hearButton.setGlowColour (juce::Colour (0xff64748bu));
    applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    hearButton.onClick = [this]
    {
        // The state flips before the callback runs, so onHearToggled receives the new state.
        setHearing (! hearing);

        if (onHearToggled)
            onHearToggled (hearing);
    };

    for (auto* button : { &applyButton, &cancelButton, &hearButton })
        addAndMakeVisible (*button);

    setComponentID ("extension.panel");

    // A saved tab may come from a longer list: 5 with 3 tabs becomes 2, and with no tabs, or a
    // negative number, it becomes 0.
    currentTab = savedTab < 0 ? 0 : juce::jmin (savedTab, juce::jmax (0, (int) tabs.size() - 1));
    contentHeight = layoutContent (panelWidth);
    setSize (panelWidth, contentHeight + buttonRowHeight);
}

ExtensionPanel::~ExtensionPanel()
{
    // The sliders point at sliderLook, and JUCE wants such pointers cleared before the look is
    // deleted.
    for (auto& item : items)
        if (auto* slider = dynamic_cast<juce::Slider*> (item->component.get()))
            slider->setLookAndFeel (nullptr);
}

// Gives the last item its widget by type. The branches share a pattern: write the starting value
// into values, then install a callback that updates values before it notifies, so that the
// receiver reads the new state. The callbacks hold a raw pointer to the widget, which is sound as
// long as the item owns it. An unknown type leaves component null.
void ExtensionPanel::buildItem (const juce::var& control, const juce::var& described)
{
    auto& item = *items.back();
    const auto id = item.id;
    const auto type = item.type;
    auto* object = values.getDynamicObject();

    if (type == "knob")
    {
        auto knob = std::make_unique<KnobField> (control, described, hasAccent ? accentColour : juce::Colour());
        item.height = 68;
        item.label.clear();
        auto* raw = knob.get();
        object->setProperty (id, raw->getValue());
        raw->onChange = [this, id, raw]
        {
            values.getDynamicObject()->setProperty (id, raw->getValue());
            notifyChange (id, "change");
        };
        item.component = std::move (knob);
    }
    else if (type == "slider")
    {
        const double low = number (control, "min", 0.0);
        // A slider needs a range that is not empty, so a maximum at or below the minimum is moved
        // just above it: min 5 and max 2 give 5 to 5 + 1e-9.
        const double high = juce::jmax (number (control, "max", 1.0), low + 1e-9);
        const double step = juce::jmax (0.0, number (control, "step", 0.0));
        auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
        slider->setLookAndFeel (&sliderLook);
        slider->setRange (low, high, step);
        slider->setValue (number (control, "value", low), juce::dontSendNotification);
        item.height = 24;

        auto* raw = slider.get();
        const bool formatted = control["unit"].toString().isNotEmpty() || control["format"].toString().isNotEmpty()
                               || hasMember (control, "decimals") || control["labels"].getDynamicObject() != nullptr;

        if (formatted)
        {
            // The value box shows and reads the control's own number format, as a knob's value text does
            const auto format = engine::extensions::FieldFormat::fromDescription (control);
            raw->textFromValueFunction = [format] (double v) { return format.format (v); };
            raw->valueFromTextFunction = [format, raw] (const juce::String& text)
            { return format.parse (text, raw->getValue()); };
            raw->setTextBoxStyle (juce::Slider::TextBoxRight, false, 70, 20);
            // The box was filled when the value was set, before the format functions were
            // installed, so its text has to be made again.
            raw->updateText();
        }
        else
        {
            raw->setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);

            // Without a step the decimals follow the size of the range: 0 to 200 shows none, 0 to
            // 50 shows one and 0 to 1 shows two.
            if (step <= 0.0)
                raw->setNumDecimalPlacesToDisplay (high - low > 100.0 ? 0 : high - low > 10.0 ? 1 : 2);
        }

        raw->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe2e8f0u));
        raw->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

        // The value is read back from the slider, not from the description, because the slider has
        // clamped it and snapped it to the step: 12 in a range of 0 to 10 is stored as 10.
        object->setProperty (id, raw->getValue());
        raw->onValueChange = [this, id, raw]
        {
            values.getDynamicObject()->setProperty (id, raw->getValue());
            notifyChange (id, "change");
        };
        item.component = std::move (slider);
    }
    else if (type == "pills" || type == "toggle" || type == "choice")
    {
        const bool toggle = type == "toggle";
        const auto options = optionsOf (control, toggle);

        if (options.isEmpty())
            return;

        // An index outside the list is clamped: 9 with 3 options selects 2.
        const int selected =
            toggle ? ((bool) control["value"] ? 1 : 0) : juce::jlimit (0, options.size() - 1, (int) control["value"]);
        // A toggle is stored as a bool and the other two as an index; the callbacks below must
        // keep to the same types, whichever widget is used.
        object->setProperty (id, toggle ? juce::var (selected == 1) : juce::var (selected));
        item.height = 26;

        // Type "choice" goes straight to the drop-down list; pills and toggles end up there when
        // they are too wide for the panel less its 32 px of margin.
        if (type != "choice" && pillsFit (options, (float) (panelWidth - 32)))
        {
            auto pills = std::make_unique<PillRow> (options, selected);
            auto* raw = pills.get();
            raw->onChange = [this, id, raw, toggle]
            {
                const int picked = raw->getSelected();
                values.getDynamicObject()->setProperty (id, toggle ? juce::var (picked == 1) : juce::var (picked));
                notifyChange (id, "change");
            };
            item.component = std::move (pills);
            return;
        }

        auto box = std::make_unique<juce::ComboBox> (id);
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xf0040810u));
        box->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff475569u));
        box->setColour (juce::ComboBox::textColourId, juce::Colour (0xffe2e8f0u));
        box->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff94a3b8u));
        // Item ids of a ComboBox start at 1, because 0 means that nothing is selected. Hence index
        // + 1 on the way in, picked - 1 on the way out, and id 2 for a toggle that is on.
        box->addItemList (options, 1);
        box->setSelectedId (selected + 1, juce::dontSendNotification);
        auto* raw = box.get();
        raw->onChange = [this, id, raw, toggle]
        {
            const int picked = raw->getSelectedId();
            values.getDynamicObject()->setProperty (id, toggle ? juce::var (picked == 2) : juce::var (picked - 1));
            notifyChange (id, "change");
        };
        item.component = std::move (box);
    }
    else if (type == "xy")
    {
        auto pad = std::make_unique<XYPad> (control);
        item.height = juce::jlimit (80, 220, (int) number (control, "height", 130.0));
        auto* raw = pad.get();
        object->setProperty (id, raw->getValue());
        raw->onChange = [this, id, raw]
        {
            values.getDynamicObject()->setProperty (id, raw->getValue());
            notifyChange (id, "change");
        };
        item.component = std::move (pad);
    }
    else if (type == "curve")
    {
        auto curve = std::make_unique<CurveField> (control);
        item.height = juce::jlimit (80, 260, (int) number (control, "height", 130.0));
        auto* raw = curve.get();
        object->setProperty (id, raw->getValue());
        raw->onChange = [this, id, raw]
        {
            values.getDynamicObject()->setProperty (id, raw->getValue());
            notifyChange (id, "change");
        };
        item.component = std::move (curve);
    }
    else if (type == "canvas")
    {
        auto canvas = std::make_unique<CanvasField>();
        item.height = juce::jlimit (80, 320, (int) number (control, "height", 160.0));
        canvas->setRanges (number (control, "xMin", 0.0), number (control, "xMax", 1.0), number (control, "yMin", 0.0),
                           number (control, "yMax", 1.0));
        // A position of -1 stands for no playhead and is what the canvas gets while no getPlayhead
        // is installed.
        canvas->playheadSource = [this] { return getPlayhead ? getPlayhead() : -1.0; };
        canvas->onEvent = [this, id] (const juce::var& event)
        {
            // The event goes to the preview as a copy that names its canvas
            auto copy = event.isObject() ? event.clone() : event;

            if (auto* pointer = copy.getDynamicObject())
            {
                pointer->setProperty ("type", "pointer");
                pointer->setProperty ("id", id);
            }

            // This path sets lastEvent itself instead of calling notifyChange, which would replace
            // the pointer event's own fields with a bare type and id. The canvas's entry in values
            // is not touched by pointer events.
            lastEvent = copy;
            notifyValues();
        };
        object->setProperty (id, member (control, "value"));
        item.component = std::move (canvas);
    }
    else if (type == "text")
    {
        auto editor = std::make_unique<juce::TextEditor> (id);
        editor->setFont (makeUiFont (12.0f));
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xf0040810u));
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff475569u));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, themeAccent());
        editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0u));
        editor->setTextToShowWhenEmpty (control["placeholder"].toString(), juce::Colour (0xff64748bu));
        editor->setInputRestrictions (juce::jlimit (1, 4000, (int) number (control, "maxLength", 500.0)));
        editor->setText (control["value"].toString(), false);
        object->setProperty (id, editor->getText());
        auto* raw = editor.get();
        raw->onTextChange = [this, id, raw]
        {
            values.getDynamicObject()->setProperty (id, raw->getText());
            notifyChange (id, "change");
        };
        item.height = 26;
        item.component = std::move (editor);
    }
    else if (type == "button")
    {
        auto button = std::make_unique<ExtButton>();

        // An unknown icon name is dropped, so the button stays plain instead of keeping an empty
        // slot before its text.
        if (isKnownIcon (control["icon"].toString()))
            button->icon = control["icon"].toString();

        button->setText (item.text.isNotEmpty() ? item.text : item.label);
        button->setGlowColour (juce::Colour (0xff64748bu));
        const auto style = control["style"].toString();

        // Only the first button that asks for the primary style gets it; a later one keeps the
        // grey glow of an ordinary button.
        if (style == "primary" && ! hasPrimaryButton)
        {
            button->setPrimary (true);
            button->setGlowColour (accentColour);
            button->primary = true;
            hasPrimaryButton = true;
        }
        else if (style == "quiet")
        {
            button->quiet = true;
            // Set again because quiet has changed since the first call, and setText must now blank
            // the base label.
            button->setText (button->getText());
        }

        // The label already serves as the button's face text when there is no other text, so the
        // item does not keep it as well.
        item.label.clear();
        // A button's value is a click count. It starts from the described or remembered number,
        // and a click turns 3 into 4, which lets a receiver see a press by comparing counts.
        object->setProperty (id, (int) control["value"]);
        button->onClick = [this, id]
        {
            values.getDynamicObject()->setProperty (id, (int) values[juce::Identifier (id)] + 1);
            notifyChange (id, "button");
        };
        item.height = 28;
        item.component = std::move (button);
    }
}

const ExtensionPanel::Item* ExtensionPanel::findItem (const juce::String& id) const
{
    for (const auto& item : items)
        if (item->id == id && item->type != "tab" && item->type != "label")
            return item.get();

    return nullptr;
}

void ExtensionPanel::notifyChange (const juce::String& id, const juce::String& reason)
{
    if (suppressEvents)
        return;

    auto* event = new juce::DynamicObject();
    event->setProperty ("type", reason);
    event->setProperty ("id", id);
    // Only the latest event is kept: a second change before takeEvent is called replaces the
    // first.
    lastEvent = juce::var (event);
    notifyValues();
}

void ExtensionPanel::notifyValues()
{
    // Checked here as well as in notifyChange, because canvas events arrive without passing
    // through that method.
    if (suppressEvents)
        return;

    // The layout comes first, so that controls shown or hidden by the new value are in place when
    // the receiver runs.
    if (hasConditions)
        relayout();

    if (onValuesChanged)
        onValuesChanged (values);
}

// Hands out the last event once and clears it. After a knob is moved the first call returns its
// "change" event, and the next returns "open", which stands for a run that no user action caused.
juce::var ExtensionPanel::takeEvent()
{
    auto event = std::move (lastEvent);
    lastEvent = juce::var();

    if (! event.isVoid())
        return event;

    auto* open = new juce::DynamicObject();
    open->setProperty ("type", "open");
    return juce::var (open);
}

// Writes a value into a control from code and lets its callback carry it into values. With
// suppressEvents set, the callbacks still update values and only the notification is held back.
// The result tells whether the id was found, not whether something changed: a button matches no
// branch below and still returns true.
bool ExtensionPanel::setControlValue (const juce::String& id, const juce::var& value)
{
    const auto* item = findItem (id);

    if (item == nullptr || item->component == nullptr)
        return false;

    auto* component = item->component.get();

    if (auto* knob = dynamic_cast<KnobField*> (component))
    {
        knob->setValue ((double) value);
    }
    else if (auto* pills = dynamic_cast<PillRow*> (component))
    {
        pills->setSelected (value.isBool() ? ((bool) value ? 1 : 0) : (int) value);

        // The callback is run by hand, since it is what copies the new choice into values.
        if (pills->onChange)
            pills->onChange();
    }
    else if (auto* pad = dynamic_cast<XYPad*> (component))
    {
        // A coordinate missing from the value keeps its present position, so a script can move the
        // pad along one axis.
        pad->setPosition (hasMember (value, "x") ? (double) value["x"] : pad->getX(),
                          hasMember (value, "y") ? (double) value["y"] : pad->getY());

        if (pad->onChange)
            pad->onChange();
    }
    else if (auto* curve = dynamic_cast<CurveField*> (component))
    {
        curve->setPointsFromValue (value);
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (component))
    {
        // The notification must be synchronous: a delayed one would arrive after the caller had
        // cleared suppressEvents and would pass for a change by the user.
        slider->setValue ((double) value, juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (component))
    {
        const int index = value.isBool() ? ((bool) value ? 1 : 0) : (int) value;
        box->setSelectedId (index + 1, juce::sendNotificationSync);
    }
    else if (auto* editor = dynamic_cast<juce::TextEditor*> (component))
    {
        // The false holds back the editor's own change message; the direct call below updates
        // values at once, while suppressEvents still applies.
        editor->setText (value.toString(), false);

        if (editor->onTextChange)
            editor->onTextChange();
    }
    else if (dynamic_cast<CanvasField*> (component) != nullptr)
    {
        // A canvas keeps what its script hands back (a step grid's cells, say) as its own value, so the next
        // preview reads it in its state
        values.getDynamicObject()->setProperty (id, value);
    }

    return true;
}

// Takes over what a script returned: "set" maps ids to new control values and "draw" maps canvas
// ids to the items to show. Both are optional. The values change silently, as onValuesChanged is
// not called from here.
void ExtensionPanel::applyScriptUpdate (const juce::var& result)
{
    if (auto* set = result["set"].getDynamicObject())
    {
        // Without the flag each write would be reported like a change by the user, and with
        // conditions present each would also redo the layout.
        suppressEvents = true;

        for (const auto& property : set->getProperties())
        {
            const auto id = property.name.toString();

            // Buttons are passed over, so a script cannot alter a click count.
            if (const auto* item = findItem (id); item != nullptr && dynamic_cast<GlowButton*> (item->component.get()))
                continue;

            setControlValue (id, property.value);
        }

        suppressEvents = false;

        // One layout after the whole batch replaces those that were suppressed, and it sees the
        // final values of all the controls.
        if (hasConditions)
            relayout();
    }

    if (auto* draw = result["draw"].getDynamicObject())
        for (const auto& property : draw->getProperties())
            if (const auto* item = findItem (property.name.toString()))
                if (auto* canvas = dynamic_cast<CanvasField*> (item->component.get()))
                    canvas->setItems (property.value);
}

void ExtensionPanel::applyPreset (const juce::var& presetValues)
{
    auto* preset = presetValues.getDynamicObject();

    if (preset == nullptr)
        return;

    suppressEvents = true;

    for (const auto& property : preset->getProperties())
    {
        const auto id = property.name.toString();

        // setControlValue has no branch for buttons, so a preset's click count goes into values
        // directly.
        if (const auto* item = findItem (id); item != nullptr && dynamic_cast<GlowButton*> (item->component.get()))
            values.getDynamicObject()->setProperty (id, (int) property.value);
        else
            setControlValue (id, property.value);
    }

    suppressEvents = false;
    relayout();
    // The whole preset is reported as one event without an id. onValuesChanged is called directly
    // because notifyValues could repeat the layout just done.
    auto* event = new juce::DynamicObject();
    event->setProperty ("type", "preset");
    lastEvent = juce::var (event);

    if (onValuesChanged)
        onValuesChanged (values);
}

// Closes number boxes that are still being typed in and keeps their text. It has to run before
// values is read for a final result, or the last typed number would be missing from it.
void ExtensionPanel::commitTypedValues()
{
    for (auto& item : items)
    {
        if (auto* knob = dynamic_cast<KnobField*> (item->component.get()))
            knob->commitEdit();

        auto* slider = dynamic_cast<juce::Slider*> (item->component.get());

        if (slider == nullptr)
            continue;

        for (auto* child : slider->getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child); box != nullptr && box->isBeingEdited())
                box->hideEditor (false);
    }
}

void ExtensionPanel::setStatus (const juce::String& text)
{
    if (text == status)
        return;

    status = text;
    repaint();
}

// Tests a condition object that maps control ids to wanted values. All entries must hold, while a
// list is met by any one of its elements: mode [1, 2] with on true holds for mode 2 and on, but
// not for mode 3. A "not" entry turns the result round, so "not" [0, 3] holds for 1. A condition
// that is no object holds, which is how items without one stay visible.
bool ExtensionPanel::showIfHolds (const juce::var& condition) const
{
    auto* object = condition.getDynamicObject();

    if (object == nullptr)
        return true;

    for (const auto& property : object->getProperties())
    {
        const auto current = values[property.name];
        const auto& wanted = property.value;
        const auto anyMatches = [&current] (const juce::var& list)
        {
            for (const auto& element : *list.getArray())
                if (showIfValueMatches (current, element))
                    return true;

            return false;
        };
        bool holds;

        if (wanted.isArray())
            holds = anyMatches (wanted);
        else if (hasMember (wanted, "not"))
            holds =
                wanted["not"].isArray() ? ! anyMatches (wanted["not"]) : ! showIfValueMatches (current, wanted["not"]);
        else
            holds = showIfValueMatches (current, wanted);

        if (! holds)
            return false;
    }

    return true;
}

// Decides whether an item takes part in the layout. It must be on the current tab or before the
// first tab, must not lie under a folded heading, and both its own condition and its row's must
// hold. Tab entries themselves are never shown as items.
bool ExtensionPanel::isItemShown (int index) const
{
    if (index < 0 || index >= (int) items.size())
        return false;

    const auto& item = *items[(size_t) index];

    if (item.type == "tab" || (item.tab != -1 && item.tab != currentTab))
        return false;

    if (! item.isHeading)
    {
        // Walks back to the nearest heading, which alone decides, and stops at a tab so that a
        // fold does not reach into the next one. With a folded heading A, a knob, an open heading
        // B and a slider, the knob finds A and is hidden while the slider finds B and shows.
        // Headings skip the walk, so a folded one stays visible and can be opened again.
        for (int i = index - 1; i >= 0; --i)
        {
            const auto& before = *items[(size_t) i];

            if (before.type == "tab")
                break;

            if (before.isHeading)
            {
                if (before.folded)
                    return false;

                break;
            }
        }
    }

    return showIfHolds (item.showIf) && showIfHolds (item.rowShowIf);
}

// A tab is dimmed when the conditions leave nothing to show on it, which includes a tab with no
// items. Folding is not considered, so a tab whose sections are all folded is not dimmed.
bool ExtensionPanel::isTabDimmed (int tab) const
{
    return std::none_of (items.begin(), items.end(),
                         [this, tab] (const auto& item) {
                             return item->tab == tab && item->type != "tab" && showIfHolds (item->showIf)
                                    && showIfHolds (item->rowShowIf);
                         });
}

bool ExtensionPanel::selectTab (int tab)
{
    if (tab < 0 || tab >= (int) tabs.size())
        return false;

    // Choosing the current tab again counts as success, but causes no layout and no onTabChanged.
    if (tab == currentTab)
        return true;

    currentTab = tab;
    relayout();

    if (onTabChanged)
        onTabChanged (tab);

    return true;
}

bool ExtensionPanel::toggleSection (const juce::String& label)
{
    for (auto& item : items)
    {
        // With duplicate labels only the first heading is toggled.
        if (item->isHeading && item->label == label)
        {
            item->folded = ! item->folded;
            relayout();
            return true;
        }
    }

    return false;
}

// Returns labels in the form the constructor takes as foldedHeadings, so a new panel can restore
// the same folds.
juce::StringArray ExtensionPanel::foldedSections() const
{
    juce::StringArray labels;

    for (const auto& item : items)
        if (item->isHeading && item->folded)
            labels.add (item->label);

    return labels;
}

// Changes only the state and the button's look. onHearToggled is called by the click handler, so
// code can set the state here without setting off the callback.
void ExtensionPanel::setHearing (bool on)
{
    hearing = on;
    hearButton.setButtonText (on ? "Stop" : "Hear");
    hearButton.setGlowColour (on ? themeAccent() : juce::Colour (0xff64748bu));
    hearButton.repaint();
}

// Must run after anything that can show, hide or resize items. It asks the owner for a new size
// through onHeightChanged only when the content height differs: content going from 300 to 340 px
// reports 476.
void ExtensionPanel::relayout()
{
    const int before = contentHeight;
    contentHeight = layoutContent (panelWidth);

    if (contentHeight != before && onHeightChanged)
        onHeightChanged (contentHeight + buttonRowHeight);

    // Called directly because JUCE calls resized only when the size changes, and items can move
    // while the height stays the same.
    resized();
    body.repaint();
    repaint();
}

// Sets the banner and its folded state and redoes the layout, without calling onHeightChanged or
// onBannerToggled; toggleBanner is the route that reports to the owner.
void ExtensionPanel::setBanner (const juce::Image& image, bool collapsed)
{
    if (image != bannerImage)
        bannerImage = image;

    bannerCollapsed = collapsed;
    contentHeight = layoutContent (panelWidth);
    resized();
    repaint();
}

void ExtensionPanel::toggleBanner()
{
    bannerCollapsed = ! bannerCollapsed;
    relayout();

    if (onBannerToggled)
        onBannerToggled (bannerCollapsed);
}

} // namespace velmora::ui
