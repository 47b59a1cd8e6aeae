import QtQuick
import QtQuick.Window

// The app's one window, phone portrait. The scene host puts the current scene into
// sceneContainer and swaps it when another scene has loaded. Hidden until the first scene
// is on show (QmlSceneHost::showWindowWithFirstScene), so that its first frame draws it.
Window {
    id: window
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 560
    visible: false
    title: "Brimwall"
    color: "#050806"

    // The window's own size rather than its content item's, which stays empty until the
    // window is shown: the first scene is laid out once, at the size it is shown at.
    Item {
        id: sceneContainer
        objectName: "sceneContainer"
        width: window.width
        height: window.height
    }
}
