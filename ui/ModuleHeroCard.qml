import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui

// The start card a module shows before its first scan: the module's animated
// symbol next to its name, a short description and the feature lines, on a
// glass card whose lower edge the big round start button overlaps. Texts are
// shown as given (callers pass them localized). The card takes the width it
// is given; too narrow for the symbol and the texts side by side (a narrow
// column of a small window), it puts a smaller symbol above the texts. Given
// the height it may take (`availableHeight`), it draws tighter where its
// regular layout is taller, and where even that is, its symbol and texts
// scroll within it, its round button whole at its foot.
//   ModuleHeroCard {
//       icon: "trash"; title: …; subtitle: …; buttonLabel: …
//       features: [ { icon: "doc", title: …, subtitle: … } ]   // or HeroFeature values
//       onAction: controller.scan()
//   }
Item {
    id: root

    // System symbol of the module.
    property string icon
    property string title
    property string subtitle
    // Feature lines in display order: objects with icon, title and subtitle
    // (HeroFeature values or JS objects); may be empty.
    property var features: []
    // Text inside the round button.
    property string buttonLabel
    // A line under the subtitle about the last run (a scan that found
    // nothing); none when empty.
    property string statusText
    // The height the card may take where it is shown (the list it lies
    // in); 0: no limit. When its regular layout is taller, the card draws
    // with tighter spacings and paddings; when even that is taller, the
    // card takes that height (`smallestHeight` at least) and its texts
    // scroll within it, so that its round button stays whole.
    property real availableHeight: 0
    // The round button's action is also a button of the screen (its
    // header's): where the room is lower than `smallestHeight`, the card
    // leaves the round button out and its texts scroll in the room.
    property bool actionAlsoShown: false
    // The round button was pressed.
    signal action()

    readonly property bool hasFeatures: features !== undefined && features !== null && features.length > 0
    readonly property bool hasStatus: statusText !== ""

    // The symbol stands above the texts when beside it they would be
    // narrower than this.
    readonly property real narrowestTexts: 180
    readonly property bool stacked: width > 0
                                    && width < card.leftPadding + 190 + row.columnSpacing + narrowestTexts
                                               + card.rightPadding
    // The symbol's side: 190 beside the texts (120 at the top of their
    // column where the texts scroll, so that it shows whole); above them
    // 120, or 80 in the tight layout.
    readonly property real regularStackedIconSize: 120
    readonly property real iconColumnWidth: stacked ? iconSize : 190
    readonly property real iconSize: !stacked ? (scrollsWithin ? 120 : 190)
                                              : compact ? compactStackedIconSize : regularStackedIconSize

    // The spacings of the regular layout, and of the tight one.
    readonly property real regularTextsSpacing: 16
    readonly property real regularFeaturesSpacing: 14
    readonly property real regularFeaturesTop: 4
    readonly property real regularTopPadding: 24
    readonly property real regularBottomPadding: 52
    // The same of the tight layout.
    readonly property real compactTextsSpacing: 10
    readonly property real compactFeaturesSpacing: 8
    readonly property real compactStackedIconSize: 80
    readonly property real compactTopPadding: 16
    readonly property real compactBottomPadding: 44
    readonly property bool compact: availableHeight > 0 && regularHeight > availableHeight
    readonly property real textsSpacing: compact ? compactTextsSpacing : regularTextsSpacing
    readonly property real featuresSpacing: compact ? compactFeaturesSpacing : regularFeaturesSpacing
    readonly property real featuresTop: compact ? 0 : regularFeaturesTop
    // The heights the card takes with the regular layout and with the
    // tight one, from the heights of its parts (none of which depends on the
    // spacings).
    readonly property real regularHeight: heightWith(regularTextsSpacing, regularFeaturesSpacing, regularFeaturesTop,
                                                     regularStackedIconSize, regularTopPadding, regularBottomPadding)
    readonly property real compactHeight: heightWith(compactTextsSpacing, compactFeaturesSpacing, 0,
                                                     compactStackedIconSize, compactTopPadding, compactBottomPadding)
    // Taller than the room even when tight: the card takes the room (this
    // much at least: a band of its texts in view) and its texts scroll.
    readonly property real smallestHeight: compactTopPadding + 80 + compactBottomPadding + button.height - 36
    readonly property bool scrollsWithin: availableHeight > 0 && compactHeight > availableHeight
    readonly property bool dropsButton: actionAlsoShown && availableHeight > 0 && availableHeight < smallestHeight

    function heightWith(spacing, featuresSpacing, featuresTop, stackedIconSize, topPadding, bottomPadding) {
        let textsHeight = heroTitle.implicitHeight + spacing + heroSubtitle.implicitHeight
        if (hasStatus)
            textsHeight += spacing + heroStatus.implicitHeight
        if (hasFeatures && featureRepeater.count > 0) {
            textsHeight += spacing + featuresTop + (featureRepeater.count - 1) * featuresSpacing
            for (let i = 0; i < featureRepeater.count; ++i) {
                const row = featureRepeater.itemAt(i)
                if (row)
                    textsHeight += row.implicitHeight
            }
        }
        // Beside the symbol (190 high), or below it.
        const rowHeight = stacked ? stackedIconSize + spacing + textsHeight : Math.max(190, textsHeight)
        return topPadding + Math.max(180, rowHeight) + bottomPadding + button.height - 36
    }

    implicitWidth: card.leftPadding + 190 + 36 + Math.min(texts.implicitWidth, 420) + card.rightPadding
    implicitHeight: dropsButton ? card.height : card.height + button.height - 36

    GlassCard {
        id: card
        objectName: "heroCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        topPadding: root.compact ? root.compactTopPadding : root.regularTopPadding
        leftPadding: 24
        rightPadding: 24
        bottomPadding: root.dropsButton ? root.compactTopPadding
                       : root.compact ? root.compactBottomPadding : root.regularBottomPadding
        contentHeight: Math.max(180, row.implicitHeight)
        height: root.dropsButton ? root.availableHeight
              : root.scrollsWithin ? Math.max(root.availableHeight, root.smallestHeight) - (button.height - 36)
              : implicitHeight

        // The symbol's flying file glyphs, kept inside the card (behind the
        // symbol), so that they never cross the cards and controls around it.
        Item {
            objectName: "heroParticleClip"
            x: -card.leftPadding
            y: -card.topPadding
            width: card.width
            // Above the texts, the band of the symbol.
            height: root.stacked ? Math.max(0, card.topPadding + heroIcon.height + row.rowSpacing / 2 - body.contentY)
                                 : card.height
            clip: true

            Loader {
                objectName: "heroParticles"
                x: card.leftPadding + heroIcon.x + heroIcon.width / 2
                y: card.topPadding + heroIcon.y + heroIcon.height / 2 - body.contentY
                active: heroIcon.animates
                sourceComponent: CleaningParticlesOverlay {}
            }
        }

        // The symbol and the texts; they scroll only where the card is
        // lower than they are (`scrollsWithin`), the scroll bar in the
        // card's trailing padding.
        Flickable {
            id: body
            objectName: "heroBody"
            anchors.fill: parent
            readonly property bool scrolls: contentHeight > height + 0.5
            clip: scrolls
            contentWidth: width
            contentHeight: card.contentHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: scrolls
            ScrollBar.vertical: ScrollBar {
                parent: body.parent
                anchors.top: body.top
                anchors.bottom: body.bottom
                anchors.left: body.right
                anchors.leftMargin: 6
                policy: ScrollBar.AlwaysOn
                visible: body.scrolls
            }

            GridLayout {
                id: row
                width: body.width
                // Its whole height (at least the card's 180), also where the
                // card is lower.
                height: card.contentHeight
                columns: root.stacked ? 1 : 2
                columnSpacing: 36
                rowSpacing: root.textsSpacing

                AnimatedModuleIcon {
                    id: heroIcon
                    objectName: "heroIcon"
                    Layout.preferredWidth: root.iconColumnWidth
                    Layout.preferredHeight: root.iconSize
                    Layout.alignment: root.stacked ? Qt.AlignHCenter
                                                   : root.scrollsWithin ? Qt.AlignTop : Qt.AlignVCenter
                    // Room for its sway under the edge of what scrolls.
                    Layout.topMargin: root.scrollsWithin && !root.stacked ? 8 : 0
                    size: root.iconSize
                    symbol: root.icon
                    // Drawn by the card, clipped to it.
                    showParticles: false
                }

                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: root.textsSpacing

                    Text {
                        id: heroTitle
                        objectName: "heroTitle"
                        Layout.fillWidth: true
                        text: root.title
                        font: AppTheme.font(28, Font.Bold, true)
                        fontSizeMode: Text.HorizontalFit
                        // Shrinks down to 60 % before it is cut.
                        minimumPixelSize: Math.ceil(28 * 0.6)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: AppTheme.primaryText
                        textFormat: Text.PlainText
                    }
                    ThemeText {
                        id: heroSubtitle
                        objectName: "heroSubtitle"
                        Layout.fillWidth: true
                        text: root.subtitle
                        wrapMode: Text.WordWrap
                        color: AppTheme.secondaryText
                    }
                    RowLayout {
                        id: heroStatus
                        objectName: "heroStatus"
                        visible: root.hasStatus
                        Layout.fillWidth: true
                        spacing: 6
                        SymbolIcon {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 1
                            name: "checkmark.seal.fill"
                            size: 13
                            color: AppTheme.successText
                        }
                        ThemeText {
                            Layout.fillWidth: true
                            text: root.statusText
                            font: AppTheme.font(AppTheme.bodyFont.pixelSize, Font.DemiBold)
                            wrapMode: Text.WordWrap
                        }
                    }
                    ColumnLayout {
                        objectName: "heroFeatures"
                        visible: root.hasFeatures
                        Layout.fillWidth: true
                        Layout.topMargin: root.featuresTop
                        spacing: root.featuresSpacing

                        Repeater {
                            id: featureRepeater
                            model: root.hasFeatures ? root.features : []

                            RowLayout {
                                required property var modelData
                                objectName: "heroFeatureRow"
                                Layout.fillWidth: true
                                spacing: 12

                                ThemeShape {
                                    Layout.preferredWidth: 36
                                    Layout.preferredHeight: 36
                                    Layout.alignment: Qt.AlignVCenter
                                    radius: 10
                                    fillGradient: AppTheme.accentGradient

                                    SymbolIcon {
                                        anchors.centerIn: parent
                                        name: modelData.icon
                                        size: 14
                                        color: "white"
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignVCenter
                                    spacing: 2
                                    ThemeText {
                                        Layout.fillWidth: true
                                        text: modelData.title
                                        font: AppTheme.headlineFont
                                        wrapMode: Text.WordWrap
                                    }
                                    ThemeText {
                                        Layout.fillWidth: true
                                        text: modelData.subtitle
                                        font: AppTheme.captionFont
                                        color: AppTheme.secondaryText
                                        wrapMode: Text.WordWrap
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Pulled up by 36 points over the card's bottom padding (52, or 44 when
    // compact).
    HeroRoundButton {
        id: button
        objectName: "heroButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: card.height - 36
        visible: !root.dropsButton
        label: root.buttonLabel
        onClicked: root.action()
    }
}
