import QtQuick
import QtQuick.Layouts
import Brimwall
import Brimwall.Scene

// The antibot status panel: what Brimwall blocks and allows on this server, and its licence.
// Made when first shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    id: antibotPanel
    objectName: "ANTIBOTSTATUSPANEL"
    required property int gridColumns
    // As written by the app; the home panel repeats them.
    readonly property string blacklisted: antibotPanel.values.servblacklistedips ?? "\u2014"
    readonly property string whitelisted: antibotPanel.values.servwhitelistedips ?? "\u2014"

    names: ["servblacklistedips", "servwhitelistedips", "servlicencecode", "BlacklistChart", "OnPullRefresh",
        "OnClickRange1h", "OnClickRange24h", "OnClickRange7d", "OnClickRange30d"]
    visible: false      // the app shows one page at a time

    PanelPage {
        id: page
        required property int gridColumns
        intro: qsTr("How Brimwall is protecting this server right now.")

        GridLayout {
            Layout.fillWidth: true
            columns: page.gridColumns
            columnSpacing: Theme.gap
            rowSpacing: Theme.gap

            StatCard {
                valueName: "servblacklistedips"
                caption: qsTr("Blacklisted IPs")
                detail: qsTr("Blocked on this server")
                iconName: "ban"
                accent: Theme.danger
            }
            StatCard {
                valueName: "servwhitelistedips"
                caption: qsTr("Whitelisted IPs")
                detail: qsTr("Allowed on this server")
                iconName: "check"
            }
            StatCard {
                valueName: "servlicencecode"
                Layout.columnSpan: page.gridColumns
                caption: qsTr("Licence code")
                detail: qsTr("The Brimwall licence this server runs under.")
                iconName: "key"
                accent: Theme.warning
                mono: true
                valueSize: 18
                wrapValue: true
            }
        }

        TrendChart {
            objectName: "BlacklistChart"
            Layout.fillWidth: true
            title: qsTr("Blacklisted IPs")
            lineColor: Theme.danger
            spanColor: Theme.warning
        }
    }
}
