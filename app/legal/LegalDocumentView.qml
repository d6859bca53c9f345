import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.App
import Tidora.Ui

// One legal document in its sheet (680 by 560): the title with "Copia" and
// "Chiudi" above a divider, then the whole text, selectable, in a scrolling
// area. The text starts with its date line. Return closes it.
//   LegalDocumentView { document: "terms"; onCloseRequested: … }
Item {
    id: view

    // "privacy" or "terms".
    property alias document: viewer.document
    readonly property alias viewer: viewer
    // Whether Return closes the view (off while something else holds it).
    property bool returnCloses: true

    // "Chiudi", or Return.
    signal closeRequested()

    implicitWidth: 680
    implicitHeight: 560

    LegalDocumentViewer {
        id: viewer
    }

    // The background wash under a thick material.
    ThemeShape {
        anchors.fill: parent
        fillGradient: AppTheme.backgroundGradient
        opacity: 0.35
    }
    Rectangle {
        anchors.fill: parent
        color: AppTheme.popoverMaterial
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 8

            Text {
                objectName: "legalTitle"
                Layout.fillWidth: true
                text: viewer.title
                font: AppTheme.titleFont
                color: AppTheme.primaryText
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
            }
            SettingsBorderedButton {
                objectName: "legalCopy"
                text: viewer.copyTitle
                symbol: "doc.on.doc"
                onClicked: viewer.copyText()
            }
            PrimaryButton {
                objectName: "legalClose"
                text: viewer.closeTitle
                tint: null
                Keyboard.defaultButton: view.returnCloses
                onClicked: view.closeRequested()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppTheme.separator
        }

        Flickable {
            id: scroller
            objectName: "legalScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            T.ScrollBar.vertical: T.ScrollBar {
                id: scrollBar
                policy: T.ScrollBar.AlwaysOn
                padding: 2
                implicitWidth: 10
                contentItem: Rectangle {
                    implicitWidth: 6
                    radius: 3
                    color: AppTheme.withOpacity(AppTheme.secondaryText, scrollBar.pressed ? 0.8 : 0.5)
                }
            }

            TextEdit {
                id: body
                objectName: "legalText"
                width: scroller.width
                padding: 24
                text: viewer.text
                font: AppTheme.font(13)
                color: AppTheme.primaryText
                selectionColor: AppTheme.withOpacity(AppTheme.accent, 0.45)
                selectedTextColor: AppTheme.primaryText
                wrapMode: TextEdit.Wrap
                horizontalAlignment: TextEdit.AlignLeft
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                Accessible.role: Accessible.StaticText
                Accessible.name: viewer.title
            }
        }
    }
}
