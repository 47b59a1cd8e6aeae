import QtQuick
import QtQuick.Layouts
import Brimwall

// One figure on the dashboard: icon, the value label the app writes, and what it means.
Rectangle {
    id: card
    property string caption: ""
    property string detail: ""
    property string iconName: "info"
    property string badge: ""
    property color accent: Theme.accent
    property alias valueName: valueLabel.objectName
    property alias value: valueLabel.text
    property alias valueColor: valueLabel.color
    property int valueSize: 26
    property bool mono: false
    property bool wrapValue: false      // long free-form values (licence code, version)
    readonly property alias valueItem: valueLabel
    readonly property bool wide: width >= 250
    default property alias extras: column.data      // anything below the caption

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 100          // equal columns in a grid, whatever the value length
    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius
    color: Theme.surface
    border.width: 1
    border.color: Theme.stroke

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 0

        // Wide cards put the caption beside the icon; narrow grid cards keep it under the value.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.13)
                Icon { anchors.centerIn: parent; name: card.iconName; size: 19; color: card.accent }
            }
            Text {
                visible: card.wide
                Layout.fillWidth: true
                text: card.caption
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: true
                color: Theme.textMuted
            }
            Item { visible: !card.wide; Layout.fillWidth: true }
            Rectangle {
                visible: card.badge !== ""
                Layout.alignment: Qt.AlignTop
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: 22
                radius: 11
                color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.13)
                border.width: 1
                border.color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.4)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.badge
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.bold: true
                    color: card.accent
                }
            }
        }

        Text {
            id: valueLabel
            Layout.fillWidth: true
            Layout.topMargin: 14
            text: "\u2014"
            textFormat: Text.PlainText
            color: Theme.text
            font.family: card.mono ? Theme.monoFamily : Theme.fontFamily
            font.pixelSize: card.valueSize
            font.bold: true
            // Short figures shrink to fit the card; long free text wraps and is cut after
            // three lines, so nothing from the services can push the layout off screen.
            fontSizeMode: card.wrapValue ? Text.FixedSize : Text.HorizontalFit
            minimumPixelSize: 15
            wrapMode: card.wrapValue ? Text.WrapAtWordBoundaryOrAnywhere : Text.NoWrap
            maximumLineCount: card.wrapValue ? 3 : 1
            elide: Text.ElideRight
        }

        Text {
            visible: !card.wide
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: card.caption
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.bold: true
            color: Theme.textMuted
        }
        Text {
            visible: card.detail !== ""
            Layout.fillWidth: true
            Layout.topMargin: 2
            text: card.detail
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textDim
        }
    }
}
