#include "qt/scene/QmlWidgets.h"

#include "qt/scene/QmlAnimationController.h"

#include <QColor>
#include <QVariant>

namespace brimwall::qt {

namespace {

template <class T> T* live(const QPointer<T>& p, const std::string& field)
{
    if (!p)
        throw WidgetGoneError(field);
    return p.data();
}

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

} // namespace

QmlPanel::QmlPanel(std::string field, QQuickItem* item) : field_(std::move(field)), item_(item) {}

void QmlPanel::setShown(bool shown) { live(item_, field_)->setVisible(shown); }

QmlTextLabel::QmlTextLabel(std::string field, QObject* text) : field_(std::move(field)), text_(text)
{
    forcePlainText(text);
}

void QmlTextLabel::setText(const OptText& text)
{
    QObject* label = live(text_, field_);
    // Again on every write: the layout may have rebound the format since.
    forcePlainText(label);
    label->setProperty("text", text ? shownText(*text) : QString());
    if (Q_UNLIKELY(writeObserver != nullptr))
        writeObserver(field_);
}

void QmlTextLabel::setWriteObserver(WriteObserver observer) { writeObserver = observer; }

QmlImage::QmlImage(std::string field, QObject* item) : field_(std::move(field)), item_(item) {}

void QmlImage::setTint(Rgba tint)
{
    live(item_, field_)->setProperty("tint", QColor::fromRgbF(tint.redF(), tint.greenF(), tint.blueF(), tint.alphaF()));
}

QmlInputField::QmlInputField(std::string field, QObject* input) : field_(std::move(field)), input_(input) {}

Text QmlInputField::text() const { return live(input_, field_)->property("text").toString().toStdU16String(); }

void QmlInputField::setText(const Text& text)
{
    QObject* input = live(input_, field_);
    const QString shown = QString::fromStdU16String(text);
    input->setProperty("text", shown);
    // The operator goes on typing after what was filled in, not before it.
    input->setProperty("cursorPosition", shown.size());
}

QmlAnimator::QmlAnimator(std::string field, QmlAnimationController* controller)
    : field_(std::move(field)), controller_(controller)
{
}

void QmlAnimator::trigger(std::string_view name)
{
    live(controller_, field_)->trigger(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

QmlStateView::QmlStateView(std::string field, QObject* object) : field_(std::move(field)), object_(object) {}

void QmlStateView::setState(std::string_view state)
{
    live(object_, field_)->setProperty("state", QString::fromUtf8(state.data(), qsizetype(state.size())));
}

} // namespace brimwall::qt
