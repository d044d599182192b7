import QtQml

// An object made the first time it is asked for, such as a sheet: most starts of the window
// open none. It is made from its file by name, so that not even its type, nor the types
// only it uses, are loaded before then.
QtObject {
    // The QML file beside this one, the properties it is made with, and the object it is
    // made in.
    required property string source
    property var properties: ({})
    required property QtObject holder
    property QtObject made: null

    function get() {
        if (!made)
            made = Qt.createComponent(source).createObject(holder, properties);
        return made;
    }
}
