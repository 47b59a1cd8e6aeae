#pragma once
// The widget interfaces served by QML items. An adapter holds its item weakly: once the
// item is gone, every use throws WidgetGoneError (and so is reported) instead of
// touching freed memory.
#include "device/Widgets.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <stdexcept>
#include <string>

namespace brimwall::qt {

class QmlAnimationController;

class WidgetGoneError : public std::runtime_error {
public:
    explicit WidgetGoneError(const std::string& field)
        : std::runtime_error("the widget bound to '" + field + "' is gone")
    {
    }
};

// Item.visible.
class QmlPanel : public Panel {
public:
    QmlPanel(std::string field, QQuickItem* item);
    void setShown(bool shown) override;

private:
    std::string field_;
    QPointer<QQuickItem> item_;
};

// Text.text, with textFormat forced to Text.PlainText: texts from outside services
// must never act as markup (no links, no images fetched). A longer text than
// maxShownUnits shows its first maxShownUnits code units and "…": more never fits a
// phone's label, and laying it out would stall the UI.
class QmlTextLabel : public TextLabel {
public:
    static constexpr qsizetype maxShownUnits = 1024;

    QmlTextLabel(std::string field, QObject* text);
    void setText(const OptText& text) override;

    // Called after every text write with the label's field, for measuring tools; the app
    // sets none.
    using WriteObserver = void (*)(const std::string& field);
    static void setWriteObserver(WriteObserver observer);

private:
    std::string field_;
    QPointer<QObject> text_;
};

// The item's color property "tint".
class QmlImage : public Image {
public:
    QmlImage(std::string field, QObject* item);
    void setTint(Rgba tint) override;

private:
    std::string field_;
    QPointer<QObject> item_;
};

// TextField.text, as typed (for a masked field too); a written text leaves the cursor at
// its end.
class QmlInputField : public InputField {
public:
    QmlInputField(std::string field, QObject* input);
    Text text() const override;
    void setText(const Text& text) override;

private:
    std::string field_;
    QPointer<QObject> input_;
};

class QmlAnimator : public AnimationController {
public:
    QmlAnimator(std::string field, QmlAnimationController* controller);
    void trigger(std::string_view name) override;

private:
    std::string field_;
    QPointer<QmlAnimationController> controller_;
};

// The `state` of an Item or a StateGroup: the layout's states give each name its look.
class QmlStateView : public StateView {
public:
    QmlStateView(std::string field, QObject* object);
    void setState(std::string_view state) override;

private:
    std::string field_;
    QPointer<QObject> object_;
};

} // namespace brimwall::qt
