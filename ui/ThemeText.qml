import QtQuick
import Tidora.Ui

// Body text in the theme's body font and primary text colour.
Text {
    font: AppTheme.bodyFont
    color: AppTheme.primaryText
    textFormat: Text.PlainText
}
