#pragma once
// The widget interfaces served by QML items. An adapter holds its item weakly: once the
// item is gone, every use throws WidgetGoneError (and so is reported) instead of
// touching freed memory.
//
// A field whose item lies in a deferred part of the layout (QmlDeferredPart) is served
// before the item exists: the adapter keeps what was last written and gives it to the
// item as the part is made (attach()), then writes to it directly. Such an adapter also
// keeps its part's `values` up to date (for text labels, state views, tints and panels),
// so that the rest of the layout can show what the part holds before and after it is made.
#include "device/Widgets.h"

#include <QColor>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace brimwall::qt {

class QmlAnimationController;
class QmlDeferredPart;

class WidgetGoneError : public std::runtime_error {
public:
    explicit WidgetGoneError(const std::string& field)
        : std::runtime_error("the widget bound to '" + field + "' is gone")
    {
    }
};

// What the adapters share: the field's name, its item and, for a field of a deferred
// part, that part.
class QmlAdapter {
public:
    virtual ~QmlAdapter() = default;
    QmlAdapter(const QmlAdapter&) = delete;
    QmlAdapter& operator=(const QmlAdapter&) = delete;

    // Hands the item of a deferred part what was written so far; from then on the adapter
    // serves it. Called as the part is made, before its bindings are completed.
    void attach(QObject* item);
    bool attached() const { return attached_; }

protected:
    // With an item, served at once; without one, held until attach().
    QmlAdapter(std::string field, QObject* item, QmlDeferredPart* part);
    // The item, or null while it is held; throws once an attached item is gone.
    QObject* target() const;
    // Keeps the part's `values` (if any) up to date with what is shown.
    void mirror(const QVariant& value) const;
    virtual void apply(QObject* item) = 0;

    std::string field_;

private:
    QPointer<QObject> item_;
    QPointer<QmlDeferredPart> part_;
    // The key of `values`, made once: a refresh mirrors a dozen writes.
    QString partKey_;
    bool attached_;
};

// One property of an adapter's item, looked up by name once, when the item is known,
// rather than at every write. A QMetaProperty and not a QQmlProperty: QML's write removes
// the layout's binding of the property, where setProperty, as before, leaves it.
class QmlProperty {
public:
    QmlProperty() = default;
    QmlProperty(const QObject* item, const char* name);
    // As QObject::setProperty would, the look-up aside.
    void write(QObject* item, const QVariant& value) const;
    const QMetaProperty& meta() const { return property_; }

private:
    QMetaProperty property_;
    const char* name_ = nullptr;
};

// Item.visible.
class QmlPanel : public Panel, public QmlAdapter {
public:
    QmlPanel(std::string field, QObject* item, QmlDeferredPart* part = nullptr);
    void setShown(bool shown) override;

private:
    void apply(QObject* item) override;
    std::optional<bool> held_;
};

// Text.text, with textFormat forced to Text.PlainText, and set back at once whenever the
// layout changes it: texts from outside services must never act as markup (no links, no
// images fetched). A longer text than
// maxShownUnits shows its first maxShownUnits code units and "…": more never fits a
// phone's label, and laying it out would stall the UI.
class QmlTextLabel : public TextLabel, public QmlAdapter {
public:
    static constexpr qsizetype maxShownUnits = 1024;

    QmlTextLabel(std::string field, QObject* text, QmlDeferredPart* part = nullptr);
    void setText(const OptText& text) override;

    // Called after every text write with the label's field (held ones too), for
    // measuring tools; the app sets none.
    using WriteObserver = void (*)(const std::string& field);
    static void setWriteObserver(WriteObserver observer);

private:
    void apply(QObject* item) override;
    // Resolves the item's properties and keeps its format plain from now on.
    void serve(QObject* item);
    std::optional<QString> held_;
    QmlProperty text_;
};

// The item's color property "tint".
class QmlImage : public Image, public QmlAdapter {
public:
    QmlImage(std::string field, QObject* item, QmlDeferredPart* part = nullptr);
    void setTint(Rgba tint) override;

private:
    void apply(QObject* item) override;
    std::optional<QColor> held_;
    QmlProperty tint_;
};

// TextField.text, as typed (for a masked field too); a written text leaves the cursor at
// its end. Before its part is made, it reads as what was last written (empty if nothing).
class QmlInputField : public InputField, public QmlAdapter {
public:
    QmlInputField(std::string field, QObject* input, QmlDeferredPart* part = nullptr);
    Text text() const override;
    void setText(const Text& text) override;

private:
    void apply(QObject* item) override;
    std::optional<QString> held_;
};

// Triggers that come before its part is made are kept (each name once, in the order of
// its last use) and restored as it is made: the target starts in the state of the last
// one, without running its transition.
class QmlAnimator : public AnimationController, public QmlAdapter {
public:
    QmlAnimator(std::string field, QObject* controller, QmlDeferredPart* part = nullptr);
    void trigger(std::string_view name) override;

private:
    void apply(QObject* item) override;
    QStringList held_;
};

// The `state` of an Item or a StateGroup: the layout's states give each name its look.
class QmlStateView : public StateView, public QmlAdapter {
public:
    QmlStateView(std::string field, QObject* object, QmlDeferredPart* part = nullptr);
    void setState(std::string_view state) override;

private:
    void apply(QObject* item) override;
    std::optional<QString> held_;
    QmlProperty state_;
};

} // namespace brimwall::qt
