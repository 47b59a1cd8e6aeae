#include "qt/scene/QmlDeferredPart.h"

#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>

namespace brimwall::qt {

namespace {

// Keeps one property of the content in step with the part's property of the same name.
class PropertyForward : public QObject {
    Q_OBJECT
public:
    PropertyForward(QObject* from, QObject* to, QMetaProperty source, QMetaProperty target)
        : QObject(to), from_(from), to_(to), source_(source), target_(target)
    {
    }

public slots:
    void update() { target_.write(to_, source_.read(from_)); }

private:
    QObject* from_;
    QObject* to_;
    QMetaProperty source_;
    QMetaProperty target_;
};

} // namespace

QmlDeferredPart::QmlDeferredPart(QQuickItem* parent) : QQuickItem(parent) {}

QmlDeferredPart::~QmlDeferredPart() = default;

void QmlDeferredPart::setContent(QQmlComponent* content)
{
    if (content_ == content)
        return;
    if (item_) {
        qmlWarning(this) << "the content of a part is fixed once it is made";
        return;
    }
    content_ = content;
    emit contentChanged();
    if (isComponentComplete() && isVisible())
        make();
}

void QmlDeferredPart::setSource(const QUrl& source)
{
    if (source_ == source)
        return;
    if (item_ || content_) {
        qmlWarning(this) << "the content of a part is fixed once it is given";
        return;
    }
    source_ = source;
    emit sourceChanged();
    if (isComponentComplete() && isVisible())
        make();
}

void QmlDeferredPart::setNames(const QStringList& names)
{
    if (names_ == names)
        return;
    names_ = names;
    emit namesChanged();
}

void QmlDeferredPart::setValue(const QString& field, const QVariant& value)
{
    auto it = values_.find(field);
    if (it != values_.end() && *it == value)
        return;
    values_.insert(field, value);
    emit valuesChanged();
}

void QmlDeferredPart::make()
{
    if (item_ || making_ || !isComponentComplete())
        return;
    if (!content_ && !source_.isEmpty()) {
        QQmlEngine* engine = qmlEngine(this);
        const QQmlContext* own = qmlContext(this);
        if (!engine || !own)
            return;
        // At once: the part is wanted now; the imports are the layout's, already loaded. A
        // relative URL goes by the part's context: a part that is a file's root has the
        // context of the file using it, so such a file gives Qt.resolvedUrl(...).
        content_ = new QQmlComponent(engine, own->resolvedUrl(source_), QQmlComponent::PreferSynchronous, this);
    }
    if (!content_)
        return;
    QQmlContext* context = content_->creationContext();
    if (!context)
        context = qmlContext(this);
    if (!context || !context->isValid())
        return; // the layout is going
    making_ = true;
    QObject* object = content_->beginCreate(context);
    auto* content = qobject_cast<QQuickItem*>(object);
    if (!content) {
        if (object) {
            content_->completeCreate();
            delete object;
        }
        qmlWarning(this) << "the part's content could not be made"
                         << (content_->isError() ? ": " + content_->errorString() : QStringLiteral(": it is no Item"));
        making_ = false;
        return;
    }
    forwardProperties(*content);
    content->setParent(this);
    content->setParentItem(this);
    content->setSize(size());
    // Hidden while it is made, then shown: the content sees itself shown as on any later
    // show (a page's or a sheet's appearing animation runs).
    content->setVisible(false);
    if (observer_)
        observer_->partMaking(*this, *content);
    content_->completeCreate();
    item_ = content;
    if (observer_)
        observer_->partMade(*this, *content);
    content->setVisible(true);
    making_ = false;
    emit itemChanged();
}

void QmlDeferredPart::forwardProperties(QQuickItem& content)
{
    // Only what the layout declares on both: the part's QML properties beyond its C++ ones,
    // the content's beyond an Item's.
    const QMetaObject* own = metaObject();
    const QMetaObject* other = content.metaObject();
    QVariantMap initial;
    for (int i = QQuickItem::staticMetaObject.propertyCount(); i < other->propertyCount(); ++i) {
        const QMetaProperty target = other->property(i);
        const int index = own->indexOfProperty(target.name());
        if (index < QmlDeferredPart::staticMetaObject.propertyCount() || !target.isWritable())
            continue;
        const QMetaProperty source = own->property(index);
        initial.insert(QString::fromLatin1(target.name()), source.read(this));
        if (!source.hasNotifySignal())
            continue;
        auto* forward = new PropertyForward(this, &content, source, target);
        connect(this, source.notifySignal(), forward,
            forward->metaObject()->method(forward->metaObject()->indexOfSlot("update()")));
    }
    if (!initial.isEmpty())
        content_->setInitialProperties(&content, initial);
}

void QmlDeferredPart::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Not as its layout is taken apart: an item whose parent goes is visible by itself.
    if (change == ItemVisibleHasChanged && data.boolValue && !item_ && isComponentComplete() && parentItem())
        make();
}

void QmlDeferredPart::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (item_ && newGeometry.size() != oldGeometry.size())
        item_->setSize(newGeometry.size());
}

void QmlDeferredPart::componentComplete()
{
    QQuickItem::componentComplete();
    if (isVisible())
        make();
}

} // namespace brimwall::qt

#include "QmlDeferredPart.moc"
