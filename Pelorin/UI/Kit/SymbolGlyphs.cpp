#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include "Pelorin/Platform/Log.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>

PELORIN_LOGGING_CATEGORY(lcSymbols, "Symbols")

namespace {

const QString kFamily = QStringLiteral("Material Design Icons");
const QString kFontFile = QStringLiteral(
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf");

// checkbox-blank-circle-outline: an empty ring, says nothing about the missing symbol.
constexpr char32_t kFallback = 0xF130;

// Symbol name → codepoint in Material Design Icons 1.6 (the icon's name in the comment).
const QHash<QString, char32_t>& table()
{
    static const QHash<QString, char32_t> glyphs{
        // Modes
        {QStringLiteral("pencil"), 0xF3EB},                       // pencil
        {QStringLiteral("hammer"), 0xF5B7},                       // wrench (the font has no hammer)
        {QStringLiteral("bubble.left.and.bubble.right"), 0xF28C}, // forum
        {QStringLiteral("video"), 0xF567},                        // video
        {QStringLiteral("paintbrush"), 0xF0E3},                   // brush
        {QStringLiteral("graduationcap"), 0xF474},                // school
        {QStringLiteral("briefcase"), 0xF0D6},                    // briefcase
        {QStringLiteral("star"), 0xF4CE},                         // star
        {QStringLiteral("book"), 0xF0BE},                         // book-open-variant
        {QStringLiteral("phone"), 0xF3F2},                        // phone
        {QStringLiteral("camera"), 0xF100},                       // camera
        {QStringLiteral("gamecontroller"), 0xF297},               // gamepad-variant
        {QStringLiteral("envelope"), 0xF1EE},                     // email
        {QStringLiteral("lightbulb"), 0xF335},                    // lightbulb
        {QStringLiteral("brain.head.profile"), 0xF644},           // face-profile
        {QStringLiteral("terminal"), 0xF18D},                     // console
        {QStringLiteral("doc.text"), 0xF219},                     // file-document
        {QStringLiteral("cart"), 0xF110},                         // cart
        {QStringLiteral("heart"), 0xF2D1},                        // heart
        // Widget kinds
        {QStringLiteral("timer"), 0xF51B},                            // timer
        {QStringLiteral("clock"), 0xF150},                            // clock
        {QStringLiteral("calendar"), 0xF0ED},                         // calendar
        {QStringLiteral("music.note"), 0xF387},                       // music-note
        {QStringLiteral("doc.on.clipboard"), 0xF14E},                 // clipboard-text
        {QStringLiteral("link"), 0xF337},                             // link
        {QStringLiteral("note.text"), 0xF39E},                        // note-text
        {QStringLiteral("arrow.triangle.pull"), 0xF4C2},              // source-pull
        // Web service cards
        {QStringLiteral("hammer.circle.fill"), 0xF5B7},          // wrench
        {QStringLiteral("xmark.octagon.fill"), 0xF15C},          // close-octagon
        {QStringLiteral("xmark.circle.fill"), 0xF159},           // close-circle
        {QStringLiteral("clock.fill"), 0xF150},                  // clock
        {QStringLiteral("arrow.clockwise"), 0xF450},             // refresh
        {QStringLiteral("exclamationmark.square.fill"), 0xF027}, // alert-box
        {QStringLiteral("arrow.up.right"), 0xF05C},              // arrow-top-right
        {QStringLiteral("textformat.characters"), 0xF27F},            // format-size
        {QStringLiteral("dollarsign.circle"), 0xF178},                // coin
        {QStringLiteral("gauge.with.dots.needle.33percent"), 0xF29A}, // gauge
        {QStringLiteral("hourglass"), 0xF51F},                        // timer-sand
        {QStringLiteral("cloud.sun.fill"), 0xF595},                   // weather-partlycloudy
        {QStringLiteral("switch.2"), 0xF521},                         // toggle-switch
        {QStringLiteral("square.stack.3d.up.fill"), 0xF328},          // layers
        {QStringLiteral("checklist"), 0xF5C7},                        // playlist-check
        {QStringLiteral("battery.75percent"), 0xF080},                // battery-70
        {QStringLiteral("tray.full.fill"), 0xF2FB},                   // inbox
        {QStringLiteral("tray.and.arrow.down"), 0xF1DA},              // download
        {QStringLiteral("dot.radiowaves.left.and.right"), 0xF002},    // access-point
        {QStringLiteral("chart.bar.fill"), 0xF128},                   // chart-bar
        {QStringLiteral("scope"), 0xF1A3},                            // crosshairs
        {QStringLiteral("sparkles"), 0xF068},                         // auto-fix
        {QStringLiteral("sparkle"), 0xF4CE},                          // star
        {QStringLiteral("triangle.fill"), 0xF536},                    // triangle
        {QStringLiteral("list.bullet.circle.fill"), 0xF279},          // format-list-bulleted
        {QStringLiteral("ant.fill"), 0xF0E4},                         // bug
        {QStringLiteral("leaf.fill"), 0xF32A},                        // leaf
        {QStringLiteral("photo.on.rectangle"), 0xF2F9},               // image-multiple
        {QStringLiteral("sun.horizon.fill"), 0xF59A},                 // weather-sunset
        {QStringLiteral("dice.fill"), 0xF1CE},                        // dice-5
        {QStringLiteral("text.quote"), 0xF27E},                       // format-quote
        {QStringLiteral("chart.line.uptrend.xyaxis"), 0xF12A},        // chart-line
        // Settings panes and windows
        {QStringLiteral("gearshape.fill"), 0xF493},         // settings
        {QStringLiteral("dock.rectangle"), 0xF379},         // monitor
        {QStringLiteral("paintpalette.fill"), 0xF3D8},      // palette
        {QStringLiteral("square.grid.2x2.fill"), 0xF570},   // view-grid
        {QStringLiteral("circle.grid.cross.fill"), 0xF03B}, // apps
        {QStringLiteral("key.fill"), 0xF306},               // key
        {QStringLiteral("hand.raised.fill"), 0xF3E7},       // pause-octagon
        {QStringLiteral("hand.raised"), 0xF3E7},            // pause-octagon
        {QStringLiteral("info.circle.fill"), 0xF2FC},       // information
        {QStringLiteral("globe"), 0xF1E7},                  // earth
        {QStringLiteral("lock"), 0xF33E},                   // lock
        {QStringLiteral("lock.fill"), 0xF33E},              // lock
        {QStringLiteral("checkmark.circle.fill"), 0xF5E0},  // check-circle
        {QStringLiteral("square.stack"), 0xF328},           // layers
        {QStringLiteral("puzzlepiece.extension"), 0xF431},  // puzzle
        // The widget gallery's search
        {QStringLiteral("magnifyingglass"), 0xF349}, // magnify
        // Editing lists
        {QStringLiteral("plus"), 0xF415},              // plus
        {QStringLiteral("minus"), 0xF374},             // minus
        {QStringLiteral("minus.circle.fill"), 0xF376}, // minus-circle
        {QStringLiteral("plus.circle"), 0xF419},       // plus-circle-outline
        // The dock page and its stage
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), 0xF616}, // arrow-expand
        {QStringLiteral("rectangle.bottomhalf.inset.filled"), 0xF0C8},  // border-bottom
        {QStringLiteral("display.2"), 0xF37A},                          // monitor-multiple
        {QStringLiteral("eye.slash.fill"), 0xF209},                     // eye-off
        {QStringLiteral("plus.magnifyingglass"), 0xF34B},               // magnify-plus
        {QStringLiteral("checkmark.bubble.fill"), 0xF17F},              // comment-check
        {QStringLiteral("wand.and.sparkles"), 0xF068},                  // auto-fix
        {QStringLiteral("bell.and.waves.left.and.right.fill"), 0xF09E}, // bell-ring
        {QStringLiteral("cursorarrow.click.2"), 0xF1B4},                // cursor-default
        {QStringLiteral("sun.max.fill"), 0xF5A8},                       // white-balance-sunny
        {QStringLiteral("speaker.wave.2.fill"), 0xF57E},                // volume-high
        {QStringLiteral("dock.arrow.down.rectangle"), 0xF621}, // format-vertical-align-bottom
        {QStringLiteral("macwindow.on.rectangle"), 0xF5B2},    // window-restore
        {QStringLiteral("apps"), 0xF03B},                      // apps: the desktop's app menu
        {QStringLiteral("wifi"), 0xF5A9},                      // wifi
        // App windows in a menu
        {QStringLiteral("macwindow"), 0xF614},    // application
        {QStringLiteral("minus.circle"), 0xF376}, // minus-circle
        // Focus sessions and verdicts
        {QStringLiteral("moon"), 0xF0DC},                // brightness-3 (a crescent)
        {QStringLiteral("moon.fill"), 0xF594},           // weather-night
        // Weather and the sky
        {QStringLiteral("cloud.fill"), 0xF590},            // weather-cloudy
        {QStringLiteral("cloud.moon.fill"), 0xF594},       // weather-night
        {QStringLiteral("cloud.fog.fill"), 0xF591},        // weather-fog
        {QStringLiteral("cloud.drizzle.fill"), 0xF597},    // weather-rainy
        {QStringLiteral("cloud.rain.fill"), 0xF597},       // weather-rainy
        {QStringLiteral("cloud.sun.rain.fill"), 0xF597},   // weather-rainy
        {QStringLiteral("cloud.moon.rain.fill"), 0xF597},  // weather-rainy
        {QStringLiteral("cloud.heavyrain.fill"), 0xF596},  // weather-pouring
        {QStringLiteral("cloud.sleet.fill"), 0xF592},      // weather-hail
        {QStringLiteral("cloud.snow.fill"), 0xF598},       // weather-snowy
        {QStringLiteral("snowflake"), 0xF598},             // weather-snowy (the font has no flake)
        {QStringLiteral("cloud.bolt.rain.fill"), 0xF593},  // weather-lightning
        {QStringLiteral("location.fill"), 0xF34E},         // map-marker
        {QStringLiteral("sunrise.fill"), 0xF59C},          // weather-sunset-up
        {QStringLiteral("sunset.fill"), 0xF59B},           // weather-sunset-down
        {QStringLiteral("moonphase.new.moon"), 0xF43D},    // radiobox-blank
        {QStringLiteral("moonphase.waxing.crescent"), 0xF0DC}, // brightness-3 (a crescent)
        {QStringLiteral("moonphase.first.quarter"), 0xF197},   // contrast-circle (half lit)
        {QStringLiteral("moonphase.waxing.gibbous"), 0xF0DA},  // brightness-1
        {QStringLiteral("moonphase.full.moon"), 0xF12F},       // checkbox-blank-circle
        {QStringLiteral("moonphase.waning.gibbous"), 0xF0DA},  // brightness-1
        {QStringLiteral("moonphase.last.quarter"), 0xF197},    // contrast-circle (half lit)
        {QStringLiteral("moonphase.waning.crescent"), 0xF0DC}, // brightness-3 (a crescent)
        {QStringLiteral("circle.dashed"), 0xF489},       // selection (the font has no dashed ring)
        {QStringLiteral("questionmark.circle"), 0xF625}, // help-circle-outline
        {QStringLiteral("checkmark"), 0xF12C},           // check
        // The recap card
        {QStringLiteral("checkmark.seal.fill"), 0xF47A}, // seal
        {QStringLiteral("text.word.spacing"), 0xF284},   // format-text
        {QStringLiteral("xmark"), 0xF156},               // close
        // Stack tiles
        {QStringLiteral("trash"), 0xF1C0},           // delete
        {QStringLiteral("folder.download"), 0xF24D}, // folder-download
        // Photo frame
        {QStringLiteral("folder"), 0xF24B}, // folder
        // Held-message cards
        {QStringLiteral("bubble.left.fill"), 0xF361}, // message
        // Permissions and About pages of the settings window
        {QStringLiteral("accessibility"), 0xF2E6},                 // human
        {QStringLiteral("rectangle.dashed.badge.record"), 0xF104}, // camera-iris
        {QStringLiteral("bell.badge"), 0xF09E},                    // bell-ring
        {QStringLiteral("arrow.down.circle.fill"), 0xF047},        // arrow-down-bold-circle
        {QStringLiteral("clock.arrow.circlepath"), 0xF2DA},        // history
        {QStringLiteral("envelope.fill"), 0xF1EE},                 // email
        {QStringLiteral("ladybug.fill"), 0xF0E4},                  // bug
        {QStringLiteral("power"), 0xF425},                         // power
        // The general settings
        {QStringLiteral("app.badge.fill"), 0xF614},         // application
        {QStringLiteral("arrow.counterclockwise"), 0xF54C}, // undo
        {QStringLiteral("chevron.down"), 0xF140},           // chevron-down
        // The appearance page
        {QStringLiteral("circle.lefthalf.filled.righthalf.striped.horizontal"),
         0xF50E},                                            // theme-light-dark
        {QStringLiteral("paintbrush.pointed.fill"), 0xF27C}, // format-paint
        {QStringLiteral("drop.fill"), 0xF58C},               // water
        {QStringLiteral("square.split.2x1.fill"), 0xF56D},   // view-column
        {QStringLiteral("app.fill"), 0xF607},                // rounded-corner
        {QStringLiteral("paintbrush.fill"), 0xF266},         // format-color-fill
        {QStringLiteral("circle.lefthalf.filled"), 0xF197},  // contrast-circle
        {QStringLiteral("textformat"), 0xF284},              // format-text
        {QStringLiteral("photo.fill"), 0xF2E9},              // image
        {QStringLiteral("rectangle.3.group.fill"), 0xF56E},  // view-dashboard
        {QStringLiteral("arrow.up.and.down"), 0xF54F},       // unfold-more
        {QStringLiteral("slash.circle"), 0xF0AD},            // block-helper
        // The modes and accounts pages
        {QStringLiteral("slider.horizontal.3"), 0xF62E},    // tune
        {QStringLiteral("cup.and.saucer.fill"), 0xF176},    // coffee
        {QStringLiteral("sofa.fill"), 0xF4B9},              // sofa
        {QStringLiteral("creditcard.fill"), 0xF19B},        // credit-card
        {QStringLiteral("cart.fill"), 0xF110},              // cart
        {QStringLiteral("dollarsign.circle.fill"), 0xF1B3}, // currency-usd
        {QStringLiteral("bag.fill"), 0xF49A},               // shopping
        // The fun widgets
        {QStringLiteral("circle.circle"), 0xF178},               // coin
        {QStringLiteral("die.face.5"), 0xF1CE},                  // dice-5
        {QStringLiteral("die.face.1.fill"), 0xF1CA},             // dice-1
        {QStringLiteral("die.face.2.fill"), 0xF1CB},             // dice-2
        {QStringLiteral("die.face.3.fill"), 0xF1CC},             // dice-3
        {QStringLiteral("die.face.4.fill"), 0xF1CD},             // dice-4
        {QStringLiteral("die.face.5.fill"), 0xF1CE},             // dice-5
        {QStringLiteral("die.face.6.fill"), 0xF1CF},             // dice-6
        {QStringLiteral("questionmark.bubble"), 0xF186},         // comment-question-outline
        {QStringLiteral("list.bullet"), 0xF279},                 // format-list-bulleted
        {QStringLiteral("hand.thumbsup.fill"), 0xF513},          // thumb-up
        {QStringLiteral("hand.thumbsdown.fill"), 0xF511},        // thumb-down
        {QStringLiteral("arrow.triangle.2.circlepath"), 0xF4E6}, // sync
        {QStringLiteral("character.book.closed"), 0xF0BA},       // book
        {QStringLiteral("quote.opening"), 0xF27E},               // format-quote
        {QStringLiteral("doc.on.doc"), 0xF18F},                  // content-copy
        {QStringLiteral("circle"), 0xF43D},                      // radiobox-blank
        // The timer, clock, note, countdown, intention and now-playing cards and the card shell
        {QStringLiteral("play.fill"), 0xF40A},         // play
        {QStringLiteral("pause.fill"), 0xF3E4},        // pause
        {QStringLiteral("forward.end.fill"), 0xF4AC},  // skip-forward
        {QStringLiteral("pencil.line"), 0xF64F},       // lead-pencil
        {QStringLiteral("moon.stars.fill"), 0xF594},   // weather-night
        {QStringLiteral("party.popper.fill"), 0xF0EB}, // cake-variant (the font has no popper)
        {QStringLiteral("chevron.left"), 0xF141},      // chevron-left
        {QStringLiteral("chevron.right"), 0xF142},     // chevron-right
        {QStringLiteral("chevron.up"), 0xF143},        // chevron-up
        // The system, batteries and toggles widgets
        {QStringLiteral("cpu"), 0xF61A},                                    // chip
        {QStringLiteral("memorychip"), 0xF35B},                             // memory
        {QStringLiteral("waveform.path.ecg"), 0xF430},                      // pulse
        {QStringLiteral("bolt.fill"), 0xF241},                              // flash
        {QStringLiteral("laptopcomputer"), 0xF322},                         // laptop
        {QStringLiteral("airpods"), 0xF2CB},                                // headphones
        {QStringLiteral("airpods.pro"), 0xF2CB},                            // headphones
        {QStringLiteral("airpodsmax"), 0xF2CB},                             // headphones
        {QStringLiteral("headphones"), 0xF2CB},                             // headphones
        {QStringLiteral("magicmouse.fill"), 0xF37D},                        // mouse
        {QStringLiteral("rectangle.and.hand.point.up.left.fill"), 0xF1B7}, // cursor-pointer
        {QStringLiteral("keyboard.fill"), 0xF30C},                          // keyboard
        {QStringLiteral("gamecontroller.fill"), 0xF297},                    // gamepad-variant
        {QStringLiteral("cup.and.saucer"), 0xF176},                         // coffee
        {QStringLiteral("cup.and.heat.waves.fill"), 0xF177},                // coffee-to-go
        {QStringLiteral("sun.max"), 0xF5A8},                                // white-balance-sunny
        {QStringLiteral("menubar.dock.rectangle"), 0xF379},                 // monitor
        {QStringLiteral("speaker.wave.2"), 0xF57E},                         // volume-high
        {QStringLiteral("speaker.slash.fill"), 0xF581},                     // volume-off
        // The now-playing and on-air cards (and play and pause above)
        {QStringLiteral("backward.fill"), 0xF45F},  // rewind
        {QStringLiteral("forward.fill"), 0xF211},   // fast-forward
        {QStringLiteral("mic"), 0xF36E},            // microphone-outline
        {QStringLiteral("mic.fill"), 0xF36C},       // microphone
        {QStringLiteral("mic.slash.fill"), 0xF36D}, // microphone-off
        {QStringLiteral("video.fill"), 0xF567},     // video
        // The shortcuts widget (the font has no outlined pin)
        {QStringLiteral("pin"), 0xF403},                  // pin
        {QStringLiteral("pin.fill"), 0xF403},             // pin
        {QStringLiteral("arrow.up.forward.app"), 0xF3CB}, // open-in-app
    };
    return glyphs;
}

QString text(char32_t codepoint)
{
    return QString::fromUcs4(&codepoint, 1);
}

} // namespace

SymbolGlyphs::SymbolGlyphs(QObject* parent)
    : QObject(parent)
{
}

QString SymbolGlyphs::glyph(const QString& name)
{
    return text(table().value(name, kFallback));
}

bool SymbolGlyphs::contains(const QString& name)
{
    return table().contains(name);
}

QString SymbolGlyphs::fontFamily()
{
    static const bool loaded = [] {
        if (QFontDatabase::hasFamily(kFamily))
            return true;
        if (QFontDatabase::addApplicationFont(kFontFile) < 0) {
            qCWarning(lcSymbols) << "The symbol font could not be loaded from" << kFontFile;
            return false;
        }
        return true;
    }();
    Q_UNUSED(loaded)
    return kFamily;
}

QStringList SymbolGlyphs::names()
{
    return table().keys();
}

QImage SymbolGlyphs::image(const QString& name, int pixelSize, const QColor& color)
{
    if (pixelSize < 1)
        return {};
    QImage result(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);

    QFont font(fontFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(result.rect(), Qt::AlignCenter, glyph(name));
    return result;
}
