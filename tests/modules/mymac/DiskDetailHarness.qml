import QtQuick
import Tidora.Ui
import Tidora.MyMac

// The disk detail card with sample volumes (plain objects with the fields of
// DiskInfo): the boot volume with its breakdown, an internal volume, a
// removable card, an external drive being ejected and one that is not.
Item {
    id: harness
    width: 760
    height: 560

    // Without an eject action no row has an eject control.
    property bool withEject: true
    property int ejectCount: 0
    property string lastEjected

    function disk(name, path, used, total, flags) {
        const d = {
            id: path, name: name, usedText: used, totalText: total,
            usedFraction: flags.fraction, isRemovable: !!flags.removable, isExternal: !!flags.external,
            symbolName: flags.symbol || "internaldrive.fill", hasBreakdown: !!flags.breakdown,
            breakdown: flags.breakdown || { dataFraction: 0, systemFraction: 0, purgeableFraction: 0,
                                            dataBytes: 0, systemBytes: 0, purgeableBytes: 0, freeBytes: 0 }
        }
        return d
    }

    ModuleBackground { anchors.fill: parent }

    DiskDetailCard {
        id: card
        objectName: "card"
        x: 24
        y: 24
        width: parent.width - 48
        ejecting: ["/Volumes/Backup"]
        ejectAction: harness.withEject ? function(d) { harness.ejectCount += 1; harness.lastEjected = d.id } : null
        disks: [
            harness.disk("Macintosh HD", "/", "312 GB", "494 GB", {
                fraction: 0.63,
                breakdown: { dataFraction: 0.45, systemFraction: 0.12, purgeableFraction: 0.06,
                             dataBytes: 222000000000, systemBytes: 59000000000,
                             purgeableBytes: 30000000000, freeBytes: 182000000000 } }),
            harness.disk("Progetti", "/Volumes/Progetti", "120 GB", "1 TB", { fraction: 0.12 }),
            harness.disk("SCHEDA SD", "/Volumes/SCHEDA SD", "30 GB", "64 GB",
                         { fraction: 0.47, removable: true, external: true, symbol: "sdcard.fill" }),
            harness.disk("Backup", "/Volumes/Backup", "1,8 TB", "2 TB",
                         { fraction: 0.9, external: true, symbol: "externaldrive.fill" }),
            harness.disk("Archivio", "/Volumes/Archivio", "3,9 TB", "4 TB",
                         { fraction: 0.97, external: true, symbol: "externaldrive.fill" })
        ]
    }
}
