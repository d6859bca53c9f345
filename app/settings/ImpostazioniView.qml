import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.App
import Tidora.Ui

// The settings form (440 by 700): the sound effects with their switches,
// volumes and ▶︎ buttons, the menu-bar item (with the reason the system gave
// when it would not start it at login), the interface language with the
// restart notice, and the legal documents with the date of acceptance.
// Every control writes its preference at once.
//   ImpostazioniView {}                       (this program's settings)
//   ImpostazioniView { controller: someController }
Item {
    id: view

    // By default this program's settings (sound preview, menu-bar control
    // and relaunch of this system).
    property SettingsController controller: SettingsController {}

    objectName: "impostazioniView"
    implicitWidth: 440
    implicitHeight: 700

    // A menu of the form is open (Escape closes it, not the window).
    readonly property bool menuOpen: languageButton.menuOpen

    Rectangle {
        anchors.fill: parent
        color: AppTheme.windowBackground
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Shown whenever the form is taller than the window, so that what
        // lies below the last visible row can be found.
        T.ScrollBar.vertical: T.ScrollBar {
            id: scrollBar
            objectName: "settingsScrollBar"
            padding: 2
            implicitWidth: 10
            policy: T.ScrollBar.AsNeeded
            readonly property bool needed: scroller.contentHeight > scroller.height
            visible: needed
            contentItem: Rectangle {
                implicitWidth: 6
                radius: 3
                color: AppTheme.withOpacity(AppTheme.secondaryText, scrollBar.active ? 0.8 : 0.5)
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }

        ColumnLayout {
            id: form
            x: 20
            y: 16
            width: scroller.width - 2 * 20
            spacing: 14

            // Sounds.
            SettingsSection {
                Layout.fillWidth: true
                footer: view.controller.soundsFooter

                SettingsSwitch {
                    objectName: "soundsEnabled"
                    Layout.fillWidth: true
                    text: view.controller.soundsTitle
                    font: AppTheme.headlineFont
                    checked: view.controller.soundsEnabled
                    onToggled: view.controller.soundsEnabled = checked
                }
            }

            // When each effect plays, and how loud.
            SettingsSection {
                objectName: "effectsSection"
                Layout.fillWidth: true
                header: view.controller.effectsHeader
                footer: view.controller.effectsFooter
                enabled: view.controller.effectsEnabled

                Repeater {
                    model: view.controller.soundEffects
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: 6

                        SettingsSeparator {
                            visible: index > 0
                        }
                        SettingsSoundEffectRow {
                            row: modelData
                        }
                    }
                }
            }

            // The menu-bar item.
            SettingsSection {
                Layout.fillWidth: true
                footer: view.controller.menuBarFooter

                SettingsSwitch {
                    objectName: "menuBarExtraEnabled"
                    Layout.fillWidth: true
                    text: view.controller.menuBarTitle
                    checked: view.controller.menuBarExtraEnabled
                    onToggled: view.controller.menuBarExtraEnabled = checked
                }
                // Why the menu-bar program is not among the login items
                // although the switch was turned on, or still is although
                // it was turned off.
                WarningCallout {
                    objectName: "menuBarReason"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 2
                    visible: view.controller.menuBarReason !== ""
                    text: view.controller.menuBarReason
                }
            }

            // The interface language.
            SettingsSection {
                Layout.fillWidth: true
                footer: view.controller.languageFooter

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Text {
                        Layout.fillWidth: true
                        text: view.controller.languageTitle
                        font: AppTheme.bodyFont
                        color: AppTheme.primaryText
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    LanguageMenuButton {
                        id: languageButton
                        objectName: "settingsLanguage"
                        bordered: true
                        entries: view.controller.languages
                        current: view.controller.language
                        onChosen: language => view.controller.language = language
                        Accessible.name: view.controller.languageTitle
                    }
                }

                RowLayout {
                    objectName: "restartNotice"
                    Layout.fillWidth: true
                    visible: view.controller.showsRestartNotice
                    spacing: 8

                    Text {
                        Layout.fillWidth: true
                        text: view.controller.restartNotice
                        font: AppTheme.captionFont
                        color: AppTheme.secondaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                    SettingsBorderedButton {
                        objectName: "restartNow"
                        text: view.controller.restartTitle
                        onClicked: view.controller.relaunch()
                    }
                }
            }

            // Legal information.
            SettingsSection {
                objectName: "legalSection"
                Layout.fillWidth: true
                header: view.controller.legalHeader
                footer: view.controller.legalFooter

                Repeater {
                    model: view.controller.documents
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: 6

                        SettingsSeparator {
                            visible: index > 0
                        }
                        SettingsLinkRow {
                            objectName: "legalRow_" + modelData.document
                            Layout.fillWidth: true
                            text: modelData.title
                            onClicked: view.controller.openDocument = modelData.document
                        }
                    }
                }
            }
        }
    }

    LegalDocumentSheet {
        document: view.controller.openDocument
        onCloseRequested: view.controller.openDocument = ""
    }
}
