import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// The tick box of item rows and section headers, without a label: a small
// rounded square, filled with the accent colour and a white check when
// ticked (a dash when partly ticked).
T.CheckBox {
    id: box

    readonly property real side: 14

    padding: 0
    spacing: 0
    implicitWidth: side
    implicitHeight: side
    hoverEnabled: true

    indicator: ThemeShape {
        width: box.side
        height: box.side
        radius: 4
        fillColor: box.checkState !== Qt.Unchecked ? AppTheme.accent : AppTheme.controlBackground
        strokeWidth: 1
        strokeColor: box.checkState !== Qt.Unchecked ? AppTheme.withOpacity(AppTheme.accent, 0.9)
                                                     : AppTheme.withOpacity(AppTheme.secondaryText, box.hovered ? 0.9 : 0.6)

        SymbolIcon {
            anchors.centerIn: parent
            visible: box.checkState !== Qt.Unchecked
            name: box.checkState === Qt.PartiallyChecked ? "minus" : "checkmark"
            size: 9
            color: "white"
        }
    }
    contentItem: Item {}

    PointingHandOnHover {}

    FocusRing {
        shown: box.visualFocus
        radius: 4
    }
}
