import QtQuick.Dialogs
import Tavrin.Ui

// The platform's folder dialog for the keep list. In a file of its own, made by URL, so
// that the dialogs' module is loaded only when a folder is to be picked.
FolderDialog {
    required property Model m
    title: qsTr("选择不清理的文件夹")
    onAccepted: m.keep.add(selectedFolder)
}
