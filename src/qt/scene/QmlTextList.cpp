/*
 * Turns the texts of a list widget into rows of a string list model that the item's delegates
 * draw. Until the item exists the rows wait in held_, and apply() builds the model from them.
 */
#include "qt/scene/QmlTextList.h"

#include <QVariant>

namespace brimwall::qt {

QHash<int, QByteArray> TextListModel::roleNames() const { return {{Qt::DisplayRole, "text"}}; }

QmlTextListView::QmlTextListView(std::string field, QObject* item, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), item, part)
{
    // The base constructor cannot call this class's apply(), so an item given at once is served
    // here.
    if (item)
        apply(item);
}

void QmlTextListView::setTexts(const std::vector<Text>& texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const Text& text : texts)
        list << QString::fromStdU16String(text);
    if (!target()) {
        held_ = std::move(list);
        return;
    }
    if (!model_)
        throw WidgetGoneError(field_);
    // The same rows again keep their delegates.
    if (model_->stringList() != list)
        model_->setStringList(list);
}

void QmlTextListView::apply(QObject* item)
{
    // A child of the item, so it goes when the item goes and model_ turns null.
    model_ = new TextListModel(held_, item);
    held_.clear();
    item->setProperty("model", QVariant::fromValue<QObject*>(model_.data()));
}

} // namespace brimwall::qt
