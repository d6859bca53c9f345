import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// The start card a module shows before its first scan: the module's animated
// symbol next to its name, a short description and the feature lines, on a
// glass card whose lower edge the big round start button overlaps. Texts are
// shown as given (callers pass them localized). The card takes the width it
// is given; too narrow for the symbol and the texts side by side (a narrow
// column of a small window), it puts a smaller symbol above the texts.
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
    // with tighter spacings and paddings so that its round button stays
    // whole.
    property real availableHeight: 0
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
    // The symbol's side: 190 beside the texts; above them 120, or 80 in
    // the tight layout.
    readonly property real regularStackedIconSize: 120
    readonly property real iconSize: !stacked ? 190 : compact ? 80 : regularStackedIconSize

    // The spacings of the regular layout, and of the tight one.
    readonly property real regularTextsSpacing: 16
    readonly property real regularFeaturesSpacing: 14
    readonly property real regularFeaturesTop: 4
    readonly property real regularTopPadding: 24
    readonly property real regularBottomPadding: 52
    readonly property bool compact: availableHeight > 0 && regularHeight > availableHeight
    readonly property real textsSpacing: compact ? 10 : regularTextsSpacing
    readonly property real featuresSpacing: compact ? 8 : regularFeaturesSpacing
    readonly property real featuresTop: compact ? 0 : regularFeaturesTop
    // The height the card takes with the regular layout, from the heights of
    // its parts (none of which depends on the spacings).
    readonly property real regularHeight: {
        let textsHeight = heroTitle.implicitHeight + regularTextsSpacing + heroSubtitle.implicitHeight
        if (hasStatus)
            textsHeight += regularTextsSpacing + heroStatus.implicitHeight
        if (hasFeatures && featureRepeater.count > 0) {
            textsHeight += regularTextsSpacing + regularFeaturesTop
                           + (featureRepeater.count - 1) * regularFeaturesSpacing
            for (let i = 0; i < featureRepeater.count; ++i) {
                const row = featureRepeater.itemAt(i)
                if (row)
                    textsHeight += row.implicitHeight
            }
        }
        // Beside the symbol (190 high), or below it.
        const rowHeight = stacked ? regularStackedIconSize + regularTextsSpacing + textsHeight
                                  : Math.max(190, textsHeight)
        return regularTopPadding + Math.max(180, rowHeight) + regularBottomPadding + button.height - 36
    }

    implicitWidth: card.leftPadding + 190 + 36 + Math.min(texts.implicitWidth, 420) + card.rightPadding
    implicitHeight: card.height + button.height - 36

    GlassCard {
        id: card
        objectName: "heroCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        topPadding: root.compact ? 16 : root.regularTopPadding
        leftPadding: 24
        rightPadding: 24
        bottomPadding: root.compact ? 44 : root.regularBottomPadding
        contentHeight: Math.max(180, row.implicitHeight)
        height: implicitHeight

        // The symbol's flying file glyphs, kept inside the card (behind the
        // symbol), so that they never cross the cards and controls around it.
        Item {
            objectName: "heroParticleClip"
            x: -card.leftPadding
            y: -card.topPadding
            width: card.width
            // Above the texts, the band of the symbol.
            height: root.stacked ? card.topPadding + heroIcon.height + row.rowSpacing / 2 : card.height
            clip: true

            Loader {
                objectName: "heroParticles"
                x: card.leftPadding + heroIcon.x + heroIcon.width / 2
                y: card.topPadding + heroIcon.y + heroIcon.height / 2
                active: heroIcon.animates
                sourceComponent: CleaningParticlesOverlay {}
            }
        }

        GridLayout {
            id: row
            anchors.fill: parent
            columns: root.stacked ? 1 : 2
            columnSpacing: 36
            rowSpacing: root.textsSpacing

            AnimatedModuleIcon {
                id: heroIcon
                objectName: "heroIcon"
                Layout.preferredWidth: root.iconSize
                Layout.preferredHeight: root.iconSize
                Layout.alignment: root.stacked ? Qt.AlignHCenter : Qt.AlignVCenter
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

    // Pulled up by 36 points over the card's bottom padding (52, or 44 when
    // compact).
    HeroRoundButton {
        id: button
        objectName: "heroButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: card.height - 36
        label: root.buttonLabel
        onClicked: root.action()
    }
}
