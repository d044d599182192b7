import QtQuick

// The button of one row of a ButtonList: only the current row's takes the focus by Tab, and
// Up and Down hand it to the row above or below.
SmallButton {
    required property ButtonList list
    required property int row

    // While it has the focus it keeps its stop, even as its row goes away.
    focusPolicy: list.currentIndex === row || activeFocus ? Qt.StrongFocus : Qt.ClickFocus
    onActiveFocusChanged: if (activeFocus) list.currentIndex = row
    Keys.onUpPressed: list.focusRow(row - 1)
    Keys.onDownPressed: list.focusRow(row + 1)
}
