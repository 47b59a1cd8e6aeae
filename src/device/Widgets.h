#pragma once
// The widgets a screen layout binds to a component's fields. The component refers to
// them and never owns them.
#include "text/Text.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brimwall {

class Panel {
public:
    virtual ~Panel() = default;
    virtual void setShown(bool shown) = 0;
};

// Plain and rich text labels alike: the whole text is set at once; none shows as empty.
class TextLabel {
public:
    virtual ~TextLabel() = default;
    virtual void setText(const OptText& text) = 0;
};

// An 8-bit RGBA colour, handed to images as four channels of value / 255.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    float redF() const { return r / 255.0f; }
    float greenF() const { return g / 255.0f; }
    float blueF() const { return b / 255.0f; }
    float alphaF() const { return a / 255.0f; }
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Image {
public:
    virtual ~Image() = default;
    virtual void setTint(Rgba tint) = 0;
};

class InputField {
public:
    virtual ~InputField() = default;
    // The current text exactly as typed: no trimming, no masking characters.
    virtual Text text() const = 0;
    // Replaces the whole text, as if the operator had typed it.
    virtual void setText(const Text& text) = 0;
};

class AnimationController {
public:
    virtual ~AnimationController() = default;
    // Names are matched exactly, case included; an unknown name does nothing.
    virtual void trigger(std::string_view name) = 0;
};

// The state a part of the screen is in, set by the component right beside the texts it
// writes there, so that the layout never reads it back out of a sentence. A state is an
// identifier ("checking", "online"); the layout gives each one its look.
class StateView {
public:
    virtual ~StateView() = default;
    virtual void setState(std::string_view state) = 0;
};

// ---- lists ---------------------------------------------------------------------------

// Texts that the layout draws one delegate a row, in the order given (a Repeater or a
// ListView over a model with the role `text`); the list holds as many rows as it is given.
// What the operator does to a row comes back to the component's row handlers (Binder).
class TextListView {
public:
    virtual ~TextListView() = default;
    // Replaces the whole list; an empty one shows no row.
    virtual void setTexts(const std::vector<Text>& texts) = 0;
};

// ---- views of parts made when first shown -----------------------------------------------
// A chart or a list in a part of the layout that is made when first shown (a panel) is not
// made until then: what is written to it meanwhile is only kept for it. A writer that
// would spend reads and texts on it can leave it until it is made, and write it then.
class PartView {
public:
    virtual ~PartView() = default;
    // False while the view's part is not made yet; a view outside such a part is made.
    virtual bool made() const { return true; }
    // `hook` runs once, as the part is made and before the view is first drawn: what it
    // writes is what the view first shows. Never for a view made already; a later hook
    // replaces an earlier one.
    virtual void whenMade(std::function<void()> hook) { (void)hook; }
};

// ---- trend charts ----------------------------------------------------------------------
// A chart in its own space: x runs from 0 (the start of the range) to 1 (its end, now),
// y from 0 (the bottom of the value axis) to 1 (its top).

// One bucket of samples at the time of its last sample: its lowest, highest and last value.
struct ChartPoint {
    double x = 0;
    double low = 0;
    double high = 0;
    double last = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// Points joined by one line, oldest first. Between two segments nothing was sampled, so the
// line breaks there.
using ChartSegment = std::vector<ChartPoint>;

// A label of an axis at its place along it, 0..1.
struct ChartLabel {
    double at = 0;
    Text text;
    friend bool operator==(const ChartLabel&, const ChartLabel&) = default;
};

// A stretch of the time axis to shade (an attack), in x; `ongoing` while it goes on.
struct ChartSpan {
    double from = 0;
    double to = 0;
    bool ongoing = false;
    friend bool operator==(const ChartSpan&, const ChartSpan&) = default;
};

struct ChartData {
    // The range shown, by its settings key ("1h", "24h", "7d", "30d"), and in words.
    std::string range;
    Text rangeText;
    // Its ends, which x 0 and 1 stand for. Every refresh moves them on, and every x with
    // them: by these a view tells a span that stayed where it was in time from a new one.
    std::chrono::system_clock::time_point from;
    std::chrono::system_clock::time_point to;
    std::vector<ChartSegment> segments;
    std::vector<ChartSpan> spans;
    std::vector<ChartLabel> timeLabels;
    std::vector<ChartLabel> valueLabels;
    // Of the whole range; none when it holds no value.
    OptText current;
    OptText min;
    OptText max;
    friend bool operator==(const ChartData&, const ChartData&) = default;
};

class ChartView : public PartView {
public:
    // Replaces the whole chart.
    virtual void setChart(const ChartData& chart) = 0;
};

// ---- the attack list -------------------------------------------------------------------

// One attack as listed, its figures as shown.
struct AttackRow {
    // The store's id: the same attack keeps it while it grows.
    std::int64_t id = 0;
    Text start;
    Text duration;
    Text size;
    Text peakRate;
    // Its size over the largest listed, 0..1.
    double share = 0;
    // Still going on.
    bool live = false;
    friend bool operator==(const AttackRow&, const AttackRow&) = default;
};

class AttackListView : public PartView {
public:
    // Replaces the whole list, in the order given; an empty one shows none.
    virtual void setAttacks(const std::vector<AttackRow>& rows) = 0;
};

} // namespace brimwall
