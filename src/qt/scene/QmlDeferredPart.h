#pragma once
// A part of a layout made when it is first shown, a QML type of the module Brimwall.Scene:
//
//     DeferredPart {
//         objectName: "SERVERSTATUSPANEL"        // the part's own field: its `visible`
//         names: ["ServerStatusText", "PlayersChart", "OnPullRefresh"]
//         visible: false
//         readonly property string players: values.OnlinePlayersText ?? "\u2014"
//         PanelPage { ... }                       // the content, made on the first show
//     }
//
// The content is a Component (or the file named by `source`, compiled then), made once, synchronously, the first time
// the part is visible (or at make()), as a child item filling the part, and kept from then on: a second show is a show.
// `names` lists every field and handler name that the content binds, so that the binder knows them before they exist:
// it holds what the components write to them and hands it over as the content is made, before its bindings are
// completed, so that the first frame of the part shows the latest values. `values` keeps
// the last value written to each of the part's text labels, state views, tinted images
// and panels, made or not, for the rest of the layout to read.
//
// The content may declare required properties of the part's own (say `required property
// string serverState` on both): the part sets them as it makes the content and keeps them
// in step with its own, so that the content reaches the scene's values through its own
// properties (a Component's objects do not see the ids around it).
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brimwall::qt {

class QmlDeferredPart;

// The binder's side of a part: told as its content is made, once before the content's
// bindings are completed and once after.
class DeferredPartObserver {
public:
    virtual ~DeferredPartObserver() = default;
    virtual void partMaking(QmlDeferredPart& part, QQuickItem& content) = 0;
    virtual void partMade(QmlDeferredPart& part, QQuickItem& content) = 0;
};

class QmlDeferredPart : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeferredPart)
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)
    // The content's file instead of the content itself: compiled when the part is made, not
    // with the layout, so the types only the content uses cost nothing until then.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QStringList names READ names WRITE setNames NOTIFY namesChanged)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
    // A map, typed var for QML: what it holds depends on the part.
    Q_PROPERTY(QVariant values READ values NOTIFY valuesChanged)
    Q_CLASSINFO("DefaultProperty", "content")

public:
    explicit QmlDeferredPart(QQuickItem* parent = nullptr);
    ~QmlDeferredPart() override;

    QQmlComponent* content() const { return content_; }
    void setContent(QQmlComponent* content);
    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    QStringList names() const { return names_; }
    void setNames(const QStringList& names);
    QQuickItem* item() const { return item_; }
    QVariant values() const { return values_; }

    // Makes the content now, if it is not made yet.
    Q_INVOKABLE void make();

    // The binder's hooks; none by default.
    void setObserver(DeferredPartObserver* observer) { observer_ = observer; }
    // Keeps a field's last value in `values`; a change notifies the layout.
    void setValue(const QString& field, const QVariant& value);

signals:
    void contentChanged();
    void sourceChanged();
    void namesChanged();
    void itemChanged();
    void valuesChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    void forwardProperties(QQuickItem& content);

    QPointer<QQmlComponent> content_;
    QUrl source_;
    QStringList names_;
    QPointer<QQuickItem> item_;
    QVariantMap values_;
    DeferredPartObserver* observer_ = nullptr;
    bool making_ = false;
};

} // namespace brimwall::qt
