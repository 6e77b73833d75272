#include "ui/extensions/ExtensionPanel.h"

#include "engine/extensions/FieldFormat.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/NumberText.h"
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
constexpr int maxControls = 200;
constexpr int buttonRowHeight = 136;

juce::Colour themeAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

bool hasMember (const juce::var& object, const juce::String& key)
{
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty (key) && ! dynamic->getProperty (key).isMethod();
}

juce::var member (const juce::var& object, const char* key, const juce::var& fallback = {})
{
    return hasMember (object, key) ? object[key] : fallback;
}

double number (const juce::var& object, const char* key, double fallback)
{
    return hasMember (object, key) ? readVarNumber (object[key]).value_or (fallback) : fallback;
}

juce::StringArray optionsOf (const juce::var& control, bool toggle)
{
    juce::StringArray options;

    if (toggle)
        return { "Off", "On" };

    if (const auto* list = control["options"].getArray())
        for (int i = 0; i < juce::jmin (64, list->size()); ++i)
            options.add (list->getReference (i).toString().substring (0, 60));

    return options;
}

float textWidth (const juce::String& text, const juce::Font& font) { return font.getStringWidthFloat (text); }

juce::String labelOrId (const juce::var& control)
{
    const auto label = control["label"].toString();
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
    auto copy = control.clone();

    if (auto* dynamic = copy.getDynamicObject())
        dynamic->setProperty ("value", value);

    return copy;
}
} // namespace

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

    if (type == "pills" && control["options"].isArray())
        return juce::jmax ((float) control["options"].size() * (widestOption (control) + 12.0f), labelWidth);

    return juce::jmax (labelWidth, 80.0f);
}

int computePanelWidth (const juce::Array<juce::var>& controls, const juce::String& title, bool wide)
{
    const float base = wide ? 600.0f : 300.0f;
    float m = juce::jmax (base, textWidth (title, makeUiFontSemiBold (15.0f)) + 82.0f);
    std::map<int, float> rows;

    for (const auto& control : controls)
    {
        if (hasMember (control, "_row"))
        {
            rows[(int) control["_row"]] += rowMemberWidth (control) + 8.0f;
            continue;
        }

        const auto type = control["type"].toString();

        if (type == "label" || type == "tab" || type == "knob")
            continue;

        m = juce::jmax (m, textWidth (labelOrId (control), makeUiFont (11.0f)) + 36.0f);

        if (type == "pills" && control["options"].isArray())
        {
            const float w = (float) control["options"].size() * (widestOption (control) + 12.0f) + 32.0f;

            if (w <= 460.0f && w > m)
                m = w;
        }
    }

    float rowWidth = 0.0f;

    for (const auto& [row, total] : rows)
        rowWidth = juce::jmax (rowWidth, total - 8.0f + 32.0f);

    const int limit = wide || rowWidth > 460.0f ? 600 : 460;
    const int width = (int) std::ceil (juce::jmax (rowWidth, m));
    return width < 300 ? 300 : juce::jmin (width, limit);
}

bool showIfValueMatches (const juce::var& current, const juce::var& wanted)
{
    if (wanted.isBool() || current.isBool())
        return (bool) wanted == (bool) current;

    if (wanted.isString())
        return current.toString() == wanted.toString();

    return std::abs ((double) wanted - (double) current) < 1e-9;
}

ExtensionTooltipHost::ExtensionTooltipHost (juce::Component& owner)
    : window (owner, 450)
{
    if (&window.getLookAndFeel() != &look)
        window.setLookAndFeel (&look);
}

ExtensionTooltipHost::~ExtensionTooltipHost() { window.setLookAndFeel (nullptr); }

ExtensionPanel::ExtensionPanel (const juce::Array<juce::var>& controls, const juce::String& toolTitle,
                                const juce::var& rememberedValues, const juce::StringArray& foldedHeadings,
                                const juce::var& panelObject, int savedTab)
    : title (toolTitle)
{
    hasAccent = panelObject["accent"].toString().isNotEmpty();
    accentColour = panelControlColour (panelObject["accent"], themeAccent());
    wide = panelObject["width"].toString() == "wide";
    panelWidth = computePanelWidth (controls, title, wide);

    for (int i = 0; i < juce::jmin (maxControls, controls.size()); ++i)
    {
        const auto& described = controls.getReference (i);
        const auto id = described["id"].toString();
        auto control = described;

        if (id.isNotEmpty() && rememberedValues.isObject() && hasMember (rememberedValues, id))
            control = objectWith (described, rememberedValues[juce::Identifier (id)]);

        const auto type = control["type"].toString();
        auto item = std::make_unique<Item>();
        item->id = id;
        item->type = type;
        item->showIf = member (control, "showIf");
        item->tab = (int) tabs.size() - 1;

        if (hasMember (control, "_row"))
        {
            item->row = (int) control["_row"];
            item->rowShowIf = member (control, "_rowShowIf");
            item->rowLabel = control["_rowLabel"].toString();
            item->grow = juce::jlimit (0.25f, 8.0f, (float) number (control, "grow", 1.0));
            hasConditions = hasConditions || item->rowShowIf.isObject();
        }

        if (type == "tab")
        {
            item->label = member (control, "label", "Tab").toString().substring (0, 40);
            tabs.push_back ({ item->label, panelControlColour (control["color"], accentColour),
                              control["color"].toString().isNotEmpty() });
            item->tab = (int) tabs.size() - 1;
            items.push_back (std::move (item));
            continue;
        }

        hasConditions = hasConditions || item->showIf.isObject();
        item->label = type == "label" ? control["label"].toString() : labelOrId (control);
        item->text = control["text"].toString();
        item->isHeading = control["style"].toString() == "heading" && item->row < 0;

        if (type == "label")
        {
            if (item->text.isEmpty() && item->label.isEmpty())
                continue;

            if (item->isHeading)
            {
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

        if (id.isEmpty())
            continue;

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
        setHearing (! hearing);

        if (onHearToggled)
            onHearToggled (hearing);
    };

    for (auto* button : { &applyButton, &cancelButton, &hearButton })
        addAndMakeVisible (*button);

    setComponentID ("extension.panel");

    currentTab = savedTab < 0 ? 0 : juce::jmin (savedTab, juce::jmax (0, (int) tabs.size() - 1));
    contentHeight = layoutContent (panelWidth);
    setSize (panelWidth, contentHeight + buttonRowHeight);
}

ExtensionPanel::~ExtensionPanel()
{
    for (auto& item : items)
        if (auto* slider = dynamic_cast<juce::Slider*> (item->component.get()))
            slider->setLookAndFeel (nullptr);
}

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
            raw->updateText();
        }
        else
        {
            raw->setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);

            if (step <= 0.0)
                raw->setNumDecimalPlacesToDisplay (high - low > 100.0 ? 0 : high - low > 10.0 ? 1 : 2);
        }

        raw->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe2e8f0u));
        raw->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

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

        const int selected =
            toggle ? ((bool) control["value"] ? 1 : 0) : juce::jlimit (0, options.size() - 1, (int) control["value"]);
        object->setProperty (id, toggle ? juce::var (selected == 1) : juce::var (selected));
        item.height = 26;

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

        if (isKnownIcon (control["icon"].toString()))
            button->icon = control["icon"].toString();

        button->setText (item.text.isNotEmpty() ? item.text : item.label);
        button->setGlowColour (juce::Colour (0xff64748bu));
        const auto style = control["style"].toString();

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
            button->setText (button->getText());
        }

        item.label.clear();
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
    lastEvent = juce::var (event);
    notifyValues();
}

void ExtensionPanel::notifyValues()
{
    if (suppressEvents)
        return;

    if (hasConditions)
        relayout();

    if (onValuesChanged)
        onValuesChanged (values);
}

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

        if (pills->onChange)
            pills->onChange();
    }
    else if (auto* pad = dynamic_cast<XYPad*> (component))
    {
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
        slider->setValue ((double) value, juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (component))
    {
        const int index = value.isBool() ? ((bool) value ? 1 : 0) : (int) value;
        box->setSelectedId (index + 1, juce::sendNotificationSync);
    }
    else if (auto* editor = dynamic_cast<juce::TextEditor*> (component))
    {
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

void ExtensionPanel::applyScriptUpdate (const juce::var& result)
{
    if (auto* set = result["set"].getDynamicObject())
    {
        suppressEvents = true;

        for (const auto& property : set->getProperties())
        {
            const auto id = property.name.toString();

            if (const auto* item = findItem (id); item != nullptr && dynamic_cast<GlowButton*> (item->component.get()))
                continue;

            setControlValue (id, property.value);
        }

        suppressEvents = false;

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

        if (const auto* item = findItem (id); item != nullptr && dynamic_cast<GlowButton*> (item->component.get()))
            values.getDynamicObject()->setProperty (id, (int) property.value);
        else
            setControlValue (id, property.value);
    }

    suppressEvents = false;
    relayout();
    auto* event = new juce::DynamicObject();
    event->setProperty ("type", "preset");
    lastEvent = juce::var (event);

    if (onValuesChanged)
        onValuesChanged (values);
}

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

bool ExtensionPanel::isItemShown (int index) const
{
    if (index < 0 || index >= (int) items.size())
        return false;

    const auto& item = *items[(size_t) index];

    if (item.type == "tab" || (item.tab != -1 && item.tab != currentTab))
        return false;

    if (! item.isHeading)
    {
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
        if (item->isHeading && item->label == label)
        {
            item->folded = ! item->folded;
            relayout();
            return true;
        }
    }

    return false;
}

juce::StringArray ExtensionPanel::foldedSections() const
{
    juce::StringArray labels;

    for (const auto& item : items)
        if (item->isHeading && item->folded)
            labels.add (item->label);

    return labels;
}

void ExtensionPanel::setHearing (bool on)
{
    hearing = on;
    hearButton.setButtonText (on ? "Stop" : "Hear");
    hearButton.setGlowColour (on ? themeAccent() : juce::Colour (0xff64748bu));
    hearButton.repaint();
}

void ExtensionPanel::relayout()
{
    const int before = contentHeight;
    contentHeight = layoutContent (panelWidth);

    if (contentHeight != before && onHeightChanged)
        onHeightChanged (contentHeight + buttonRowHeight);

    resized();
    body.repaint();
    repaint();
}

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

void ExtensionPanel::setExtensionName (const juce::String& name)
{
    if (name == extensionName)
        return;

    extensionName = name;
    repaint();
}

float measureTextHeight (const juce::String& text, const juce::Font& font, float width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font);
    juce::TextLayout layout;
    layout.createLayout (attributed, width, 10000000.0f);
    return std::ceil (layout.getHeight());
}

namespace
{
/** Words wrapped into their area from its top left, as they were measured. */
void drawWrappedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<float> area)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.append (text, font, colour);
    juce::TextLayout layout;
    layout.createLayout (attributed, area.getWidth(), 10000000.0f);
    layout.draw (g, area);
}

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.addTriangle (a, b, c);
    g.fillPath (path);
}
} // namespace

juce::String ExtensionPanel::rowLabelFor (int row) const
{
    for (const auto& item : items)
        if (item->row == row && item->rowLabel.isNotEmpty())
            return item->rowLabel;

    return {};
}

int ExtensionPanel::layoutContent (int width)
{
    const float c = (float) (width - 32);
    float y = 4.0f;
    Item* openCard = nullptr;
    const auto closeCard = [&openCard, c] (float bottom)
    {
        if (openCard != nullptr)
            openCard->cardBounds = { 8.0f, openCard->cardTop, c + 16.0f,
                                     juce::jmax (0.0f, bottom - openCard->cardTop) };

        openCard = nullptr;
    };

    bannerBounds = {};

    if (bannerImage.isValid())
    {
        const float h = bannerCollapsed ? 22.0f : (float) juce::roundToInt (c * 240.0f / 920.0f);
        bannerBounds = { 16.0f, 4.0f, c, h };
        y = h + 16.0f;
    }

    tabStripBounds = {};
    rowLabelBounds.clear();

    if (items.empty())
        return (int) std::ceil (y);

    const auto labelFont = makeUiFont (11.0f);
    const auto showOrHide = [this] (size_t index)
    {
        const bool shown = isItemShown ((int) index);

        if (auto* component = items[index]->component.get())
            component->setVisible (shown);

        return shown;
    };

    for (auto& entry : items)
    {
        entry->labelBounds = entry->textBounds = entry->cardBounds = {};
        entry->labelInline = entry->sliderLabelBeside = false;
    }

    for (size_t i = 0; i < items.size();)
    {
        auto& item = *items[i];

        if (item.type == "tab")
        {
            closeCard (y - 2.0f);

            if (! tabs.empty() && tabStripBounds.isEmpty())
            {
                tabStripBounds = { 16.0f, y, c, 26.0f };
                y += 38.0f;
            }

            ++i;
            continue;
        }

        if (item.row < 0 && ! showOrHide (i))
        {
            ++i;
            continue;
        }

        if (item.isHeading)
        {
            closeCard (y - 2.0f);

            if (i > 0)
                y += 4.0f;

            if (item.hasColour)
            {
                item.cardTop = y - 4.0f;
                openCard = &item;
            }
        }

        if (item.row < 0)
        {
            auto* component = item.component.get();

            if (auto* knob = dynamic_cast<KnobField*> (component))
            {
                const auto& format = knob->getFormat();
                const float widest = juce::jmax (labelFont.getStringWidthFloat (format.format (knob->getMinimum())),
                                                 labelFont.getStringWidthFloat (format.format (knob->getMaximum())),
                                                 labelFont.getStringWidthFloat (knob->getLabel()));
                const float knobWidth = juce::jlimit (72.0f, juce::jmax (72.0f, c), std::ceil (widest + 8.0f));
                knob->setBounds (16, (int) y, (int) knobWidth, item.height);
                y += (float) item.height + 8.0f;
            }
            else if (item.type == "slider"
                     && (item.label.isEmpty() ? 0.0f : labelFont.getStringWidthFloat (item.label)) <= 0.4f * c)
            {
                item.sliderLabelBeside = true;
                item.labelBounds = { 16.0f, y + 4.0f, 0.42f * c, 16.0f };
                component->setBounds (16 + (int) (0.42f * c), (int) y, (int) (0.58f * c), item.height);
                y += (float) item.height + 8.0f;
            }
            else
            {
                if (item.label.isNotEmpty())
                {
                    const auto font = item.isHeading ? makeUiFontSemiBold (11.5f) : labelFont;
                    const float indent = item.isHeading ? 14.0f : 0.0f;
                    const float h = juce::jmax (16.0f, measureTextHeight (item.label, font, c - indent));
                    item.labelBounds = { 16.0f + indent, y, c - indent, h };
                    y += h + 2.0f;
                }

                if (item.type == "label" && item.text.isNotEmpty())
                {
                    const float h = measureTextHeight (item.text, makeUiFont (10.5f), c);
                    item.textBounds = { 16.0f, y, c, h };
                    y += h;
                }

                if (component != nullptr)
                {
                    component->setBounds (16, (int) y, (int) c, item.height);
                    y += (float) item.height;
                }

                y += 8.0f;
            }

            ++i;
            continue;
        }

        // The members of one row share a line by their grow shares
        const int row = item.row;
        std::vector<Item*> members;
        float shares = 0.0f;
        size_t next = i;

        for (; next < items.size() && items[next]->row == row; ++next)
        {
            if (showOrHide (next))
            {
                members.push_back (items[next].get());
                shares += members.back()->grow;
            }
        }

        if (item.rowLabel.isNotEmpty())
        {
            const float h = juce::jmax (16.0f, measureTextHeight (item.rowLabel, labelFont, c));
            rowLabelBounds[row] = { 16.0f, y, c, h };
            y += h + 2.0f;
        }

        const bool labelled = std::any_of (members.begin(), members.end(),
                                           [] (const Item* m) {
                                               return m->type != "knob" && m->type != "button" && m->type != "label"
                                                      && m->label.isNotEmpty();
                                           });
        const float band = labelled ? 18.0f : 0.0f;
        const float available = c - 8.0f * (float) ((int) members.size() - 1);
        float x = 16.0f, extent = 0.0f;

        for (auto* m : members)
        {
            const float w = available * m->grow / juce::jmax (shares, 0.01f);
            float top = y + band, memberExtent = 0.0f;

            if (m->type == "label")
            {
                m->labelInline = true;
                m->labelBounds = { x, y + band, w, 16.0f };
                memberExtent = band + 16.0f;
            }
            else if (m->type == "knob")
            {
                top = y;
            }
            else if (m->type != "button" && m->label.isNotEmpty())
            {
                m->labelInline = true;
                m->labelBounds = { x, y, w, 16.0f };
            }

            if (m->component != nullptr)
            {
                m->component->setBounds (juce::roundToInt (x), (int) top, (int) std::floor (w), m->height);
                memberExtent = (float) m->height + (top - y);
            }

            extent = juce::jmax (extent, memberExtent);
            x += w + 8.0f;
        }

        y += extent + 8.0f;
        i = next;
    }

    closeCard (y - 2.0f);
    return (int) std::ceil (y);
}

void ExtensionPanel::resized()
{
    const int w = getWidth(), h = getHeight(), half = (w - 112) / 2;
    viewport.setBounds (0, 58, w, juce::jmax (h - 136, 40));
    body.setSize (viewport.getHeight() < contentHeight ? w - 8 : w, contentHeight);
    hearButton.setBounds (16, h - 44, 64, 30);
    cancelButton.setBounds (88, h - 44, half, 30);
    applyButton.setBounds (half + 96, h - 44, half, 30);
}

void ExtensionPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xf20a0e16u));
    g.fillRect (0, 0, w, h);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (juce::Colour (0xffe2e8f0u));
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawFittedText (title, 16, 10, w - 76, 22, juce::Justification::centredLeft, 1, 0.8f);

    g.setColour (themeAccent());
    g.setFont (makeUiFont (10.5f));
    g.drawText (juce::String::fromUTF8 ("EXTENSION  \xc2\xb7  ") + extensionName, 16, 32, w - 112, 16,
                juce::Justification::centredLeft, true);

    // "Presets" with its caret, right of the subtitle: the menu of the tool's saved settings
    const auto presetsFont = makeUiFont (11.0f);
    const float presetsWidth = presetsFont.getStringWidthFloat ("Presets");
    presetsBounds =
        juce::Rectangle<float> ((float) w - 16.0f - presetsWidth - 14.0f, 30.0f, presetsWidth + 14.0f, 18.0f)
            .toNearestInt();
    const auto presetsColour = juce::Colour (presetsHover ? 0xffe2e8f0u : 0xff94a3b8u);
    g.setColour (presetsColour);
    g.setFont (presetsFont);
    g.drawText ("Presets", presetsBounds.withTrimmedRight (12), juce::Justification::centredRight, true);
    const float gx = (float) presetsBounds.getRight() - 5.0f;
    const float gy = (float) (presetsBounds.getY() + presetsBounds.getHeight() / 2);
    fillTriangle (g, { gx - 3.5f, gy - 2.0f }, { gx + 3.5f, gy - 2.0f }, { gx, gy + 2.5f });

    g.setColour (juce::Colour (0x40ffffffu));

    for (const int x : { w - 44, w - 34, w - 24 })
        for (const int y : { 14, 22 })
            g.fillRect (x, y, 4, 4);

    if (contentHeight > viewport.getHeight())
    {
        g.setColour (juce::Colour (0xff334155u));
        g.fillRect (16, viewport.getBottom(), w - 32, 1);
    }

    auto statusRow = juce::Rectangle<int> (16, h - 66, w - 32, 18);

    if (busy)
    {
        // A ring with a bright quarter, and the word: the tool's script is still at work
        auto mark = getBusyMarkBounds().toFloat();
        const auto ring = mark.removeFromLeft (12.0f).withSizeKeepingCentre (12.0f, 12.0f);
        g.setColour (juce::Colour (0xff334155u));
        g.drawEllipse (ring, 2.0f);
        juce::Path quarter;
        quarter.addCentredArc (ring.getCentreX(), ring.getCentreY(), 6.0f, 6.0f, 0.0f, 0.0f,
                               juce::MathConstants<float>::halfPi, true);
        g.setColour (accentColour);
        g.strokePath (quarter, juce::PathStrokeType (2.0f));
        g.setColour (juce::Colour (0xffe2e8f0u));
        g.setFont (makeUiFont (10.5f));
        g.drawText ("Running", mark.withTrimmedLeft (6.0f), juce::Justification::centredLeft, true);
        statusRow.removeFromLeft (getBusyMarkBounds().getWidth() + 8);
    }

    if (status.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff94a3b8u));
        g.setFont (makeUiFont (10.5f));
        g.drawFittedText (status, statusRow, juce::Justification::centredLeft, 1, 0.9f);
    }
}

void ExtensionPanel::mouseMove (const juce::MouseEvent& e)
{
    const bool over = presetsBounds.contains (e.getPosition());

    if (over != presetsHover)
    {
        presetsHover = over;
        repaint (presetsBounds);
    }

    setMouseCursor (over       ? juce::MouseCursor::PointingHandCursor
                    : e.y < 52 ? juce::MouseCursor::DraggingHandCursor
                               : juce::MouseCursor::NormalCursor);
}

void ExtensionPanel::mouseExit (const juce::MouseEvent&)
{
    presetsHover = false;
    repaint (presetsBounds);
}

void ExtensionPanel::mouseDown (const juce::MouseEvent& e)
{
    if (presetsBounds.contains (e.getPosition()))
    {
        dragging = false;

        if (onPresetsClicked)
            onPresetsClicked (presetsBounds);

        return;
    }

    dragging = e.y < 52;

    if (dragging)
        dragger.startDraggingComponent (this, e);
}

void ExtensionPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void ExtensionPanel::mouseUp (const juce::MouseEvent&) { dragging = false; }

void ExtensionPanel::setBusy (bool on)
{
    if (on == busy)
        return;

    busy = on;
    repaint();
}

juce::Rectangle<int> ExtensionPanel::getBusyMarkBounds() const { return { 16, getHeight() - 66, 70, 18 }; }

void ExtensionPanel::Body::paintBanner (juce::Graphics& g)
{
    const auto area = panel.bannerBounds;

    {
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());

        if (panel.bannerCollapsed)
        {
            g.setColour (juce::Colour (0xff0d1320u));
            g.fillRect (area);
            g.setColour (juce::Colour (0xff334155u));
            g.drawRect (area, 1.0f);
            g.setColour (juce::Colour (panel.bannerHover ? 0xffe2e8f0u : 0xff64748bu));
            g.setFont (makeUiFont (10.5f));
            g.drawText ("Show banner", area.reduced (10.0f, 0.0f), juce::Justification::centredLeft, true);
        }
        else
        {
            g.drawImage (panel.bannerImage, area,
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
        }
    }

    const juce::Rectangle<float> corner (area.getRight() - 24.0f, area.getBottom() - 20.0f, 20.0f, 16.0f);
    g.setColour (juce::Colour (0xd90a0e16u));
    g.fillRect (corner);
    g.setColour (juce::Colour (panel.bannerHover ? 0xffe2e8f0u : 0xff94a3b8u));
    const float cx = corner.getCentreX(), cy = corner.getCentreY();

    if (panel.bannerCollapsed)
        fillTriangle (g, { cx - 4.0f, cy - 2.0f }, { cx + 4.0f, cy - 2.0f }, { cx, cy + 3.0f });
    else
        fillTriangle (g, { cx - 4.0f, cy + 2.0f }, { cx + 4.0f, cy + 2.0f }, { cx, cy - 3.0f });
}

void ExtensionPanel::Body::paintTabs (juce::Graphics& g)
{
    const auto strip = panel.tabStripBounds;
    const int n = (int) panel.tabs.size();
    const float each = strip.getWidth() / (float) n;

    for (int t = 0; t < n; ++t)
    {
        const auto& tab = panel.tabs[(size_t) t];
        const auto area =
            juce::Rectangle<float> (strip.getX() + (float) t * each, strip.getY(), each, strip.getHeight())
                .reduced (1.5f, 0.0f);
        const auto accent = tab.hasColour ? tab.colour : panel.accentColour;
        const bool open = t == panel.currentTab;

        g.setColour (open ? accent.darker (0.25f) : juce::Colour (0xf0040810u));
        g.fillRect (area);
        g.setColour (open                  ? accent.darker (0.55f)
                     : t == panel.hoverTab ? juce::Colour (0xff94a3b8u)
                                           : juce::Colour (0xff475569u));
        g.drawRect (area, 0.8f);

        if (! open && tab.hasColour)
        {
            g.setColour (accent);
            g.fillRect (area.withHeight (2.0f));
        }

        g.setColour (open                    ? juce::Colours::white
                     : panel.isTabDimmed (t) ? juce::Colour (0xff64748bu).withAlpha (0.6f)
                                             : juce::Colour (0xff94a3b8u));
        g.setFont (makeUiFontSemiBold (11.0f));
        g.drawFittedText (tab.label, area.toNearestInt().reduced (4, 0), juce::Justification::centred, 1, 0.75f);
    }
}

void ExtensionPanel::Body::paint (juce::Graphics& g)
{
    if (panel.bannerImage.isValid() && ! panel.bannerBounds.isEmpty())
        paintBanner (g);

    for (const auto& item : panel.items)
    {
        if (item->hasColour && ! item->cardBounds.isEmpty())
        {
            g.setColour (item->colour.withAlpha (0.07f));
            g.fillRect (item->cardBounds);
            g.setColour (item->colour);
            g.fillRect (item->cardBounds.withWidth (2.0f));
        }
    }

    if (! panel.tabStripBounds.isEmpty() && ! panel.tabs.empty())
        paintTabs (g);

    for (const auto& [row, area] : panel.rowLabelBounds)
        drawWrappedText (g, panel.rowLabelFor (row), makeUiFont (11.0f), juce::Colour (0xff94a3b8u), area);

    for (const auto& entry : panel.items)
    {
        const auto& item = *entry;

        if (! item.labelBounds.isEmpty())
        {
            if (item.labelInline)
            {
                g.setColour (juce::Colour (item.type == "label" ? 0xff64748bu : 0xff94a3b8u));
                g.setFont (makeUiFont (11.0f));
                g.drawFittedText (item.label.isNotEmpty() ? item.label : item.text, item.labelBounds.toNearestInt(),
                                  juce::Justification::centredLeft, 1, 0.8f);
            }
            else if (item.isHeading)
            {
                const auto colour = item.hasColour ? item.colour : juce::Colour (0xffe2e8f0u);
                drawWrappedText (g, item.label, makeUiFontSemiBold (11.5f), colour, item.labelBounds);
            }
            else
            {
                drawWrappedText (g, item.label, makeUiFont (11.0f), juce::Colour (0xff94a3b8u), item.labelBounds);
            }

            if (item.isHeading)
            {
                g.setColour (item.hasColour ? item.colour : juce::Colour (0xff94a3b8u));
                const float t = item.labelBounds.getY() + 8.0f;

                if (item.folded)
                    fillTriangle (g, { 18.0f, t - 4.0f }, { 18.0f, t + 4.0f }, { 23.0f, t });
                else
                    fillTriangle (g, { 16.0f, t - 2.0f }, { 24.0f, t - 2.0f }, { 20.0f, t + 3.0f });
            }
        }

        if (! item.textBounds.isEmpty())
            drawWrappedText (g, item.text, makeUiFont (10.5f), juce::Colour (0xff64748bu), item.textBounds);
    }
}

int ExtensionPanel::Body::tabAt (juce::Point<float> p) const
{
    const auto strip = panel.tabStripBounds;
    const int n = (int) panel.tabs.size();

    if (strip.getWidth() <= 0.0f || strip.getHeight() <= 0.0f || n == 0 || ! strip.contains (p))
        return -1;

    return juce::jlimit (0, n - 1, (int) ((p.x - strip.getX()) / (strip.getWidth() / (float) n)));
}

const ExtensionPanel::Item* ExtensionPanel::Body::headingAt (juce::Point<float> p) const
{
    for (const auto& item : panel.items)
    {
        const auto area = item->labelBounds;

        if (item->isHeading && area.getWidth() > 0.0f && area.getHeight() > 0.0f && p.x >= 0.0f
            && p.x < (float) getWidth() && p.y >= area.getY() - 3.0f
            && p.y < area.getY() - 3.0f + area.getHeight() + 6.0f)
            return item.get();
    }

    return nullptr;
}

void ExtensionPanel::Body::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (const int tab = tabAt (p); tab != panel.hoverTab)
    {
        panel.hoverTab = tab;
        repaint (panel.tabStripBounds.expanded (2.0f, 0.0f).getSmallestIntegerContainer());
    }

    if (panel.hoverTab < 0)
    {
        if (const bool over = panel.bannerBounds.contains (p); over != panel.bannerHover)
        {
            panel.bannerHover = over;
            repaint (panel.bannerBounds.getSmallestIntegerContainer());
        }
    }

    const bool pointing = panel.hoverTab >= 0 || headingAt (p) != nullptr || panel.bannerBounds.contains (p);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void ExtensionPanel::Body::mouseExit (const juce::MouseEvent&)
{
    if (panel.bannerHover || panel.hoverTab >= 0)
    {
        panel.bannerHover = false;
        panel.hoverTab = -1;
        repaint();
    }
}

void ExtensionPanel::Body::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (const int tab = tabAt (p); tab >= 0)
        panel.selectTab (tab);
    else if (panel.bannerBounds.contains (p))
        panel.toggleBanner();
    else if (const auto* heading = headingAt (p))
        panel.toggleSection (heading->label);
}

} // namespace velmora::ui
