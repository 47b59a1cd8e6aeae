#pragma once
// The widgets a screen layout binds to a component's fields. The component refers to
// them and never owns them.
#include "text/Text.h"

#include <cstdint>
#include <string_view>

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

} // namespace brimwall
