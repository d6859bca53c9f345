import QtQuick
import Tidora.Ui

// The spinning busy badge.
AnimatedModuleIcon {
    symbol: "arrow.triangle.2.circlepath"
    spinsSymbol: true
}
