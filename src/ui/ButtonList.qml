import QtQuick

// A list whose rows each hold one RowButton. The list is one stop of the Tab key, the
// button of its current row, and Up and Down move along the rows, as in a list box. A
// delegate names its button in a property `button`.
ScrollList {
    id: list

    // Gives the button of `row` (kept in range) the focus, as the keyboard moves it.
    function focusRow(row) {
        if (count === 0)
            return;
        currentIndex = Math.max(0, Math.min(row, count - 1));
        positionViewAtIndex(currentIndex, ListView.Contain);
        const item = itemAtIndex(currentIndex);
        if (item)
            item.button.forceActiveFocus(Qt.TabFocusReason);
    }

    // Runs `action` for the button `button` of row `row`; when `action` returns true, the
    // row has gone, and if the button had the focus from the keyboard, the focus goes to the
    // row that takes its place.
    function actOnRow(row, button, action) {
        const byKeyboard = button.visualFocus;
        if (action() && byKeyboard)
            Qt.callLater(list.focusRow, row);
    }
}
