import QtQuick
import QtQuick.Controls
import Datewright.Task_editor

// A pop-up choice of {text, value} options showing the stored value; a value
// no option holds selects none. `emptyMeans` is the option an empty value reads as.
PickerBox {
    id: picker
    property var options: []
    property string stored: ""
    property string emptyMeans: ""
    signal picked(string value)
    readonly property int storedIndex: {
        const wanted = stored === "" ? emptyMeans : stored
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === wanted) return i
        return -1
    }
    model: options
    textRole: "text"
    valueRole: "value"
    currentIndex: storedIndex
    displayText: currentIndex >= 0 ? options[currentIndex].text : ""
    // Picking the option already shown changes nothing and stores nothing.
    onActivated: index => {
        const value = options[index].value
        const same = index === storedIndex
        currentIndex = Qt.binding(() => picker.storedIndex)
        if (!same) picker.picked(value)
    }
}
