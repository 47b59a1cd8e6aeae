#pragma once
// The side menu's seven animation controllers, in the order their triggers go out, each
// with the prefix of its two triggers ("_startanim" as the menu opens, "_exitanim" as it
// closes): the one table of them for the logic's tests and the screens'.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace brimwall::testing {

inline const QList<QPair<QString, QString>> menuControllers{
    {"BurgerMenuAnim", "buttonburgermenu"},
    {"HomeButtonAnim", "buttonhome"},
    {"ServerStatusButtonAnim", "buttonserverstatus"},
    {"AntiBotStatusButtonAnim", "buttonantibotstatus"},
    {"AttacksLogsButtonAnim", "buttonattackslogs"},
    {"GlobalStatsButtonAnim", "ButtonGlobalStats"},
    {"RankingButtonAnim", "ButtonRanking"},
};

inline QString openingTrigger(const QPair<QString, QString>& controller) { return controller.second + "_startanim"; }
inline QString closingTrigger(const QPair<QString, QString>& controller) { return controller.second + "_exitanim"; }

// The triggers of one opening or one closing, in order.
inline QStringList menuTriggers(bool opening)
{
    QStringList out;
    for (const auto& c : menuControllers)
        out << (opening ? openingTrigger(c) : closingTrigger(c));
    return out;
}

} // namespace brimwall::testing
