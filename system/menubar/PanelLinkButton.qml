import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A link-style button in the caption font.
T.AbstractButton {
    id: link

    hoverEnabled: true
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    opacity: enabled ? 1 : 0.45

    contentItem: Text {
        id: label
        text: link.text
        font.family: AppTheme.captionFont.family
        font.pixelSize: AppTheme.captionFont.pixelSize
        font.underline: link.hovered
        color: AppTheme.dark.accentText
        textFormat: Text.PlainText
    }
    PointingHandOnHover {
        enabled: link.enabled
    }
    FocusRing {
        shown: link.visualFocus
        radius: 4
    }
}
