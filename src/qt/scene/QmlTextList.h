#pragma once
// The text list widget served by a QML item with a `property var model` (a Repeater or a
// ListView draws it, qml/connect/RecentServersRow.qml): the adapter gives it a list model of
// its own, one row a text in the role `text`. Held weakly, as the other adapters; in a
// deferred part, the texts written before the item exists are kept and given to it as it
// is made (see QmlWidgets.h).
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Widgets.h"
#include "qt/scene/QmlWidgets.h"
#endif

#include <QPointer>
#include <QStringList>
#include <QStringListModel>

#include <string>
#include <vector>

namespace brimwall::qt {

// Qt's list of strings, its display role named `text` for the delegates.
class TextListModel : public QStringListModel {
    Q_OBJECT
public:
    using QStringListModel::QStringListModel;
    QHash<int, QByteArray> roleNames() const override;
};

class QmlTextListView : public TextListView, public QmlAdapter {
public:
    QmlTextListView(std::string field, QObject* item, QmlDeferredPart* part = nullptr);
    void setTexts(const std::vector<Text>& texts) override;

private:
    void apply(QObject* item) override;
    QPointer<TextListModel> model_;
    QStringList held_;
};

} // namespace brimwall::qt
