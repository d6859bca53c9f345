import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import QtQuick.Templates as T

// One row of the application list (a delegate of InstalledAppsModel): the
// icon, the name, the size and version, and the App Store mark; tinted while
// its application is the chosen one. A click emits `chosen(appId)`.
T.AbstractButton {
    id: row

    required property string appId
    required property string name
    required property url appUrl
    required property string formattedSize
    required property string versionText
    required property bool hasVersion
    required property bool isFromAppStore
    required property bool isSelected

    signal chosen(string appId)

    objectName: "appRow"
    padding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    Accessible.name: name
    onClicked: chosen(appId)

    background: GlassBackground {
        cornerRadius: 10
        tint: row.isSelected ? AppTheme.accent : undefined
    }

    contentItem: RowLayout {
        spacing: 10

        Image {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            source: AppIcons.source(row.appUrl)
            sourceSize: Qt.size(60, 60)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "appName"
                Layout.fillWidth: true
                text: row.name
                font: AppTheme.font(12, Font.Medium)
                color: AppTheme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                // Whole when pointed at.
                HoverHandler {
                    id: nameHover
                }
                ToolTip.visible: nameHover.hovered && truncated
                ToolTip.delay: 600
                ToolTip.text: text
            }
            Text {
                objectName: "appFacts"
                Layout.fillWidth: true
                // Size, then "· v1.2" when the bundle declares a version.
                text: row.hasVersion ? row.formattedSize + "  ·  " + row.versionText : row.formattedSize
                font: AppTheme.font(10)
                color: AppTheme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }

        SymbolIcon {
            objectName: "appStoreMark"
            visible: row.isFromAppStore
            name: "storefront"
            size: 11
            color: AppTheme.secondaryText
            HoverHandler { id: markHover }
            ToolTip.visible: markHover.hovered
            ToolTip.delay: 600
            ToolTip.text: qsTranslate("Tidora", "Installata dall'App Store")
        }
    }

    PointingHandOnHover {}

    // Inside the row: the list clips at its edges.
    FocusRing {
        shown: row.visualFocus
        inside: true
        radius: 10
    }
}
