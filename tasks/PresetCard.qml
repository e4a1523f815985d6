import QtQuick
import Datewright.Ui
import Datewright.Tasks

// One library task as a boxed task row, its actions wired to the library model.
TaskRow {
    id: card

    // The card map of LibraryFilters.card(): row data plus which actions apply.
    property var entry: ({})
    property PresetsModel model: null
    // The row texts (LibraryFilters.cardTexts).
    property var texts: ({})

    readonly property string taskName: entry.name || ""

    rowData: entry
    form: "line"
    selectable: true
    boxed: true
    forceHighlight: false
    isOpen: false
    density: model && model.density === PresetsModel.Roomy ? "roomy" : "compact"

    activeLabel: texts.activeLabel || ""
    editedLabel: texts.editedLabel || ""
    editedHelp: texts.editedHelp || ""
    blockedLabel: texts.blockedLabel || ""
    noDescriptionText: texts.noDescriptionText || ""
    editLabel: texts.editLabel || ""
    duplicateLabel: texts.duplicateLabel || ""
    restoreLabel: texts.restoreLabel || ""
    deleteLabel: texts.deleteLabel || ""
    usageCountTemplate: texts.usageCountTemplate || ""
    usageLastTemplate: texts.usageLastTemplate || ""
    exampleLabel: texts.exampleLabel || ""
    deleteConfirmTemplate: texts.deleteConfirmTemplate || ""
    activateOnHelp: texts.activateOnHelp || ""
    activateOffHelp: texts.activateOffHelp || ""

    activateAction: model && entry.canActivate ? function () { card.model.requestUse(card.taskName) } : null
    favoriteAction: model ? function () { card.model.requestFavorite(card.taskName, !card.entry.favorite) } : null
    editAction: model ? function () { card.model.requestEdit(card.taskName) } : null
    duplicateAction: model ? function () { card.model.requestSend("preset_duplicate", { name: card.taskName }) } : null
    restoreAction: model && entry.canRestore ? function () { card.model.requestReset(card.taskName) } : null
    deleteAction: model && entry.canDelete ? function () { card.model.requestSend("preset_delete", { name: card.taskName }) } : null
}
