import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Templates as T
import Tidora.Ui
import Tidora.Cleaning
import Tidora.MyMac

// The "Il mio Mac" screen: the header with "Aggiorna", six status tiles
// (health, storage, memory, battery or connected drives, space freed, model),
// the volumes in detail with their ejection, the space freed per category,
// the activity log in a sheet and freeing memory after a confirmation. It
// owns its controller, which holds every decision; the readings start as
// soon as the screen is shown and the drive monitor stops when it goes.
Item {
    id: view
    objectName: "ilMioMacView"

    // The screen's state; a fresh one with each screen (tests hand in their own).
    property IlMioMacController controller: IlMioMacController {}
    // False: the screen does not start its readings by itself (tests and
    // pictures drive the controller).
    property bool startsOnAppear: true
    // Whether the toast animates (off for still pictures).
    property bool animated: true

    implicitWidth: 900
    implicitHeight: 640

    Component.onCompleted: {
        if (startsOnAppear)
            controller.appear()
    }
    Component.onDestruction: controller.disappear()

    ModuleBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        GlassCard {
            objectName: "headerCard"
            Layout.fillWidth: true
            padding: 20
            RowLayout {
                anchors.fill: parent
                ColumnLayout {
                    spacing: 4
                    ThemeText {
                        objectName: "headerTitle"
                        text: view.controller.title
                        font: AppTheme.titleFont
                    }
                    ThemeText {
                        objectName: "headerSubtitle"
                        text: view.controller.subtitle
                        color: AppTheme.secondaryText
                    }
                }
                Item { Layout.fillWidth: true }
                PrimaryButton {
                    objectName: "refreshButton"
                    text: qsTranslate("Tidora", "Aggiorna")
                    onClicked: view.controller.refresh()
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "scroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 8
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: body
                width: scroller.width
                spacing: 16

                // Adaptive columns from 155 to 260 points wide, 12 apart, centred.
                Grid {
                    id: tileGrid
                    objectName: "tileGrid"
                    readonly property real gap: 12
                    readonly property int columnCount: Math.max(1, Math.floor((body.width + gap) / (155 + gap)))
                    readonly property real tileWidth: Math.min(260, (body.width - gap * (columnCount - 1)) / columnCount)
                    // The height each row may take for all rows to show
                    // whole in the scroll view (at least a tile's minimum).
                    readonly property int rowCount: Math.ceil(view.controller.tiles.length / columnCount)
                    readonly property real heightLimit: rowCount < 1 ? 0 : Math.max(226, Math.floor(
                        (scroller.height - gap * (rowCount - 1)) / rowCount))
                    // Tiles of a grid share the height of the tallest.
                    readonly property real tileHeight: {
                        let tallest = 226
                        for (let i = 0; i < children.length; ++i) {
                            const child = children[i]
                            if (child.objectName.startsWith("tile:"))
                                tallest = Math.max(tallest, child.implicitHeight)
                        }
                        return tallest
                    }
                    Layout.alignment: Qt.AlignHCenter
                    columns: columnCount
                    columnSpacing: gap
                    rowSpacing: gap

                    // The tiles stay while their values change (a fresh list
                    // of values would otherwise make them anew).
                    Repeater {
                        model: view.controller.tiles.length
                        delegate: StatusTile {
                            required property int index
                            readonly property var modelData: view.controller.tiles[index]
                            objectName: "tile:" + modelData.key
                            width: tileGrid.tileWidth
                            height: tileGrid.tileHeight
                            heightLimit: tileGrid.heightLimit
                            title: modelData.title
                            value: modelData.value
                            caption: modelData.caption
                            combinesCaption: modelData.combinesCaption
                            symbol: modelData.symbol
                            fraction: modelData.fraction
                            accent: modelData.accent
                            accentStyle: modelData.accentStyle
                            trackAccent: modelData.trackAccent
                            // Freeing memory only where the system offers it.
                            detail: modelData.key === "memory" ? (view.controller.canFreeMemory ? memoryAction : null)
                                    : modelData.key === "freed" ? registroAction : null
                        }
                    }
                }

                CollapsibleCard {
                    objectName: "storageDetailSection"
                    Layout.fillWidth: true
                    symbol: "internaldrive"
                    title: qsTranslate("Tidora", "Archiviazione in dettaglio")
                    expanded: view.controller.showDiskDetail
                    onToggled: view.controller.toggleDiskDetail()

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        DiskDetailCard {
                            Layout.fillWidth: true
                            disks: view.controller.disks
                            ejecting: view.controller.drives.ejecting
                            ejectAction: function(disk) { view.controller.ejectVolume(disk.id) }
                        }
                        GlassCard {
                            id: ejectError
                            objectName: "ejectError"
                            readonly property var message: view.controller.drives.lastError
                            readonly property bool hasMessage: message !== undefined && message !== null
                            visible: hasMessage
                            Layout.fillWidth: true
                            padding: 10
                            cornerRadius: 10
                            tint: AppTheme.warning
                            Text {
                                width: parent.width
                                text: ejectError.hasMessage ? ejectError.message : ""
                                font: AppTheme.captionFont
                                color: AppTheme.primaryText
                                wrapMode: Text.WordWrap
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }

                CollapsibleCard {
                    objectName: "freedByCategorySection"
                    Layout.fillWidth: true
                    symbol: "sparkles"
                    title: qsTranslate("Tidora", "Spazio liberato per categoria")
                    expanded: view.controller.showCleanedDetail
                    onToggled: view.controller.toggleCleanedDetail()

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: view.controller.categoryRows
                            delegate: RowLayout {
                                required property var modelData
                                objectName: "categoryRow"
                                Layout.fillWidth: true
                                SymbolIcon {
                                    Layout.preferredWidth: 20
                                    name: parent.modelData.icon
                                    color: AppTheme.secondaryText
                                }
                                ThemeText { text: parent.modelData.name }
                                Item { Layout.fillWidth: true }
                                ThemeText {
                                    text: parent.modelData.bytesText
                                    color: AppTheme.secondaryText
                                }
                            }
                        }
                        ThemeShape {
                            objectName: "trashDivider"
                            visible: view.controller.trashRowText !== ""
                            Layout.fillWidth: true
                            implicitHeight: 1
                            fillColor: AppTheme.separator
                        }
                        Row {
                            objectName: "trashRow"
                            visible: view.controller.trashRowText !== ""
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 6
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "trash"
                                size: 12
                                color: AppTheme.secondaryText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.controller.trashRowText
                                font: AppTheme.captionFont
                                color: AppTheme.secondaryText
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }

                Item { implicitHeight: 8 }
            }
        }
    }

    ToastOverlay {
        anchors.fill: parent
        toastState: view.controller.toastState
        animated: view.animated
    }

    // ---- The tiles' round buttons ---------------------------------------------
    // Their side follows the tile's width (the Loader's tileWidth), and is
    // smaller where the tile has less room (tileRoom), 46 at the least.
    function actionSide(loader) {
        const room = loader ? loader.tileRoom : Number.POSITIVE_INFINITY
        return Math.max(46, Math.min(58, (loader ? loader.tileWidth : 170) * 0.31, room))
    }
    Component {
        id: memoryAction
        Item {
            readonly property real side: view.actionSide(parent)
            implicitWidth: side
            implicitHeight: side
            WorkingBadge {
                objectName: "freeingBadge"
                anchors.centerIn: parent
                visible: view.controller.isFreeingMemory
                size: parent.side
                showParticles: false
            }
            CircleActionButton {
                id: freeButton
                objectName: "freeMemoryButton"
                anchors.centerIn: parent
                visible: !view.controller.isFreeingMemory
                enabled: view.controller.hasMemory
                diameter: parent.side
                tint: AppTheme.success
                text: qsTranslate("Tidora", "Libera")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTranslate("Tidora", "Chiede a macOS di restituire la memoria inattiva. Serve la password di amministratore.")
                onClicked: view.controller.askToFreeMemory()
            }
        }
    }
    Component {
        id: registroAction
        Item {
            readonly property real side: view.actionSide(parent)
            implicitWidth: side
            implicitHeight: side
            CircleActionButton {
                objectName: "registroButton"
                anchors.centerIn: parent
                diameter: parent.side
                tint: AppTheme.success
                text: qsTranslate("Tidora", "Registro")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTranslate("Tidora", "Apre l'elenco completo delle operazioni, giorno per giorno.")
                onClicked: view.controller.openRegistro()
            }
        }
    }

    // ---- The activity-log sheet -----------------------------------------------
    T.Popup {
        id: sheet
        objectName: "registroSheet"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        width: Math.min(860, (parent ? parent.width : 860) - 24)
        height: Math.min(660, (parent ? parent.height : 660) - 24)
        // Only the log's own back button (and Esc) closes it.
        closePolicy: T.Popup.NoAutoClose
        T.Overlay.modal: Rectangle { color: AppTheme.withOpacity(AppTheme.ink, 0.35) }
        background: ThemeShape {
            radius: AppTheme.cardCornerRadius
            fillColor: AppTheme.windowBackground
            strokeWidth: 1
            strokeColor: AppTheme.separator
        }
        contentItem: Loader {
            objectName: "registroLoader"
            active: sheet.visible
            sourceComponent: RegistroAttivitaView {
                closeAction: function() { view.controller.registroClosed() }
            }
        }
    }

    // ---- "Liberare la RAM?" -----------------------------------------------------
    T.Popup {
        id: freeAlert
        objectName: "freeMemoryAlert"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 20
        width: 380
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        closePolicy: T.Popup.CloseOnEscape
        onClosed: view.controller.cancelFreeMemory()

        T.Overlay.modal: Rectangle { color: AppTheme.withOpacity(AppTheme.ink, 0.35) }
        background: ThemeShape {
            radius: AppTheme.cardCornerRadius
            fillColor: AppTheme.popoverMaterial
            strokeWidth: 1
            strokeColor: AppTheme.separator
            ShapeShadow {
                radius: AppTheme.cardCornerRadius
                color: Qt.rgba(0, 0, 0, 0.3)
                blur: 24
                offsetY: 10
            }
        }

        contentItem: ColumnLayout {
            spacing: 12
            ThemeText {
                Layout.fillWidth: true
                text: qsTranslate("Tidora", "Liberare la RAM?")
                font: AppTheme.headlineFont
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            ThemeText {
                Layout.fillWidth: true
                text: qsTranslate("Tidora", "Verrà chiesta la password di amministratore.")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 10
                PrimaryButton {
                    objectName: "cancelFreeButton"
                    text: qsTranslate("Tidora", "Annulla")
                    tint: AppTheme.gray
                    onClicked: view.controller.cancelFreeMemory()
                }
                PrimaryButton {
                    objectName: "confirmFreeButton"
                    text: qsTranslate("Tidora", "Continua")
                    Keyboard.defaultButton: true
                    onClicked: view.controller.freeMemory()
                }
            }
        }
    }

    // The sheet and the alert follow the controller's flags.
    function syncPopups() {
        if (!view.Window.window)
            return
        if (controller.showRegistro && !sheet.opened)
            sheet.open()
        else if (!controller.showRegistro && sheet.visible)
            sheet.close()
        if (controller.showFreeConfirm && !freeAlert.opened)
            freeAlert.open()
        else if (!controller.showFreeConfirm && freeAlert.visible)
            freeAlert.close()
    }
    // A popup asked for before the screen is in a window opens with it.
    onWindowChanged: Qt.callLater(syncPopups)
    Connections {
        target: view.controller
        function onShowRegistroChanged() { view.syncPopups() }
        function onShowFreeConfirmChanged() { view.syncPopups() }
    }

    // A card whose header row expands and collapses its content.
    component CollapsibleCard: GlassCard {
        id: section
        property string symbol
        property string title
        property bool expanded: false
        default property alias content: holder.data
        signal toggled()

        padding: 16

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            T.AbstractButton {
                id: sectionHeader
                objectName: "sectionHeader"
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight
                onClicked: section.toggled()
                contentItem: Item {}
                background: Item {}
                RowLayout {
                    id: headerRow
                    anchors.fill: parent
                    spacing: 8
                    GradientIconTile { symbol: section.symbol; size: 26 }
                    ThemeText { text: section.title; font: AppTheme.headlineFont }
                    Item { Layout.fillWidth: true }
                    SymbolIcon {
                        objectName: "chevron"
                        name: section.expanded ? "chevron.down" : "chevron.right"
                        size: AppTheme.captionFont.pixelSize
                        color: AppTheme.secondaryText
                    }
                }
                PointingHandOnHover {}
                FocusRing {
                    shown: sectionHeader.visualFocus
                    radius: 6
                }
            }

            ColumnLayout {
                id: holder
                objectName: "sectionContent"
                Layout.fillWidth: true
                visible: section.expanded
                opacity: section.expanded ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
        }
    }
}
