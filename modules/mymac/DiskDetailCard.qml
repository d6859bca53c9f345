import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Templates as T
import Tidora.Ui
import Tidora.MyMac

// The mounted volumes one row each: symbol, name, the "Esterno" tag of
// removable media, "used of total", an eject button for external drives and
// a usage bar; the boot volume's bar split into data, system and what macOS
// can free, with a legend and an explanation when its breakdown is known.
// Holds no state: the screen gives it the volumes, the ids being ejected and
// the eject action.
//   DiskDetailCard { disks: controller.disks; ejecting: monitor.ejecting; ejectAction: function(disk) { … } }
ColumnLayout {
    id: card
    objectName: "diskDetailCard"

    // DiskInfo records, in the order given.
    property var disks: []
    // Ids (DiskInfo.id) of the drives being ejected.
    property var ejecting: []
    // Called with the row's DiskInfo; null: no eject control.
    property var ejectAction: null

    readonly property bool hasEjectAction: typeof ejectAction === "function"
    // The breakdown's colours: data, system, what macOS can free.
    readonly property color dataColor: AppTheme.accent
    readonly property color systemColor: Qt.rgba(0.55, 0.55, 0.62, 1)
    readonly property color purgeableColor: AppTheme.warning
    // Free space is the bar's empty track; its dot is white at 35 % (on a
    // light card, the ink at 25 %, which shows there).
    readonly property color freeColor: AppTheme.isDark ? Qt.rgba(1, 1, 1, 0.35) : AppTheme.withOpacity(AppTheme.ink, 0.25)

    spacing: 12

    Repeater {
        model: card.disks

        delegate: GlassCard {
            id: row
            required property var modelData
            readonly property var disk: modelData
            readonly property bool showsEject: card.hasEjectAction && disk.isExternal
            readonly property bool isEjecting: card.ejecting.indexOf(disk.id) >= 0

            objectName: "diskRow:" + disk.id
            Layout.fillWidth: true
            padding: 12
            cornerRadius: 12

            ColumnLayout {
                anchors.fill: parent
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    GradientIconTile { symbol: row.disk.symbolName; size: 24 }
                    ThemeText {
                        text: row.disk.name
                        elide: Text.ElideRight
                        Layout.maximumWidth: 320
                    }
                    ThemeShape {
                        objectName: "externalTag"
                        visible: row.disk.isRemovable
                        implicitWidth: tagText.implicitWidth + 12
                        implicitHeight: tagText.implicitHeight + 4
                        shape: ThemeShape.Capsule
                        fillColor: AppTheme.withOpacity(AppTheme.accent, 0.25)
                        Text {
                            id: tagText
                            anchors.centerIn: parent
                            text: qsTranslate("Tidora", "Esterno")
                            font: AppTheme.caption2Font
                            color: AppTheme.primaryText
                            textFormat: Text.PlainText
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "usageText"
                        text: qsTranslate("Tidora", "%1 di %2").arg(row.disk.usedText).arg(row.disk.totalText)
                        font: AppTheme.captionFont
                        color: AppTheme.secondaryText
                        textFormat: Text.PlainText
                    }
                    WorkingBadge {
                        objectName: "ejectProgress"
                        visible: row.showsEject && row.isEjecting
                        size: 20
                        showParticles: false
                    }
                    T.Button {
                        id: ejectButton
                        objectName: "ejectButton"
                        visible: row.showsEject && !row.isEjecting
                        text: qsTranslate("Tidora", "Espelli")
                        font: AppTheme.captionFont
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 3
                        bottomPadding: 3
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        opacity: down ? 0.75 : 1
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: qsTranslate("Tidora", "Smonta il volume e sgancia il dispositivo, come fa il Finder.")
                        onClicked: card.ejectAction(row.disk)
                        contentItem: Row {
                            spacing: 4
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "eject.fill"
                                size: 11
                                color: AppTheme.primaryText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: ejectButton.text
                                font: ejectButton.font
                                color: AppTheme.primaryText
                                textFormat: Text.PlainText
                            }
                        }
                        background: ThemeShape {
                            radius: 6
                            fillColor: AppTheme.controlBackground
                            strokeWidth: 1
                            strokeColor: AppTheme.separator
                        }
                        FocusRing {
                            shown: ejectButton.visualFocus
                            radius: 6
                        }
                    }
                }

                UsageBar {
                    objectName: "usageBar"
                    visible: !row.disk.hasBreakdown
                    Layout.fillWidth: true
                    fraction: row.disk.usedFraction
                }

                ColumnLayout {
                    objectName: "breakdown"
                    visible: row.disk.hasBreakdown
                    Layout.fillWidth: true
                    spacing: 8

                    SegmentedUsageBar {
                        Layout.fillWidth: true
                        segments: row.disk.hasBreakdown ? [
                            UiKit.segment(row.disk.breakdown.dataFraction, card.dataColor),
                            UiKit.segment(row.disk.breakdown.systemFraction, card.systemColor),
                            UiKit.segment(row.disk.breakdown.purgeableFraction, card.purgeableColor)
                        ] : []
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 16
                        LegendItem {
                            colour: card.dataColor
                            label: qsTranslate("Tidora", "Dati")
                            bytes: row.disk.breakdown.dataBytes
                        }
                        LegendItem {
                            colour: card.systemColor
                            label: qsTranslate("Tidora", "Sistema")
                            bytes: row.disk.breakdown.systemBytes
                        }
                        LegendItem {
                            colour: card.purgeableColor
                            label: qsTranslate("Tidora", "Liberabile da macOS")
                            bytes: row.disk.breakdown.purgeableBytes
                        }
                        LegendItem {
                            colour: card.freeColor
                            label: qsTranslate("Tidora", "Libero")
                            bytes: row.disk.breakdown.freeBytes
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTranslate("Tidora", "«Sistema» include macOS, Preboot, Recovery e memoria virtuale: non sono file tuoi. «Liberabile da macOS» sono snapshot locali e cache che il sistema elimina da solo quando serve spazio.")
                        font: AppTheme.caption2Font
                        color: AppTheme.secondaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    // A dot in the part's colour and "label bytes".
    component LegendItem: Row {
        property color colour
        property string label
        property real bytes
        spacing: 5
        ThemeShape {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            shape: ThemeShape.Circle
            fillColor: parent.colour
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Tidora", "%1 %2").arg(parent.label).arg(IlMioMacTexts.bytes(parent.bytes))
            font: AppTheme.captionFont
            color: AppTheme.secondaryText
            textFormat: Text.PlainText
        }
    }
}
