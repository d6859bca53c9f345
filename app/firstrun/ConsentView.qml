import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.App
import Tidora.Ui

// The first-run consent card: the application's icon and name, the request
// to read the privacy notice and the terms (each opens in a sheet), the
// interface-language menu, "Esci App" and "Accetta" (Return). Shown by
// RootView over the blurred main window until the current legal version is
// accepted.
//   ConsentView { controller: flow.consent }
Item {
    id: card

    required property ConsentController controller

    objectName: "consentCard"
    implicitWidth: 560
    implicitHeight: layout.implicitHeight
    width: implicitWidth
    height: implicitHeight

    // The card's own entrance: from 0.94 and transparent to full size.
    scale: 0.94
    opacity: 0
    ParallelAnimation {
        running: true
        NumberAnimation {
            target: card; property: "scale"; to: 1
            duration: 450; easing.type: Easing.OutBack; easing.overshoot: 0.7
        }
        NumberAnimation {
            target: card; property: "opacity"; to: 1
            duration: 300; easing.type: Easing.OutQuad
        }
    }

    FirstRunCardBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        id: layout
        width: parent.width
        spacing: 0

        // Header.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.topMargin: 44
            Layout.bottomMargin: 34
            spacing: 18

            FirstRunAppIcon {
                Layout.alignment: Qt.AlignHCenter
                source: card.controller.applicationIcon
                size: 112
                shadowOpacity: 0.30
                shadowBlur: 12
                shadowOffset: 8
            }
            Text {
                objectName: "consentTitle"
                Layout.fillWidth: true
                text: card.controller.applicationName
                font: AppTheme.font(34, Font.DemiBold, true)
                color: AppTheme.primaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
            }
            Text {
                objectName: "consentRequest"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                text: card.controller.requestText
                font: AppTheme.font(14)
                color: AppTheme.withOpacity(AppTheme.primaryText, 0.9)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6

                ConsentLink {
                    objectName: "consentLink_privacy"
                    text: card.controller.documents[0].title
                    onClicked: card.controller.openDocument = card.controller.documents[0].document
                }
                Text {
                    text: card.controller.andText
                    font: AppTheme.font(14)
                    color: AppTheme.secondaryText
                    textFormat: Text.PlainText
                }
                ConsentLink {
                    objectName: "consentLink_terms"
                    text: card.controller.documents[1].title
                    onClicked: card.controller.openDocument = card.controller.documents[1].document
                }
            }
        }

        // Footer.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.bottomMargin: 26
            spacing: 22

            LanguageMenuButton {
                objectName: "consentLanguage"
                entries: card.controller.languages
                current: card.controller.currentLanguage
                toolTipText: card.controller.languageMenuTooltip
                onChosen: language => card.controller.selectLanguage(language)
            }
            Item {
                Layout.fillWidth: true
            }
            T.Button {
                id: quitButton
                objectName: "consentQuit"
                text: card.controller.quitTitle
                font: AppTheme.font(14)
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                contentItem: Text {
                    text: quitButton.text
                    font: quitButton.font
                    color: AppTheme.secondaryText
                    opacity: quitButton.down ? 0.6 : 1
                    textFormat: Text.PlainText
                }
                onClicked: card.controller.quitApp()
                PointingHandOnHover {}
                FocusRing {
                    shown: quitButton.visualFocus
                    radius: 4
                }
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
            ProminentPillButton {
                objectName: "consentAccept"
                text: card.controller.acceptTitle
                // Return accepts, as the default button of the card.
                Keyboard.defaultButton: card.controller.openDocument === ""
                onClicked: card.controller.accept()
            }
        }
    }

    LegalDocumentSheet {
        document: card.controller.openDocument
        onCloseRequested: card.controller.openDocument = ""
    }
}
