/*
 * Builds an editor out of sliders for a plug-in's parameters. The constructor makes one row per
 * parameter, taking range and unit text from an LV2 bundle where a matching port is found and from
 * the plug-in itself otherwise; a timer then asks each row to read its parameter again. Values run
 * both ways: a slider change goes to the plug-in, and a change read from the plug-in moves the
 * slider without being sent back.
 */
#include "ui/hosting/GenericParameterView.h"

#include "processor/hosting/PluginCatalogLilv.h"
#include "processor/platform/PluginGuard.h"

#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int parameterRowHeight = 30;
constexpr int parameterNameWidth = 200;
constexpr int parameterRangeWidth = 170;

/** The units and range of an LV2 plug-in's control inputs by symbol and by name, from its bundle's data. */
std::map<juce::String, Lv2ControlPort> lv2PortsOf (juce::AudioProcessor& instance)
{
    std::map<juce::String, Lv2ControlPort> ports;
    juce::PluginDescription description;

    if (! pluginguard::getDescription (instance, description)
        || description.pluginFormatName != juce::LV2PluginFormat::getFormatName())
        return ports;

    for (const auto& port : readLv2ControlInputs (description.fileOrIdentifier))
    {
        // The prefixes keep a symbol and an equal name of another port apart. If names repeat,
        // emplace keeps the first port; for symbols, the last one is kept.
        ports["symbol:" + port.symbol] = port;
        ports.emplace ("name:" + port.name, port);
    }

    return ports;
}

juce::String numberText (float value)
{
    // A value within 0.0001 of a whole number is written without decimals, so 20.00001 gives "20";
    // otherwise three decimals lose their trailing zeros, so 0.5 goes from "0.500" to "0.5".
    return std::abs (value - std::round (value)) < 1.0e-4f ? juce::String ((int) std::round (value))
                                                           : juce::String (value, 3).trimCharactersAtEnd ("0");
}
} // namespace

struct GenericParameterView::ParameterRow final : public juce::Component
{
    // The port is read only in this constructor and not kept, since the map it points into ends
    // with the view's constructor. Null means no LV2 data was found for the parameter.
    ParameterRow (juce::AudioProcessor& owner, juce::AudioProcessorParameter& p, const Lv2ControlPort* port)
        : instance (owner)
        , parameter (p)
    {
        shown.name = pluginguard::getName (instance, parameter);

        if (port != nullptr)
        {
            shown.units = port->unit;
            shown.range = port->toggled ? juce::String ("off or on")
                                        : numberText (port->minimum) + " to " + numberText (port->maximum);
        }
        else
        {
            shown.units = pluginguard::getLabel (instance, parameter);
            shown.range = pluginguard::getText (instance, parameter, 0.0f) + " to "
                          + pluginguard::getText (instance, parameter, 1.0f);
        }

        if (shown.units.isNotEmpty())
            shown.range << " " << shown.units;

        name.setText (shown.name, juce::dontSendNotification);
        range.setText (shown.range, juce::dontSendNotification);
        range.setColour (juce::Label::textColourId, juce::Colour (0xff94a3b8));
        addAndMakeVisible (name);
        addAndMakeVisible (range);

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 110, parameterRowHeight - 8);
        // Slider values are the parameter's normalised 0 to 1. With 5 steps the interval is 1 / 4
        // = 0.25; one step or fewer, or a count from 0x7fffffff up, gives 0, which leaves the
        // slider continuous.
        slider.setRange (0.0, 1.0,
                         parameter.getNumSteps() > 1 && parameter.getNumSteps() < 0x7fffffff
                             ? 1.0 / (parameter.getNumSteps() - 1)
                             : 0.0);
        slider.textFromValueFunction = [this] (double v)
        {
            const auto text = pluginguard::getText (instance, parameter, (float) v);
            return shown.units.isNotEmpty() ? text + " " + shown.units : text;
        };
        slider.valueFromTextFunction = [this] (const juce::String& text)
        {
            // Undoes the unit added by the function above: "250 ms" is passed on as "250".
            return (double) pluginguard::getValueForText (instance, parameter,
                                                          text.upToFirstOccurrenceOf (" ", false, false),
                                                          pluginguard::getValue (instance, parameter));
        };
        slider.onDragStart = [this] { parameter.beginChangeGesture(); };
        slider.onDragEnd = [this] { parameter.endChangeGesture(); };
        slider.onValueChange = [this]
        {
            // The flag is true only while refresh moves the slider, so a value read from the
            // plug-in is not written back to it.
            if (! updating)
                pluginguard::call (instance, "setValueNotifyingHost",
                                   [this] { parameter.setValueNotifyingHost ((float) slider.getValue()); });
        };
        addAndMakeVisible (slider);
        refresh();
    }

    void refresh()
    {
        const auto value = (double) pluginguard::getValue (instance, parameter);

        // A slider held by the mouse is left alone, so the timer does not pull it out of the
        // user's hand.
        if (std::abs (value - slider.getValue()) > 1.0e-6 && ! slider.isMouseButtonDown())
        {
            updating = true;
            // The notification must be synchronous: a delayed one would arrive after updating is
            // false again and be sent to the plug-in.
            slider.setValue (value, juce::sendNotificationSync);
            updating = false;
        }
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (6, 2);
        name.setBounds (area.removeFromLeft (parameterNameWidth));
        range.setBounds (area.removeFromLeft (parameterRangeWidth));
        slider.setBounds (area);
    }

    juce::AudioProcessor& instance;
    juce::AudioProcessorParameter& parameter;
    Row shown;
    juce::Label name, range;
    juce::Slider slider;
    bool updating = false;
};

GenericParameterView::GenericParameterView (juce::AudioProcessor& instance)
    : juce::AudioProcessorEditor (instance)
{
    const auto ports = lv2PortsOf (instance);

    for (auto* parameter : instance.getParameters())
    {
        // The framework names an LV2 parameter after its port (and may give its symbol as its identifier).
        const Lv2ControlPort* port = nullptr;

        // The identifier is tried first; the name is a fallback, as names may repeat.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (const auto found = ports.find ("symbol:" + hosted->getParameterID()); found != ports.end())
                port = &found->second;

        if (port == nullptr)
            if (const auto found = ports.find ("name:" + pluginguard::getName (instance, *parameter));
                found != ports.end())
                port = &found->second;

        rows.push_back (std::make_unique<ParameterRow> (instance, *parameter, port));
        list.addAndMakeVisible (*rows.back());
    }

    // False keeps ownership here: list is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    setResizable (true, false);
    // Sized after the rows exist, because this call leads to resized, which lays them out. 3 rows
    // give 40 + 90 = 130 high, 1 row is raised to 120 and 20 rows are held at 560.
    setSize (640, juce::jlimit (120, 560, 40 + parameterRowHeight * juce::jmax (1, (int) rows.size())));
    startTimerHz (15);
}

GenericParameterView::~GenericParameterView() { stopTimer(); }

std::vector<GenericParameterView::Row> GenericParameterView::getRows() const
{
    std::vector<Row> shown;

    for (const auto& row : rows)
        shown.push_back (row->shown);

    return shown;
}

juce::Slider* GenericParameterView::getSlider (int i) noexcept
{
    return juce::isPositiveAndBelow (i, (int) rows.size()) ? &rows[(size_t) i]->slider : nullptr;
}

void GenericParameterView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0e1220));

    if (rows.empty())
    {
        g.setColour (juce::Colour (0xff94a3b8));
        g.drawText ("This plug-in has no parameters to edit", getLocalBounds(), juce::Justification::centred);
    }
}

void GenericParameterView::resized()
{
    viewport.setBounds (getLocalBounds().reduced (4));
    // The scroll bar's width is left free even when no bar shows, so the rows never run under it.
    const auto width = viewport.getWidth() - viewport.getScrollBarThickness();
    list.setSize (width, parameterRowHeight * (int) rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, (int) i * parameterRowHeight, width, parameterRowHeight);
}

void GenericParameterView::timerCallback()
{
    for (auto& row : rows)
        row->refresh();
}

} // namespace velmora::ui
