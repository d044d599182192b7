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
}
