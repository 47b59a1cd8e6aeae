import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes

// A trend of one figure over the chosen range, as HistoryCharts draws it: `chart` is set by
// the app (src/qt/scene/QmlCharts.h gives its shape), everything here follows from it. The
// line breaks where nothing was sampled; the band around it spans each bucket's lowest and
// highest value; attacks are shaded. Nothing moves by itself: one frame per new chart.
Rectangle {
    id: card
    property var chart: null
    property string title: ""
    property color lineColor: theme.accent
    property color spanColor: theme.danger
    property bool showRangeBar: true
    property int plotHeight: 150
    readonly property bool empty: !chart || chart.empty

    Theme { id: theme }

    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32
    radius: theme.radius
    color: theme.surface
    border.width: 1
    border.color: theme.stroke
    Accessible.role: Accessible.Chart
    Accessible.name: card.empty ? card.title + ": " + qsTr("no samples")
                                : qsTr("%1, %2: now %3, lowest %4, highest %5")
                                      .arg(card.title).arg(chart.rangeText).arg(chart.current).arg(chart.min).arg(chart.max)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: card.title
                elide: Text.ElideRight
                font.family: theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: theme.text
            }
            Text {
                Layout.fillWidth: true
                text: card.chart ? card.chart.rangeText : ""
                elide: Text.ElideRight
                font.family: theme.fontFamily
                font.pixelSize: 12
                color: theme.textMuted
            }
        }

        // Of the whole range: the latest value, the lowest and the highest.
        Row {
            spacing: 28
            Repeater {
                model: [
                    [qsTr("NOW"), card.chart ? card.chart.current : ""],
                    [qsTr("MIN"), card.chart ? card.chart.min : ""],
                    [qsTr("MAX"), card.chart ? card.chart.max : ""]
                ]
                delegate: Column {
                    required property var modelData
                    spacing: 1
                    Text {
                        text: modelData[0]
                        font.family: theme.fontFamily
                        font.pixelSize: 10
                        font.bold: true
                        font.letterSpacing: 1.2
                        color: theme.textDim
                    }
                    Text {
                        text: modelData[1] !== "" ? modelData[1] : "\u2014"
                        font.family: theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: theme.text
                    }
                }
            }
        }

        Item {
            id: frame
            readonly property int axisWidth: 52
            readonly property int timeHeight: 18
            Layout.fillWidth: true
            implicitHeight: card.plotHeight + timeHeight

            Item {
                id: plot
                x: frame.axisWidth
                width: frame.width - frame.axisWidth
                height: card.plotHeight
                clip: true

                // Attacks, under everything else.
                Repeater {
                    model: card.chart ? card.chart.spans : []
                    delegate: Rectangle {
                        required property var modelData
                        x: modelData.from * plot.width
                        width: Math.max(2, (modelData.to - modelData.from) * plot.width)
                        height: plot.height
                        color: Qt.rgba(card.spanColor.r, card.spanColor.g, card.spanColor.b, modelData.ongoing ? 0.22 : 0.13)
                        Rectangle {
                            width: parent.width
                            height: 2
                            color: Qt.rgba(card.spanColor.r, card.spanColor.g, card.spanColor.b, 0.7)
                        }
                    }
                }

                Repeater {
                    model: card.chart ? card.chart.valueLabels : []
                    delegate: Rectangle {
                        required property var modelData
                        y: Math.min(plot.height - 1, modelData.at * plot.height)
                        width: plot.width
                        height: 1
                        color: theme.stroke
                    }
                }
                Repeater {
                    model: card.chart ? card.chart.timeLabels : []
                    delegate: Rectangle {
                        required property var modelData
                        x: Math.min(plot.width - 1, modelData.at * plot.width)
                        width: 1
                        height: plot.height
                        color: Qt.rgba(theme.stroke.r, theme.stroke.g, theme.stroke.b, 0.6)
                    }
                }

                Shape {
                    anchors.fill: parent
                    // The GL path renderer of Qt 6.4 does not antialias by itself; the software
                    // one draws through QPainter, which does.
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                    layer.samples: 4
                    layer.smooth: true

                    ShapePath {
                        scale: Qt.size(plot.width, plot.height)
                        strokeColor: "transparent"
                        fillColor: Qt.rgba(card.lineColor.r, card.lineColor.g, card.lineColor.b, 0.16)
                        PathMultiline { paths: card.chart ? card.chart.bands : [] }
                    }
                    ShapePath {
                        scale: Qt.size(plot.width, plot.height)
                        strokeColor: card.lineColor
                        strokeWidth: 2
                        fillColor: "transparent"
                        joinStyle: ShapePath.RoundJoin
                        capStyle: ShapePath.RoundCap
                        PathMultiline { paths: card.chart ? card.chart.lines : [] }
                    }
                }

                // A segment of one bucket has no line to draw.
                Repeater {
                    model: card.chart ? card.chart.dots : []
                    delegate: Rectangle {
                        required property var modelData
                        x: modelData.x * plot.width - 2.5
                        y: modelData.y * plot.height - 2.5
                        width: 5
                        height: 5
                        radius: 2.5
                        color: card.lineColor
                    }
                }

                Text {
                    anchors.centerIn: parent
                    visible: card.empty
                    text: qsTr("No samples in this range yet")
                    font.family: theme.fontFamily
                    font.pixelSize: 13
                    color: theme.textDim
                }
            }

            Repeater {
                model: card.chart ? card.chart.valueLabels : []
                delegate: Text {
                    required property var modelData
                    width: frame.axisWidth - 8
                    y: Math.max(0, Math.min(plot.height - height, modelData.at * plot.height - height / 2))
                    horizontalAlignment: Text.AlignRight
                    text: modelData.text
                    elide: Text.ElideLeft
                    font.family: theme.fontFamily
                    font.pixelSize: 10
                    color: theme.textDim
                }
            }
            Repeater {
                model: card.chart ? card.chart.timeLabels : []
                delegate: Text {
                    required property var modelData
                    x: plot.x + Math.max(0, Math.min(plot.width - width, modelData.at * plot.width - width / 2))
                    y: plot.height + 4
                    text: modelData.text
                    font.family: theme.fontFamily
                    font.pixelSize: 10
                    color: theme.textDim
                }
            }
        }

        RangeBar {
            visible: card.showRangeBar
            Layout.alignment: Qt.AlignHCenter
            selected: card.chart ? card.chart.range : ""
        }
    }
}
