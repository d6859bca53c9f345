import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import Tidora.Cleaning

// The "Scansione Smart" screen. The main window hands in its ScanState:
//   ScansioneSmartView { scanState: mainWindowController.scanState }
// All decisions are the controller's; this file only draws them.
Item {
    id: view
    objectName: "scansioneSmartView"

    // The ScanState shown (the main window's); none: one of the controller's own.
    property alias scanState: controller.scanState
    readonly property alias controller: controller

    implicitWidth: 900
    implicitHeight: 640

    ScansioneSmartController {
        id: controller
    }

    ModuleBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        // The result of the last cleanup; also above the start card, so that
        // a cleanup that emptied every category still shows what it did.
        GlassCard {
            objectName: "resultCard"
            visible: controller.hasResultMessage
            Layout.fillWidth: true
            padding: 12
            cornerRadius: 12
            tint: controller.resultIsWarning ? AppTheme.warning : AppTheme.success
            RowLayout {
                anchors.fill: parent
                spacing: 8
                SymbolIcon {
                    Layout.alignment: Qt.AlignTop
                    name: controller.resultIsWarning ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                    color: controller.resultIsWarning ? AppTheme.warningText : AppTheme.successText
                }
                ThemeText {
                    objectName: "resultText"
                    Layout.fillWidth: true
                    text: controller.resultMessage
                    wrapMode: Text.WordWrap
                }
            }
        }

        // ---- Start face ------------------------------------------------------
        // Where the window is too low for it (a small window under the Full
        // Disk Access banner), the card takes the room less the round
        // button's part under it, with tighter margins, and its picture and
        // texts scroll within: the button stays whole.
        Flickable {
            id: startBody
            objectName: "startBody"
            visible: controller.face === ScansioneSmartController.Start
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The round button's part under the card.
            readonly property real buttonBelow: roundScanButton.height - 36
            readonly property bool tight: height > 0 && startCard.wholeHeight + buttonBelow > height + 0.5
            readonly property bool scrolls: contentHeight > height + 0.5
            // Clipped only while it scrolls: the card's shadow stays whole.
            clip: scrolls
            contentWidth: width
            contentHeight: startFace.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: scrolls
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: startBody.scrolls }

            ColumnLayout {
                id: startFace
                objectName: "startFace"
                width: startBody.width
                spacing: 0

                GlassCard {
                    id: startCard
                    objectName: "startCard"
                    Layout.fillWidth: true
                    padding: 32
                    topPadding: startBody.tight ? 20 : 32
                    bottomPadding: startBody.tight ? 20 : 32
                    // The row is at least 260 high.
                    readonly property real rowHeight: Math.max(260, startRow.implicitHeight)
                    readonly property real wholeHeight: rowHeight + 64
                    // Tight: a band of the row at least.
                    contentHeight: startBody.tight ? Math.max(100, startBody.height - startBody.buttonBelow - 40) : rowHeight

                    // The picture's flying file glyphs, in front of it and kept
                    // inside the card.
                    Item {
                        z: 1
                        x: -startCard.leftPadding
                        y: -startCard.topPadding
                        width: startCard.width
                        height: startCard.height
                        clip: true
                        Loader {
                            x: startCard.leftPadding + heroPicture.x + heroPicture.width / 2
                            y: startCard.topPadding + heroPicture.y + heroPicture.height / 2 - startScroll.contentY
                            active: heroPicture.item !== null && heroPicture.item.animates
                            sourceComponent: CleaningParticlesOverlay {}
                        }
                    }

                    // Scrolling only where the card is tight, the scroll bar
                    // in its trailing margin.
                    Flickable {
                        id: startScroll
                        objectName: "startScroll"
                        anchors.fill: parent
                        readonly property bool scrolls: contentHeight > height + 0.5
                        clip: scrolls
                        interactive: scrolls
                        contentWidth: width
                        contentHeight: startCard.rowHeight
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {
                            parent: startScroll.parent
                            anchors.top: startScroll.top
                            anchors.bottom: startScroll.bottom
                            anchors.left: startScroll.right
                            anchors.leftMargin: 12
                            policy: ScrollBar.AlwaysOn
                            visible: startScroll.scrolls
                        }

                        RowLayout {
                            id: startRow
                            width: startScroll.width
                            height: startCard.rowHeight
                            spacing: 36

                            Loader {
                                // The animated hero picture; a new dashboard token
                                // makes a new one, which starts its animation over.
                                id: heroPicture
                                objectName: "heroPictureLoader"
                                Layout.preferredWidth: 280
                                Layout.preferredHeight: 233
                                Layout.alignment: Qt.AlignVCenter
                                property string token: controller.dashboardToken
                                onTokenChanged: { active = false; active = true }
                                sourceComponent: AnimatedHeroIllustration { showParticles: false }
                            }

                            // The texts take the rest of the row, wrapping (the
                            // title shrinking) where it is narrow.
                            ColumnLayout {
                                Layout.alignment: Qt.AlignVCenter
                                Layout.fillWidth: true
                                spacing: 16
                                ThemeText {
                                    Layout.fillWidth: true
                                    text: qsTranslate("Tidora", "Scansione Smart")
                                    font: AppTheme.font(30, Font.Bold, true)
                                    fontSizeMode: Text.HorizontalFit
                                    // Shrinks down to 60 % before it is cut.
                                    minimumPixelSize: Math.ceil(30 * 0.6)
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                ThemeText {
                                    Layout.fillWidth: true
                                    text: qsTranslate("Tidora", "Trova cache, log e file temporanei sicuri da eliminare in pochi secondi.")
                                    color: AppTheme.secondaryText
                                    wrapMode: Text.WordWrap
                                }
                                ColumnLayout {
                                    Layout.topMargin: 4
                                    Layout.fillWidth: true
                                    spacing: 14
                                    Repeater {
                                        model: controller.heroFeatures
                                        RowLayout {
                                            required property var modelData
                                            Layout.fillWidth: true
                                            spacing: 12
                                            ThemeShape {
                                                implicitWidth: 36
                                                implicitHeight: 36
                                                radius: 10
                                                fillGradient: AppTheme.accentGradient
                                                SymbolIcon {
                                                    anchors.centerIn: parent
                                                    name: modelData.icon
                                                    size: 14
                                                    color: "white"
                                                }
                                            }
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 2
                                                ThemeText {
                                                    Layout.fillWidth: true
                                                    text: modelData.title
                                                    font: AppTheme.headlineFont
                                                    wrapMode: Text.WordWrap
                                                }
                                                ThemeText {
                                                    Layout.fillWidth: true
                                                    text: modelData.subtitle
                                                    font: AppTheme.captionFont
                                                    color: AppTheme.secondaryText
                                                    wrapMode: Text.WordWrap
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                HeroRoundButton {
                    id: roundScanButton
                    objectName: "roundScanButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: -36
                    label: qsTranslate("Tidora", "Scansiona")
                    diameter: 104
                    fontSize: 16
                    onClicked: controller.startScan()
                }
            }
        }

        // ---- Results face ----------------------------------------------------
        GlassCard {
            objectName: "headerCard"
            visible: controller.face === ScansioneSmartController.Results
            Layout.fillWidth: true
            padding: 20
            RowLayout {
                anchors.fill: parent
                ColumnLayout {
                    spacing: 4
                    ThemeText { text: qsTranslate("Tidora", "Scansione Smart"); font: AppTheme.titleFont }
                    ThemeText {
                        text: qsTranslate("Tidora", "Trova cache, log e file temporanei sicuri da eliminare")
                        color: AppTheme.secondaryText
                    }
                }
                Item { Layout.fillWidth: true }
                PrimaryButton {
                    objectName: "headerScanButton"
                    text: controller.scanButtonLabel
                    enabled: controller.canStartScan
                    onClicked: controller.startScan()
                }
            }
        }

        GlassCard {
            objectName: "progressCard"
            visible: controller.face === ScansioneSmartController.Results && controller.isScanning
            Layout.fillWidth: true
            padding: 16
            ColumnLayout {
                anchors.fill: parent
                spacing: 6
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 6
                    ThemeShape {
                        anchors.fill: parent
                        shape: ThemeShape.Capsule
                        fillColor: AppTheme.separator
                    }
                    ThemeShape {
                        width: parent.width * Math.max(0, Math.min(1, controller.progress))
                        height: parent.height
                        shape: ThemeShape.Capsule
                        fillColor: AppTheme.secondaryAccent
                    }
                }
                ThemeText {
                    objectName: "stepText"
                    text: controller.currentStepDescription
                    color: AppTheme.secondaryText
                }
            }
        }

        ListView {
            id: list
            objectName: "categoryList"
            visible: controller.face === ScansioneSmartController.Results && count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: controller.categoryModel
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: GlassCard {
                id: row
                required property int index
                required property string name
                required property string icon
                required property string formattedSize
                required property bool isSelected
                required property bool hasWarning
                required property string warning
                width: ListView.view.width
                padding: 12
                cornerRadius: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 10
                    TickBox {
                        value: row.isSelected
                        onUserToggled: function(selected) { controller.setSelected(row.index, selected) }
                    }
                    GradientIconTile { symbol: row.icon }
                    ColumnLayout {
                        id: texts
                        // The rest of the row, however long the warning.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        spacing: 2
                        ThemeText {
                            Layout.fillWidth: true
                            text: row.name
                            elide: Text.ElideRight
                        }
                        WarningCallout {
                            visible: row.hasWarning
                            // Its natural width, wrapping when the row is narrower.
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            text: row.warning
                        }
                    }
                    ThemeText {
                        text: row.formattedSize
                        color: AppTheme.secondaryText
                    }
                }
            }
        }

        GlassCard {
            objectName: "footer"
            // A toast never lies over the selection line and its buttons.
            ToastPlacement.neverCovered: true
            visible: controller.face === ScansioneSmartController.Results && list.count > 0
            Layout.fillWidth: true
            padding: 16
            tint: AppTheme.accent
            RowLayout {
                anchors.fill: parent
                ThemeText { text: controller.selectedSizeText; font: AppTheme.headlineFont }
                Item { Layout.fillWidth: true }
                PrimaryButton {
                    objectName: "cleanButton"
                    text: controller.cleanButtonLabel
                    enabled: controller.canClean
                    onClicked: confirm.open()
                }
            }
        }

        Item {
            Layout.fillHeight: true
            visible: !list.visible && !startBody.visible
        }
    }

    ConfirmAlert {
        id: confirm
        objectName: "confirmAlert"
        title: qsTranslate("Tidora", "Spostare nel Cestino?")
        message: controller.confirmMessage
        confirmLabel: qsTranslate("Tidora", "Sposta nel Cestino")
        onConfirmed: controller.cleanSelected()
    }
}
