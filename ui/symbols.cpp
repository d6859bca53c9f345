#include "symbols.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace Symbols {

namespace {

struct Entry
{
    const char16_t *name;
    char32_t codePoint;
};

// System symbol name -> Material Icons glyph (its name in the comment). A
// filled symbol (".fill") takes a filled glyph, a plain one an outlined glyph
// where the font has one, so that symbols shown side by side match.
constexpr Entry table[] = {
    {u"app.badge", 0xe069}, // web_asset
    {u"app.badge.checkmark", 0xe5c3}, // apps
    {u"archivebox", 0xe149}, // archive
    {u"arrow.clockwise", 0xe5d5}, // refresh
    {u"arrow.down", 0xe5db}, // arrow_downward
    {u"arrow.down.circle", 0xf181}, // arrow_circle_down
    {u"arrow.down.circle.fill", 0xf000}, // download_for_offline
    {u"arrow.right", 0xe5c8}, // arrow_forward
    {u"arrow.triangle.2.circlepath", 0xe627}, // sync
    {u"arrow.up", 0xe5d8}, // arrow_upward
    {u"arrow.up.arrow.down", 0xe8d5}, // swap_vert
    {u"arrow.up.forward.app", 0xe89e}, // open_in_new
    {u"arrow.uturn.backward.circle.fill", 0xe9d8}, // replay_circle_filled
    {u"battery.0", 0xebdc}, // battery_0_bar
    {u"battery.25", 0xebe0}, // battery_2_bar
    {u"battery.50", 0xebe2}, // battery_4_bar
    {u"battery.75", 0xebd4}, // battery_5_bar
    {u"battery.100", 0xe1a4}, // battery_full
    {u"bell", 0xe7f5}, // notifications_none
    {u"bolt.fill", 0xea0b}, // bolt
    {u"calendar", 0xebcc}, // calendar_month
    {u"chart.bar", 0xe26b}, // bar_chart
    {u"checkmark", 0xe5ca}, // check
    {u"checkmark.circle", 0xe92d}, // check_circle_outline
    {u"checkmark.circle.fill", 0xe86c}, // check_circle
    {u"checkmark.seal", 0xef76}, // verified
    {u"checkmark.seal.fill", 0xef76}, // verified
    {u"checkmark.shield", 0xf013}, // gpp_good
    {u"checkmark.shield.fill", 0xe8e8}, // verified_user
    {u"chevron.down", 0xe5cf}, // expand_more
    {u"chevron.left", 0xe5cb}, // chevron_left
    {u"chevron.left.forwardslash.chevron.right", 0xe86f}, // code
    {u"chevron.right", 0xe5cc}, // chevron_right
    {u"chevron.up", 0xe5ce}, // expand_less
    {u"clock", 0xe8b5}, // schedule
    {u"clock.arrow.2.circlepath", 0xe923}, // update
    {u"clock.arrow.circlepath", 0xe889}, // history
    {u"clock.badge.checkmark", 0xe614}, // event_available
    {u"cpu", 0xe322}, // memory
    {u"cube", 0xe9fe}, // view_in_ar
    {u"desktopcomputer", 0xe30b}, // desktop_mac
    {u"doc", 0xe24d}, // insert_drive_file
    {u"doc.badge.gearshape", 0xe8b9}, // settings_applications
    {u"doc.fill", 0xe24d}, // insert_drive_file
    {u"doc.on.doc", 0xe173}, // file_copy
    {u"doc.richtext", 0xef42}, // article
    {u"doc.text.fill", 0xe873}, // description
    {u"doc.text.magnifyingglass", 0xe880}, // find_in_page
    {u"doc.zipper", 0xeb2c}, // folder_zip
    {u"eject.fill", 0xe8fb}, // eject
    {u"ellipsis", 0xe5d3}, // more_horiz
    {u"exclamationmark.circle.fill", 0xe000}, // error
    {u"exclamationmark.shield.fill", 0xf014}, // gpp_maybe
    {u"exclamationmark.triangle", 0xf083}, // warning_amber
    {u"exclamationmark.triangle.fill", 0xe002}, // warning
    {u"externaldrive", 0xe1e0}, // usb
    {u"externaldrive.connected.to.line.below", 0xe1e0}, // usb
    {u"externaldrive.fill", 0xe1e0}, // usb
    {u"fan", 0xebd5}, // cyclone
    {u"film", 0xe02c}, // movie
    {u"flame", 0xef55}, // local_fire_department
    {u"folder", 0xe2c7}, // folder
    {u"folder.badge.gearshape", 0xf1c7}, // snippet_folder
    {u"gearshape", 0xe8b8}, // settings
    {u"gearshape.2", 0xf10c}, // miscellaneous_services
    {u"gearshape.fill", 0xe8b8}, // settings
    {u"globe", 0xe894}, // language
    {u"hammer", 0xea59}, // hardware
    {u"heart", 0xe87e}, // favorite_border
    {u"house", 0xe88a}, // home
    {u"info.circle", 0xe88f}, // info_outline
    {u"info.circle.fill", 0xe88e}, // info
    {u"internaldrive", 0xe1db}, // storage
    {u"internaldrive.fill", 0xe1db}, // storage
    {u"iphone.and.arrow.forward", 0xf05c}, // send_to_mobile
    {u"iphone.gen3", 0xe325}, // phone_iphone
    {u"laptopcomputer", 0xe320}, // laptop_mac
    {u"link", 0xe157}, // link
    {u"list.bullet.clipboard", 0xe85d}, // assignment
    {u"list.bullet.rectangle", 0xe0ee}, // list_alt
    {u"list.bullet.rectangle.fill", 0xe0ee}, // list_alt
    {u"lock.fill", 0xe897}, // lock
    {u"lock.shield", 0xe32a}, // security
    {u"lock.shield.fill", 0xe32a}, // security
    {u"macmini", 0xe30a}, // computer
    {u"macpro.gen3", 0xe875}, // dns
    {u"macstudio", 0xe30a}, // computer
    {u"macwindow.on.rectangle", 0xe051}, // web
    {u"magnifyingglass", 0xe8b6}, // search
    {u"magnifyingglass.circle", 0xea11}, // saved_search
    {u"memorychip", 0xe30d}, // developer_board
    {u"minus", 0xe15b}, // remove
    {u"music.note", 0xe405}, // music_note
    {u"network", 0xeb2f}, // lan
    {u"number", 0xe9ef}, // tag
    {u"person", 0xe7fd}, // person
    {u"person.badge.clock", 0xf02e}, // manage_accounts
    {u"person.crop.circle", 0xe853}, // account_circle
    {u"photo", 0xe3f4}, // image
    {u"photo.fill", 0xe410}, // photo
    {u"play.circle.fill", 0xe1c4}, // play_circle
    {u"plus", 0xe145}, // add
    {u"power", 0xe8ac}, // power_settings_new
    {u"questionmark", 0xeb8b}, // question_mark
    {u"questionmark.circle", 0xe8fd}, // help_outline
    {u"questionmark.circle.fill", 0xe887}, // help
    {u"safari", 0xe87a}, // explore
    {u"sdcard.fill", 0xe623}, // sd_card
    {u"server.rack", 0xe875}, // dns
    {u"shippingbox", 0xe1a1}, // inventory_2
    {u"sparkle.magnifyingglass", 0xf02f}, // manage_search
    {u"sparkles", 0xe65f}, // auto_awesome
    {u"speaker.fill", 0xe04e}, // volume_mute
    {u"speaker.wave.3.fill", 0xe050}, // volume_up
    {u"speedometer", 0xe9e4}, // speed
    {u"square.and.arrow.up", 0xe6b8}, // ios_share
    {u"square.grid.2x2", 0xe9b0}, // grid_view
    {u"star", 0xe83a}, // star_border
    {u"stop.circle", 0xef71}, // stop_circle
    {u"storefront", 0xea12}, // storefront
    {u"terminal", 0xeb8e}, // terminal
    {u"thermometer.medium", 0xf076}, // thermostat
    {u"trash", 0xe92e}, // delete_outline
    {u"trash.fill", 0xe872}, // delete
    {u"wifi", 0xe63e}, // wifi
    {u"wrench.and.screwdriver", 0xea3c}, // construction
    {u"wrench.and.screwdriver.fill", 0xea3c}, // construction
    {u"xmark", 0xe5cd}, // close
    {u"xmark.bin.fill", 0xe92b}, // delete_forever
    {u"xmark.circle.fill", 0xe5c9}, // cancel
};

constexpr char32_t fallback = 0xe3c6; // crop_square

const QHash<QString, char32_t> &lookup()
{
    static const QHash<QString, char32_t> map = [] {
        QHash<QString, char32_t> result;
        for (const Entry &entry : table)
            result.insert(QString::fromUtf16(entry.name), entry.codePoint);
        return result;
    }();
    return map;
}

} // namespace

char32_t codePoint(const QString &name)
{
    return lookup().value(name, 0);
}

bool contains(const QString &name)
{
    return lookup().contains(name);
}

QString glyph(const QString &name)
{
    const char32_t found = codePoint(name);
    const char32_t point = found ? found : fallback;
    return QString::fromUcs4(&point, 1);
}

char32_t fallbackCodePoint()
{
    return fallback;
}

QStringList names()
{
    QStringList result = lookup().keys();
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace Symbols
