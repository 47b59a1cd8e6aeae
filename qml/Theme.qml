pragma Singleton
import QtQuick

// Shared palette and metrics of every screen.
QtObject {
    readonly property color bgTop: "#0B130E"
    readonly property color bgBottom: "#050806"
    readonly property color surface: "#101914"
    readonly property color surfaceRaised: "#15211A"
    readonly property color surfaceSunken: "#0A100C"
    readonly property color stroke: "#1F3227"
    readonly property color strokeStrong: "#2C4636"
    readonly property color text: "#E9F3EC"
    readonly property color textMuted: "#97AC9E"
    readonly property color textDim: "#627A6A"
    readonly property color accent: "#2EDB72"
    readonly property color accentSoft: "#7CF0A8"
    readonly property color accentDeep: "#12803F"
    readonly property color accentInk: "#03170A"
    readonly property color danger: "#FF7A70"
    readonly property color dangerSoft: "#3A1714"
    readonly property color warning: "#F2C45A"

    readonly property string fontFamily: "DejaVu Sans"
    readonly property string monoFamily: "DejaVu Sans Mono"
    readonly property int radius: 16
    readonly property int gap: 12
}
