import QtQml

// An object made the first time it is asked for, such as a sheet: most starts of the window
// open none, and each sheet is a tree of views that would otherwise be built, bound and
// laid out before the first frame.
QtObject {
    id: onDemand
    // What is made, declared inside; and the object it is made in.
    default property Component component
    required property QtObject holder
    property QtObject made: null

    function get() {
        if (!made)
            made = component.createObject(holder);
        return made;
    }
}
