import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A button drawn as a link: its label in the accent text colour.
T.AbstractButton {
    id: control

    font: AppTheme.captionFont
    hoverEnabled: true
    padding: 2
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding

    contentItem: Text {
        id: label
        text: control.text
        font: control.font
        color: AppTheme.accentText
        opacity: control.down ? 0.7 : 1
        textFormat: Text.PlainText
    }
    background: null

    PointingHandOnHover {
        enabled: control.enabled
    }

    FocusRing {
        shown: control.visualFocus
        radius: 4
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
}
