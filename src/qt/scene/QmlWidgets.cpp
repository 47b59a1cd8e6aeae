/*
 * Passes widget calls on to QML items, mostly as property writes. A setter asks target() first:
 * given an item it writes to it, given null it keeps the value in held_, and if the item is gone
 * the throw comes before anything is written or mirrored. attach() later runs the class's apply(),
 * which hands over the held value and empties held_. Where a property is looked up once, that
 * happens in the constructor if the item is there, otherwise in apply().
 */
#include "qt/scene/QmlWidgets.h"

#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlDeferredPart.h"

#include <QMetaMethod>
#include <QVariant>

namespace brimwall::qt {

// Keeps a label's textFormat at Text.PlainText whatever the layout sets it to later (a
// binding that changes, an assignment): set back as it changes, before anything lays the
// text out again, so no write has to set it again.
class PlainTextKeeper : public QObject {
    Q_OBJECT
public:
    PlainTextKeeper(QObject* text, const QmlProperty& format) : QObject(text), text_(text), format_(format) {}

public slots:
    // The write may signal a change and so call this again; the nested call reads PlainText and
    // stops.
    void keep()
    {
        if (format_.meta().read(text_).toInt() != int(Qt::PlainText))
            format_.write(text_, plainText());
    }

public:
    // Qt::PlainText, which is also Text.PlainText.
    static QVariant plainText() { return QVariant::fromValue(int(Qt::PlainText)); }

private:
    QObject* text_; // the parent
    QmlProperty format_;
};

namespace {

void forcePlainText(QObject* text)
{
    const QmlProperty format(text, "textFormat");
    format.write(text, PlainTextKeeper::plainText());
    const QMetaMethod changed = format.meta().notifySignal();
    // Without a textFormat property, or without a notify signal on it, there is nothing to watch
    // and no keeper is made.
    if (!changed.isValid())
        return;
    auto* keeper = new PlainTextKeeper(text, format);
    // The signal is a QMetaMethod, so the slot must be one too. It is found by its signature:
    // renaming keep() means changing this string.
    const QMetaMethod keep = keeper->metaObject()->method(keeper->metaObject()->indexOfSlot("keep()"));
    QObject::connect(text, changed, keeper, keep);
}

// Laying a text out takes time and memory in step with its length, on the UI thread: a
// few MiB from an outside service froze the app for seconds and took hundreds of MiB.
QString shownText(const Text& text)
{
    if (text.size() <= QmlTextLabel::maxShownUnits)
        return QString::fromStdU16String(text);
    qsizetype n = QmlTextLabel::maxShownUnits;
    // With a high surrogate at index 1023, n drops to 1023 and the pair is left out entirely; the
    // ellipsis then makes 1024 units instead of 1025.
    if (QChar::isHighSurrogate(text[std::size_t(n - 1)]))
        --n; // a pair stays whole
    return QString::fromUtf16(text.data(), n) + QChar(0x2026);
}

// One pointer for all labels; null switches the call in setText() off.
QmlTextLabel::WriteObserver writeObserver = nullptr;

QColor toColor(Rgba tint) { return QColor::fromRgbF(tint.redF(), tint.greenF(), tint.blueF(), tint.alphaF()); }

} // namespace

QmlAdapter::QmlAdapter(std::string field, QObject* item, QmlDeferredPart* part)
    : field_(std::move(field)),
      item_(item),
      part_(part),
      partKey_(part ? QString::fromStdString(field_) : QString()),
      attached_(item != nullptr)
{
}

// Takes effect once: a null item, or any item after the first, is ignored. An adapter constructed
// with an item counts as attached already.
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
    // A null item_ alone could mean "not made yet" or "destroyed"; attached_ tells the two apart.
    if (!attached_)
        return nullptr;
    if (!item_)
        throw WidgetGoneError(field_);
    return item_.data();
}

void QmlAdapter::mirror(const QVariant& value) const
{
    if (part_)
        part_->setValue(partKey_, value);
}

// Keeps the pointer and not a copy, so the name must outlive this object, as a string literal
// does. An unknown name leaves property_ invalid, and write() then goes by name_.
QmlProperty::QmlProperty(const QObject* item, const char* name) : name_(name)
{
    const QMetaObject* meta = item->metaObject();
    property_ = meta->property(meta->indexOfProperty(name));
}

void QmlProperty::write(QObject* item, const QVariant& value) const
{
    if (property_.isValid())
        property_.write(item, value);
    else if (name_)
        item->setProperty(name_, value); // none of that name: a dynamic one, as before
}

QmlPanel::QmlPanel(std::string field, QObject* item, QmlDeferredPart* part) : QmlAdapter(std::move(field), item, part)
{
}

void QmlPanel::setShown(bool shown)
{
    if (QObject* item = target()) {
        // An unchecked cast: the item handed to this adapter must be a QQuickItem.
        static_cast<QQuickItem*>(item)->setVisible(shown);
    } else {
        held_ = shown;
    }
    mirror(shown);
}

void QmlPanel::apply(QObject* item)
{
    // Empty means setShown() was not called while waiting, so the layout's own visibility stays.
    if (held_)
        static_cast<QQuickItem*>(item)->setVisible(*held_);
    held_.reset();
}

QmlTextLabel::QmlTextLabel(std::string field, QObject* text, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), text, part)
{
    if (text)
        serve(text);
}

void QmlTextLabel::serve(QObject* item)
{
    // Plain format first, since apply() writes the held text right after this.
    forcePlainText(item);
    text_ = QmlProperty(item, "text");
}

void QmlTextLabel::setText(const OptText& text)
{
    // No text becomes an empty string, which is still a held value: apply() will clear the
    // layout's own text with it.
    const QString shown = text ? shownText(*text) : QString();
    if (QObject* label = target()) {
        text_.write(label, shown);
    } else {
        held_ = shown;
    }
    mirror(shown);
    if (Q_UNLIKELY(writeObserver != nullptr))
        writeObserver(field_);
}

void QmlTextLabel::apply(QObject* item)
{
    serve(item);
    if (held_)
        text_.write(item, *held_);
    held_.reset();
}

void QmlTextLabel::setWriteObserver(WriteObserver observer) { writeObserver = observer; }

QmlImage::QmlImage(std::string field, QObject* item, QmlDeferredPart* part) : QmlAdapter(std::move(field), item, part)
{
    if (item)
        tint_ = QmlProperty(item, "tint");
}

void QmlImage::setTint(Rgba tint)
{
    const QColor color = toColor(tint);
    if (QObject* item = target())
        tint_.write(item, color);
    else
        held_ = color;
    mirror(color);
}

void QmlImage::apply(QObject* item)
{
    tint_ = QmlProperty(item, "tint");
    if (held_)
        tint_.write(item, *held_);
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
        // Set after the text, because the position counts units of the new text: 5 for "admin",
        // which may lie past the end of the old one.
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
    // Moved to the end if already there: a, b, a leaves b, a, so the last entry is the latest
    // trigger.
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
    if (object)
        state_ = QmlProperty(object, "state");
}

void QmlStateView::setState(std::string_view state)
{
    const QString name = QString::fromUtf8(state.data(), qsizetype(state.size()));
    if (QObject* object = target())
        state_.write(object, name);
    else
        held_ = name;
    mirror(name);
}

void QmlStateView::apply(QObject* item)
{
    // Needed before the write below: a default QmlProperty has neither property nor name and
    // writes nothing.
    state_ = QmlProperty(item, "state");
    if (held_)
        state_.write(item, *held_);
    held_.reset();
}

} // namespace brimwall::qt

#include "QmlWidgets.moc"
