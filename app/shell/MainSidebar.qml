import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tidora.Ui
import Tidora.App

// The sidebar of the main window: the Mac model header, the list of modules
// (the selected one on a pill that slides from row to row) and the settings
// button at the foot, over the brand background and the sidebar material.
Item {
    id: sidebar
    objectName: "sidebar"

    required property MainWindowController controller
    // Whether the next move of the selection pill is animated (a click on a
    // row); every other change of the selection jumps.
    property bool animatesSelection: false

    signal settingsRequested()

    // The rows' padding above and below their titles: 7 points, less (down
    // to 3) where the list would not fit between the model header and the
    // settings button, so that every row shows whole at the smallest window
    // without scrolling.
    readonly property real rowPadding: {
        const count = rows.count
        const first = count > 0 ? rows.itemAt(0) : null
        if (!first)
            return 7
        const perRow = (scroll.availableHeight - list.y - (count - 1) * list.spacing) / count
        return Math.max(3, Math.min(7, Math.floor((perRow - first.implicitContentHeight) / 2)))
    }

    function selectAnimated(rawValue) {
        animatesSelection = true
        controller.selection = rawValue
        animatesSelection = false
    }

    // Moves the pill to the selected row. After a row click the slide starts
    // once the click has been handled, so that making the new module screen
    // (in the same turn) does not eat the start of the slide.
    function placePill() {
        if (animatesSelection) {
            Qt.callLater(slidePill)
        } else {
            pill.sliding = false
            pill.shownTarget = pill.target
        }
    }
    function slidePill() {
        pill.sliding = true
        pill.shownTarget = pill.target
        pill.sliding = false
    }

    ThemeShape {
        anchors.fill: parent
        fillGradient: AppTheme.backgroundGradient
    }
    VisualEffectBackground {
        anchors.fill: parent
        material: VisualEffectBackground.Sidebar
        withinWindow: true
        opacity: 0.7
    }

    MainModelHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        modelName: sidebar.controller.modelName
        modelSymbol: sidebar.controller.modelSymbol
        badgeText: sidebar.controller.modelHeaderBadge
        onClicked: sidebar.controller.returnToDashboard()
    }

    ScrollView {
        id: scroll
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Item {
            width: scroll.availableWidth
            implicitHeight: list.implicitHeight + 4

            // The selection pill behind the selected row.
            ThemeShape {
                id: pill
                objectName: "selectionPill"
                readonly property Item target: {
                    for (let i = 0; i < rows.count; ++i) {
                        const item = rows.itemAt(i)
                        if (item && item.isSelected)
                            return item
                    }
                    return null
                }
                // The row the pill stands behind now (target, after a slide's start).
                property Item shownTarget: null
                property bool sliding: false
                onTargetChanged: sidebar.placePill()
                Component.onCompleted: shownTarget = target
                visible: shownTarget !== null
                x: list.x
                y: shownTarget ? list.y + shownTarget.y : 0
                width: list.width
                height: shownTarget ? shownTarget.height : 0
                radius: 9
                fillGradient: AppTheme.accentLabelGradient

                Behavior on y {
                    enabled: pill.sliding
                    // A spring of 0.35 s that settles without ringing.
                    NumberAnimation { duration: 350; easing.type: Easing.OutBack; easing.overshoot: 0.8 }
                }

                ShapeShadow {
                    radius: pill.radius
                    color: AppTheme.withOpacity(AppTheme.accent, 0.55)
                    blur: 10
                    offsetY: 3
                }
            }

            Column {
                id: list
                objectName: "moduleList"
                x: 8
                y: 4
                width: parent.width - 16
                spacing: 3

                Repeater {
                    id: rows
                    model: sidebar.controller.modules
                    delegate: MainSidebarRow {
                        required property var modelData
                        width: list.width
                        rawValue: modelData.rawValue
                        title: modelData.title
                        symbol: modelData.icon
                        isSelected: sidebar.controller.selection === modelData.rawValue
                        verticalPadding: sidebar.rowPadding
                        onClicked: sidebar.selectAnimated(modelData.rawValue)
                    }
                }
            }
        }
    }

    // The settings button at the foot.
    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: settingsButton.implicitHeight

        ThemeShape {
            anchors.fill: parent
            fillGradient: AppTheme.glowGradient
        }
        Rectangle {
            anchors.fill: parent
            color: AppTheme.ultraThinMaterial
        }

        T.AbstractButton {
            id: settingsButton
            objectName: "settingsButton"
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            text: sidebar.controller.settingsLabel
            font: AppTheme.captionFont
            contentItem: Row {
                spacing: 8
                GradientFillText {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "gearshape.fill"
                    size: settingsButton.font.pixelSize
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: settingsButton.text
                    font: settingsButton.font
                    color: AppTheme.primaryText
                    textFormat: Text.PlainText
                }
            }
            onClicked: sidebar.settingsRequested()
            Accessible.role: Accessible.Button
            Accessible.name: text
            PointingHandOnHover {}
            FocusRing {
                shown: settingsButton.visualFocus
                inside: true
            }
        }
    }
}
