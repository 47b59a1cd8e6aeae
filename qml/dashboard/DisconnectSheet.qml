import QtQuick
import Brimwall
import Brimwall.Scene

// The question before the app forgets the server's address and goes back to the
// connection screen. Cancel, the cross, a tap beside the sheet and the keys all say no.
// Made when first opened (DeferredPart), from a file of its own, so that the sheet's types
// cost the dashboard's start nothing.
DeferredPart {
    id: disconnectSheet
    objectName: "DisconnectConfirmPanel"
    required property string serverAddress

    names: ["OnClickConfirmDisconnect", "OnClickCancelDisconnect"]
    anchors.fill: parent
    visible: false
    z: 10
    source: Qt.resolvedUrl("DisconnectSheetContent.qml")

    // For Back and Escape: the cross's own press.
    function requestClose() { (disconnectSheet.item as BottomSheet)?.requestClose() }
}
