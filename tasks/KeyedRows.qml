import QtQuick

// Rows that follow a list of maps by key: a row whose key stays keeps its delegate
// (moved, not rebuilt) when the list is replaced; a delegate reads its map with
// `find(list, key)`.
ListModel {
    id: rows
    property var source: []
    property string keyField: "name"

    onSourceChanged: sync()
    Component.onCompleted: sync()

    function find(list, key) {
        const items = list || []
        for (let i = 0; i < items.length; ++i)
            if (items[i][keyField] === key) return items[i]
        return ({})
    }

    function sync() {
        const items = source || []
        for (let i = 0; i < items.length; ++i) {
            const key = String(items[i][keyField])
            let at = i
            while (at < count && get(at).rowKey !== key) ++at
            if (at === count) insert(i, { rowKey: key })
            else if (at !== i) move(at, i, 1)
        }
        if (count > items.length) remove(items.length, count - items.length)
    }
}
