import QtQuick
import Brimwall.Scene

// Line icons drawn on a 24 x 24 grid and scaled to `size`; an unknown name draws nothing.
PaintedIcon {
    property string name: "home"

    implicitWidth: size
    implicitHeight: size
    path: IconPaths.paths[name] || ""
}
