import QtQuick
import QtQuick.Window

// The app's one window, phone portrait. The scene host puts the current scene into
// sceneContainer and swaps it when another scene has loaded.
Window {
    id: window
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 560
    visible: true
    title: "Brimwall"
    color: "#050806"

    Item {
        id: sceneContainer
        objectName: "sceneContainer"
        anchors.fill: parent
    }
}
