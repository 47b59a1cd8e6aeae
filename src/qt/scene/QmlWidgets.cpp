#include "qt/scene/QmlWidgets.h"

#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlDeferredPart.h"

#include <QVariant>

namespace brimwall::qt {

namespace {

void forcePlainText(QObject* text)
{
    // Qt::PlainText, which is also Text.PlainText.
    text->setProperty("textFormat", QVariant::fromValue(int(Qt::PlainText)));
}

// Laying a text out takes time and memory in step with its length, on the UI thread: a
// few MiB from an outside service froze the app for seconds and took hundreds of MiB.
QString shownText(const Text& text)
{
    if (text.size() <= QmlTextLabel::maxShownUnits)
        return QString::fromStdU16String(text);
    qsizetype n = QmlTextLabel::maxShownUnits;
    if (QChar::isHighSurrogate(text[std::size_t(n - 1)]))
        --n; // a pair stays whole
    return QString::fromUtf16(text.data(), n) + QChar(0x2026);
}

QmlTextLabel::WriteObserver writeObserver = nullptr;

QColor toColor(Rgba tint) { return QColor::fromRgbF(tint.redF(), tint.greenF(), tint.blueF(), tint.alphaF()); }

} // namespace

QmlAdapter::QmlAdapter(std::string field, QObject* item, QmlDeferredPart* part)
    : field_(std::move(field)), item_(item), part_(part), attached_(item != nullptr)
{
}

void QmlAdapter::attach(QObject* item)
{
    if (attached_ || !item)
        return;
    item_ = item;
    attached_ = true;
    apply(item);
}

QObject* QmlAdapter::target() const
{
    if (!attached_)
        return nullptr;
    if (!item_)
        throw WidgetGoneError(field_);
    return item_.data();
}

void QmlAdapter::mirror(const QVariant& value) const
{
    if (part_)
        part_->setValue(QString::fromStdString(field_), value);
}

QmlPanel::QmlPanel(std::string field, QObject* item, QmlDeferredPart* part) : QmlAdapter(std::move(field), item, part)
{
}

void QmlPanel::setShown(bool shown)
{
    if (QObject* item = target()) {
        static_cast<QQuickItem*>(item)->setVisible(shown);
    } else {
        held_ = shown;
    }
    mirror(shown);
}

void QmlPanel::apply(QObject* item)
{
    if (held_)
        static_cast<QQuickItem*>(item)->setVisible(*held_);
    held_.reset();
}

QmlTextLabel::QmlTextLabel(std::string field, QObject* text, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), text, part)
{
    if (text)
        forcePlainText(text);
}

void QmlTextLabel::setText(const OptText& text)
{
    const QString shown = text ? shownText(*text) : QString();
    if (QObject* label = target()) {
        // Again on every write: the layout may have rebound the format since.
        forcePlainText(label);
        label->setProperty("text", shown);
    } else {
        held_ = shown;
    }
    mirror(shown);
    if (Q_UNLIKELY(writeObserver != nullptr))
        writeObserver(field_);
}

void QmlTextLabel::apply(QObject* item)
{
    forcePlainText(item);
    if (held_)
        item->setProperty("text", *held_);
    held_.reset();
}

void QmlTextLabel::setWriteObserver(WriteObserver observer) { writeObserver = observer; }

QmlImage::QmlImage(std::string field, QObject* item, QmlDeferredPart* part) : QmlAdapter(std::move(field), item, part)
{
}

void QmlImage::setTint(Rgba tint)
{
    const QColor color = toColor(tint);
    if (QObject* item = target())
        item->setProperty("tint", color);
    else
        held_ = color;
    mirror(color);
}

void QmlImage::apply(QObject* item)
{
    if (held_)
        item->setProperty("tint", *held_);
    held_.reset();
}

QmlInputField::QmlInputField(std::string field, QObject* input, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), input, part)
{
}

Text QmlInputField::text() const
{
    if (QObject* input = target())
        return input->property("text").toString().toStdU16String();
    return held_ ? held_->toStdU16String() : Text();
}

void QmlInputField::setText(const Text& text)
{
    const QString shown = QString::fromStdU16String(text);
    if (QObject* input = target()) {
        input->setProperty("text", shown);
        // The operator goes on typing after what was filled in, not before it.
        input->setProperty("cursorPosition", shown.size());
    } else {
        held_ = shown;
    }
}

void QmlInputField::apply(QObject* item)
{
    if (held_) {
        item->setProperty("text", *held_);
        item->setProperty("cursorPosition", held_->size());
    }
    held_.reset();
}

QmlAnimator::QmlAnimator(std::string field, QObject* controller, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), controller, part)
{
}

void QmlAnimator::trigger(std::string_view name)
{
    const QString trigger = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (QObject* controller = target()) {
        static_cast<QmlAnimationController*>(controller)->trigger(trigger);
        return;
    }
    // Each name once: the list stays as short as the controller's map.
    held_.removeAll(trigger);
    held_ << trigger;
}

void QmlAnimator::apply(QObject* item)
{
    if (!held_.isEmpty())
        static_cast<QmlAnimationController*>(item)->restore(held_);
    held_.clear();
}

QmlStateView::QmlStateView(std::string field, QObject* object, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), object, part)
{
}

void QmlStateView::setState(std::string_view state)
{
    const QString name = QString::fromUtf8(state.data(), qsizetype(state.size()));
    if (QObject* object = target())
        object->setProperty("state", name);
    else
        held_ = name;
    mirror(name);
}

void QmlStateView::apply(QObject* item)
{
    if (held_)
        item->setProperty("state", *held_);
    held_.reset();
}

} // namespace brimwall::qt
