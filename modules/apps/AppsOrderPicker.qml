import QtQuick
import QtQuick.Layouts
import Tidora.Ui
import QtQuick.Templates as T

// A segmented switch with its label hidden: one segment per entry of
// `segments` (maps with rawValue and title), the one whose rawValue is
// `selection` drawn chosen. A click (or Space or Return on a segment reached
// by Tab) emits `activated(rawValue)`; the screen stores the choice.
ThemeShape {
    id: picker

    property var segments: []
    property string selection
    signal activated(string rawValue)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: 26
    radius: 7
    fillColor: AppTheme.withOpacity(AppTheme.secondaryText, 0.12)
    strokeWidth: 1
    strokeColor: AppTheme.separator

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: picker.segments

            T.AbstractButton {
                id: segment
                required property var modelData
                readonly property bool chosen: modelData.rawValue === picker.selection

                objectName: "orderSegment"
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: label.implicitWidth + 16
                checkable: false
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.title
                Accessible.checked: chosen
                onClicked: picker.activated(modelData.rawValue)

                background: ThemeShape {
                    radius: 5
                    fillColor: segment.chosen ? AppTheme.controlBackground : "transparent"
                    strokeWidth: segment.chosen ? 1 : 0
                    strokeColor: AppTheme.separator
                }
                contentItem: Text {
                    id: label
                    text: segment.modelData.title
                    font: AppTheme.font(11, segment.chosen ? Font.DemiBold : Font.Normal)
                    color: AppTheme.primaryText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }

                PointingHandOnHover {}

                FocusRing {
                    shown: segment.visualFocus
                    radius: 5
                }
            }
        }
    }
}
