import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as Controls
import Tidora.Ui
import Tidora.MenuBar

// The status panel of the menu-bar item: gauges, memory, network, battery,
// boot volume and Trash, external drives, and the footer. 340 points wide
// and as tall as its content, on the theme's background gradient, drawn
// dark in both appearances. It draws and binds only: every text, figure and
// action comes from its BarraMenuController.
Item {
    id: view

    required property BarraMenuController controller

    readonly property var theme: AppTheme.dark

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 28
    width: implicitWidth
    height: implicitHeight

    // The gradient's last colour is a little translucent: a dark base keeps
    // the panel the same over any window colour.
    Rectangle {
        anchors.fill: parent
        color: view.theme.windowBackground
    }
    ThemeShape {
        anchors.fill: parent
        fillGradient: AppTheme.backgroundGradient
    }
    // The heads-up veil keeps the gradient dark under the cards.
    Rectangle {
        anchors.fill: parent
        color: AppTheme.hudMaterial
        opacity: 0.45
    }

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: view.width - 28
        spacing: 12

        // ---- Status: gauges | memory over network --------------------------
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            PanelCard {
                objectName: "gaugesCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop

                ColumnLayout {
                    width: parent.width
                    spacing: 14

                    StatRow {
                        objectName: "cpuRow"
                        icon: "cpu"
                        title: qsTranslate("Tidora", "Carico CPU")
                        value: view.controller.cpuLoadText
                    }
                    StatRow {
                        objectName: "temperatureRow"
                        visible: view.controller.showsTemperature
                        icon: "thermometer.medium"
                        title: qsTranslate("Tidora", "Temp CPU")
                        value: view.controller.temperatureText
                    }
                    StatRow {
                        objectName: "fanRow"
                        visible: view.controller.showsFan
                        icon: "fan"
                        title: qsTranslate("Tidora", "Ventola")
                        value: view.controller.fanText
                        unit: "rpm"
                    }
                    Item { Layout.fillHeight: true }
                }
            }

            ColumnLayout {
                Layout.preferredWidth: 176
                Layout.maximumWidth: 176
                Layout.alignment: Qt.AlignTop
                spacing: 12

                PanelCard {
                    objectName: "memoryCard"
                    Layout.fillWidth: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 6

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 2
                                Row {
                                    spacing: 4
                                    SymbolIcon {
                                        name: "memorychip"
                                        size: AppTheme.captionFont.pixelSize
                                        color: view.theme.secondaryText
                                    }
                                    Text {
                                        objectName: "memoryTitle"
                                        text: view.controller.memoryTitle
                                        font: AppTheme.captionFont
                                        color: view.theme.secondaryText
                                        textFormat: Text.PlainText
                                    }
                                }
                                Text {
                                    objectName: "memoryUsed"
                                    text: view.controller.memoryUsedText
                                    font: AppTheme.font(17, Font.DemiBold, true)
                                    color: view.theme.primaryText
                                    textFormat: Text.PlainText
                                }
                            }
                            PanelRoundButton {
                                objectName: "freeMemoryButton"
                                Layout.alignment: Qt.AlignTop
                                visible: view.controller.canFreeMemory
                                symbolName: "bolt.fill"
                                help: qsTranslate("Tidora", "Libera la RAM (chiede la password di amministratore)")
                                busy: view.controller.isFreeingMemory
                                tint: AppTheme.success
                                onClicked: view.controller.freeMemory()
                            }
                        }
                        Row {
                            id: meter
                            objectName: "memoryMeter"
                            Layout.fillWidth: true
                            spacing: 4
                            Repeater {
                                model: view.controller.segmentCount
                                ThemeShape {
                                    required property int index
                                    width: (meter.width - meter.spacing * (view.controller.segmentCount - 1))
                                           / view.controller.segmentCount
                                    height: 7
                                    shape: ThemeShape.Capsule
                                    fillGradient: index < view.controller.litSegments ? AppTheme.accentGradient : []
                                    fillColor: index < view.controller.litSegments ? "transparent"
                                                                                   : Qt.rgba(1, 1, 1, 0.15)
                                }
                            }
                        }
                        Text {
                            objectName: "memoryMessage"
                            Layout.fillWidth: true
                            visible: view.controller.hasMemoryMessage
                            text: view.controller.memoryMessage
                            font: AppTheme.caption2Font
                            color: view.theme.secondaryText
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }
                    }
                }

                PanelCard {
                    objectName: "networkCard"
                    Layout.fillWidth: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 4

                        Row {
                            spacing: 4
                            SymbolIcon {
                                name: "globe"
                                size: AppTheme.captionFont.pixelSize
                                color: view.theme.secondaryText
                            }
                            Text {
                                text: qsTranslate("Tidora", "Rete")
                                font: AppTheme.captionFont
                                color: view.theme.secondaryText
                                textFormat: Text.PlainText
                            }
                        }
                        Row {
                            spacing: 6
                            SymbolIcon {
                                name: "arrow.up"
                                size: 14
                                color: AppTheme.info
                            }
                            Text {
                                objectName: "uploadRate"
                                text: view.controller.uploadText
                                font: AppTheme.font(14, Font.DemiBold, true)
                                color: view.theme.primaryText
                                textFormat: Text.PlainText
                            }
                        }
                        Row {
                            spacing: 6
                            SymbolIcon {
                                name: "arrow.down"
                                size: 14
                                color: AppTheme.success
                            }
                            Text {
                                objectName: "downloadRate"
                                text: view.controller.downloadText
                                font: AppTheme.font(14, Font.DemiBold, true)
                                color: view.theme.primaryText
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }

        // ---- Battery --------------------------------------------------------
        PanelCard {
            objectName: "batteryCard"
            Layout.fillWidth: true
            visible: view.controller.hasBattery

            RowLayout {
                width: parent.width
                spacing: 14

                BatteryGlyph {
                    status: view.controller.battery
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: qsTranslate("Tidora", "Batteria")
                        font: AppTheme.captionFont
                        color: view.theme.secondaryText
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "batteryState"
                        Layout.fillWidth: true
                        text: view.controller.batteryStateText
                        font: AppTheme.font(14, Font.DemiBold, true)
                        color: view.theme.primaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                    Text {
                        visible: text !== ""
                        text: view.controller.batteryDetailText
                        font: AppTheme.caption2Font
                        color: view.theme.secondaryText
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        // ---- Boot volume and Trash ------------------------------------------
        PanelCard {
            objectName: "diskCard"
            Layout.fillWidth: true

            ColumnLayout {
                width: parent.width
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            SymbolIcon {
                                name: "internaldrive"
                                size: AppTheme.captionFont.pixelSize
                                color: view.theme.secondaryText
                            }
                            Text {
                                objectName: "diskTitle"
                                Layout.fillWidth: true
                                text: view.controller.diskTitle
                                font: AppTheme.captionFont
                                color: view.theme.secondaryText
                                elide: Text.ElideMiddle
                                textFormat: Text.PlainText
                            }
                        }
                        Text {
                            objectName: "diskUsed"
                            text: view.controller.diskUsedText
                            font: AppTheme.font(17, Font.DemiBold, true)
                            color: view.theme.primaryText
                            textFormat: Text.PlainText
                        }
                    }
                    PanelRoundButton {
                        objectName: "trashButton"
                        Layout.alignment: Qt.AlignTop
                        symbolName: "trash"
                        help: qsTranslate("Tidora", "Svuota il Cestino")
                        busy: view.controller.isTrashBusy
                        enabled: view.controller.canCheckTrash
                        tint: AppTheme.success
                        onClicked: view.controller.checkTrash()
                    }
                }
                UsageLine {
                    Layout.fillWidth: true
                    fraction: view.controller.diskFraction
                }
                ColumnLayout {
                    objectName: "trashConfirmation"
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    visible: view.controller.hasTrashConfirmation
                    spacing: 8
                    // Asked from the keyboard, it is answered from there:
                    // the focus stays on its two buttons while it is shown.
                    Keyboard.holdsFocus: true
                    Text {
                        Layout.fillWidth: true
                        text: view.controller.trashConfirmationText
                        font: AppTheme.captionFont
                        color: view.theme.primaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                    Row {
                        spacing: 8
                        PanelTextButton {
                            objectName: "cancelTrashButton"
                            text: qsTranslate("Tidora", "Annulla")
                            onClicked: view.controller.cancelTrash()
                        }
                        PanelTextButton {
                            objectName: "emptyTrashButton"
                            text: qsTranslate("Tidora", "Svuota")
                            prominentTint: AppTheme.danger
                            enabled: !view.controller.isEmptyingTrash
                            Keyboard.defaultButton: true
                            onClicked: view.controller.emptyTrash()
                        }
                    }
                }
                Text {
                    objectName: "trashMessage"
                    Layout.fillWidth: true
                    visible: !view.controller.hasTrashConfirmation && view.controller.hasTrashMessage
                    text: view.controller.trashMessage
                    font: AppTheme.caption2Font
                    color: view.theme.secondaryText
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
            }
        }

        // ---- External drives -------------------------------------------------
        PanelCard {
            objectName: "drivesCard"
            Layout.fillWidth: true
            visible: view.controller.hasDrives

            ColumnLayout {
                width: parent.width
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    SymbolIcon {
                        name: "externaldrive"
                        size: AppTheme.captionFont.pixelSize
                        color: view.theme.secondaryText
                    }
                    Text {
                        objectName: "drivesHeader"
                        Layout.fillWidth: true
                        text: view.controller.drivesHeader
                        font: AppTheme.captionFont
                        color: view.theme.secondaryText
                        textFormat: Text.PlainText
                    }
                    PanelLinkButton {
                        objectName: "ejectAllButton"
                        visible: view.controller.offersEjectAll
                        enabled: !view.controller.isEjecting
                        text: qsTranslate("Tidora", "Espelli tutto")
                        onClicked: view.controller.ejectAllDrives()
                    }
                }
                Repeater {
                    model: view.controller.driveRows
                    delegate: Item {
                        id: driveRow
                        required property var modelData
                        Layout.fillWidth: true
                        implicitHeight: driveContent.implicitHeight + 16

                        ThemeShape {
                            anchors.fill: parent
                            radius: 10
                            fillColor: view.theme.ultraThinMaterial
                            strokeWidth: 1
                            strokeGradient: [Qt.rgba(1, 1, 1, 0.30), Qt.rgba(1, 1, 1, 0.04)]
                        }
                        RowLayout {
                            id: driveContent
                            x: 8
                            y: 8
                            width: parent.width - 16
                            spacing: 10

                            GradientIconTile {
                                symbol: driveRow.modelData.symbol
                                size: 22
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Text {
                                    Layout.fillWidth: true
                                    text: driveRow.modelData.name
                                    font: AppTheme.font(12, Font.DemiBold)
                                    color: view.theme.primaryText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    text: driveRow.modelData.spaceText
                                    font: AppTheme.caption2Font
                                    color: view.theme.secondaryText
                                    textFormat: Text.PlainText
                                }
                                UsageLine {
                                    Layout.fillWidth: true
                                    fraction: driveRow.modelData.usedFraction
                                }
                            }
                            Item {
                                Layout.preferredWidth: 30
                                Layout.preferredHeight: 30
                                Layout.leftMargin: 6

                                PanelSpinner {
                                    anchors.centerIn: parent
                                    visible: driveRow.modelData.control === "spinner"
                                    color: view.theme.primaryText
                                }
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    visible: driveRow.modelData.control === "lock"
                                    name: "lock.fill"
                                    size: AppTheme.caption2Font.pixelSize
                                    color: view.theme.secondaryText
                                    Accessible.name: qsTranslate("Tidora", "Questo volume non si può espellere")
                                }
                                PanelRoundButton {
                                    anchors.centerIn: parent
                                    visible: driveRow.modelData.control === "eject"
                                    symbolName: "eject.fill"
                                    help: driveRow.modelData.ejectHelp
                                    tint: AppTheme.success
                                    enabled: !view.controller.isEjecting
                                    onClicked: view.controller.ejectDrive(driveRow.modelData.id)
                                }
                            }
                        }
                    }
                }
                WarningCallout {
                    objectName: "driveError"
                    Layout.fillWidth: true
                    visible: view.controller.hasDriveError
                    text: view.controller.driveError
                }
            }
        }

        // ---- Footer ------------------------------------------------------------
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 2

            PanelRoundButton {
                objectName: "websiteButton"
                help: view.controller.websiteHelp
                tint: AppTheme.success
                onClicked: view.controller.openWebsite()
                MenuBarIcon {
                    z: 1
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    color: "white"
                }
            }
            Item { Layout.fillWidth: true }
            Controls.AbstractButton {
                id: openButton
                objectName: "openMainButton"
                hoverEnabled: true
                text: qsTranslate("Tidora", "Apri Tidora Ridar")
                leftPadding: 22
                rightPadding: 22
                topPadding: 7
                bottomPadding: 7
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                contentItem: Text {
                    text: openButton.text
                    font: AppTheme.font(13, Font.DemiBold)
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                }
                background: ThemeShape {
                    shape: ThemeShape.Capsule
                    fillGradient: AppTheme.accentGradient
                    opacity: openButton.down ? 0.85 : 1
                }
                onClicked: view.controller.openMainWindow()
                PointingHandOnHover {}
                FocusRing {
                    shown: openButton.visualFocus
                    shape: ThemeShape.Capsule
                }
            }
            Item { Layout.fillWidth: true }
            PanelRoundButton {
                objectName: "gearButton"
                symbolName: "gearshape.fill"
                contentSize: 14
                tint: AppTheme.success
                // Above the button: the panel's window ends below the footer.
                onClicked: gearMenu.popup(this, width - gearMenu.implicitWidth, -gearMenu.implicitHeight - 4)

                Controls.Menu {
                    id: gearMenu
                    objectName: "gearMenu"
                    // The panel's own appearance, not the style's light menu.
                    topPadding: 5
                    bottomPadding: 5
                    leftPadding: 5
                    rightPadding: 5
                    background: Rectangle {
                        implicitWidth: 220
                        radius: AppTheme.cardCornerRadius
                        color: view.theme.windowBackground
                        border.width: 1
                        border.color: view.theme.separator
                    }
                    PanelMenuItem {
                        objectName: "checkUpdatesItem"
                        text: qsTranslate("Tidora", "Controlla aggiornamenti…")
                        enabled: view.controller.canCheckForUpdates
                        onTriggered: view.controller.checkForUpdates()
                    }
                    PanelMenuItem {
                        text: qsTranslate("Tidora", "Informazioni su Tidora Ridar")
                        onTriggered: view.controller.showAbout()
                    }
                    PanelMenuItem {
                        text: qsTranslate("Tidora", "Impostazioni…")
                        onTriggered: view.controller.openSettings()
                    }
                    Controls.MenuSeparator {
                        topPadding: 4
                        bottomPadding: 4
                        contentItem: Rectangle {
                            implicitHeight: 1
                            color: view.theme.separator
                        }
                    }
                    PanelMenuItem {
                        objectName: "quitItem"
                        text: view.controller.quitTitle
                        onTriggered: view.controller.quit()
                    }
                }
            }
        }
    }
}
