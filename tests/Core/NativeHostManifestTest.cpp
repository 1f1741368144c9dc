/*
 * Checks the JSON manifest that lets Chromium-based browsers start the bridge program: its text,
 * the browser folders it is written into, and the extension origin it admits. The install tests
 * build a configuration home in a temporary folder, run the installer on it and compare both the
 * returned paths and the files on disk with what was expected. The text itself is pinned down
 * once, in content(), and the install test then only asks that the files hold the same bytes. The
 * origin is worked out again from the key in the extension's own manifest, which ties the two
 * together.
 */
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Core/BrowserBridge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only text to be written into the manifest: the tests put no program there, so installing must
// work without one.
const QString hostPath = QStringLiteral("/opt/pelorin/bin/pelorin-bridge");

// The expected path is joined as a string and later compared as a string, so it must match what
// install() returns character for character, not merely name the same file.
QString manifestIn(const QString& configHome, const QString& browser)
{
    return configHome + QLatin1Char('/') + browser + QStringLiteral("/NativeMessagingHosts/")
        + NativeHostManifest::fileName();
}

} // namespace

class NativeHostManifestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void content();
    void installsOnlyIntoBrowsersThatExist_data();
    void installsOnlyIntoBrowsersThatExist();
    void replacesAnEarlierManifest();
    void originMatchesTheExtensionKey();
    void debiansChromiumIsOffered();
};

void NativeHostManifestTest::content()
{
    const QByteArray bytes =
        NativeHostManifest::content(hostPath, BrowserBridge::extensionOrigin());
    // JSON allows a slash to be written with a backslash before it, and parsing removes the
    // difference. The comparison of objects below can't see this, nor the line breaks, so both are
    // checked on the raw bytes.
    QVERIFY(!bytes.contains("\\/"));
    QVERIFY(bytes.count('\n') > 5); // pretty-printed

    const QJsonObject manifest = QJsonDocument::fromJson(bytes).object();
    // Compares the whole object: a missing member fails, and so does an additional one. The order
    // of members doesn't matter.
    QCOMPARE(manifest,
             (QJsonObject{
                 {QStringLiteral("name"), QStringLiteral("app.pelorin.bridge")},
                 {QStringLiteral("description"), QStringLiteral("Pelorin")},
                 {QStringLiteral("path"), hostPath},
                 {QStringLiteral("type"), QStringLiteral("stdio")},
                 {QStringLiteral("allowed_origins"), QJsonArray{BrowserBridge::extensionOrigin()}},
             }));
    // Chromium takes no wildcards in allowed_origins, so the origin must be one full extension id,
    // 32 letters from a to p, with the slash at the end.
    QVERIFY(QRegularExpression(QStringLiteral("^chrome-extension://[a-p]{32}/$"))
                .match(BrowserBridge::extensionOrigin())
                .hasMatch());
}

void NativeHostManifestTest::installsOnlyIntoBrowsersThatExist_data()
{
    QTest::addColumn<QStringList>("folders");   // browser folders that exist
    QTest::addColumn<QStringList>("blocked");   // …of which "NativeMessagingHosts" is a file
    QTest::addColumn<QStringList>("installed"); // where a manifest is expected

    QTest::newRow("no browser") << QStringList{} << QStringList{} << QStringList{};
    // Brave's folder lies two levels deep, so it also shows that a browser folder may be a nested
    // path.
    QTest::newRow("chrome and brave") << QStringList{QStringLiteral("google-chrome"),
                                                     QStringLiteral("BraveSoftware/Brave-Browser")}
                                      << QStringList{}
                                      << QStringList{QStringLiteral("google-chrome"),
                                                     QStringLiteral("BraveSoftware/Brave-Browser")};
    // Where each browser reads the user's hosts from.
    const QStringList everyBrowser{
        QStringLiteral("chromium"),
        QStringLiteral("google-chrome"),
        QStringLiteral("google-chrome-beta"),
        QStringLiteral("google-chrome-unstable"),
        QStringLiteral("BraveSoftware/Brave-Browser"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("microsoft-edge-beta"),
        QStringLiteral("microsoft-edge-dev"),
        QStringLiteral("vivaldi"),
        QStringLiteral("opera"),
    };
    // The same list serves as input and as expected result, and lists compare in order, so the
    // installer must report the browsers in just this order.
    QTest::newRow("every supported browser") << everyBrowser << QStringList{} << everyBrowser;
    QTest::newRow("Debian's Chromium alone")
        << QStringList{QStringLiteral("chromium")} << QStringList{}
        << QStringList{QStringLiteral("chromium")};
    // These folders do exist, yet nothing may be written: being there isn't enough, the installer
    // has to know the folder too.
    QTest::newRow("unsupported browser or a guessed folder")
        << QStringList{QStringLiteral("yandex-browser"), QStringLiteral("google-chrome-canary"),
                       QStringLiteral("Google/Chrome")}
        << QStringList{} << QStringList{};
    // Chromium stands before the other two in the order of the full list above, so its failure
    // comes while they are still to be done. It must also be left out of the returned paths.
    QTest::newRow("one that can't be written doesn't stop the rest")
        << QStringList{QStringLiteral("google-chrome"), QStringLiteral("chromium"),
                       QStringLiteral("vivaldi")}
        << QStringList{QStringLiteral("chromium")}
        << QStringList{QStringLiteral("google-chrome"), QStringLiteral("vivaldi")};
}

void NativeHostManifestTest::installsOnlyIntoBrowsersThatExist()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, blocked);
    QFETCH(QStringList, installed);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    for (const QString& folder : folders)
        QVERIFY(QDir(config.path()).mkpath(folder));
    for (const QString& folder : blocked) {
        // A plain file takes the name of the folder the manifest needs. Unlike removed write
        // permission, this also stops a test run as root.
        QFile file(config.filePath(folder + QStringLiteral("/NativeMessagingHosts")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const QStringList written =
        NativeHostManifest::install(config.path(), hostPath, BrowserBridge::extensionOrigin());

    QStringList expected;
    for (const QString& folder : installed)
        expected.append(manifestIn(config.path(), folder));
    QCOMPARE(written, expected);
    // Goes through the folders made here and those the installer knows. That covers unsupported
    // folders that exist as well as supported ones that don't; a folder in both lists is just
    // checked twice.
    for (const QString& folder : folders + NativeHostManifest::browserFolders()) {
        const QString manifest = manifestIn(config.path(), folder);
        QCOMPARE(QFile::exists(manifest), installed.contains(folder));
        // A browser that isn't there gets no folder either.
        QCOMPARE(QFileInfo::exists(config.filePath(folder)), folders.contains(folder));
    }
    for (const QString& file : written) {
        QFile manifest(file);
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QCOMPARE(manifest.readAll(),
                 NativeHostManifest::content(hostPath, BrowserBridge::extensionOrigin()));
    }
}

void NativeHostManifestTest::replacesAnEarlierManifest()
{
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("chromium/NativeMessagingHosts")));
    const QString path = manifestIn(config.path(), QStringLiteral("chromium"));
    {
        // The inner block closes the file, so that the old bytes are on disk before install()
        // runs.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Much longer than a manifest: if the new text were written over the old without cutting
        // it off, a tail of x would remain.
        old.write(QByteArray(4096, 'x'));
    }
    QCOMPARE(NativeHostManifest::install(config.path(), hostPath, BrowserBridge::extensionOrigin()),
             QStringList{path});
    QFile manifest(path);
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    // Leftover bytes after the object would make the parse fail and give an empty object, and the
    // path would then not match.
    QCOMPARE(QJsonDocument::fromJson(manifest.readAll()).object().value(QStringLiteral("path")),
             QJsonValue(hostPath));
}

// The id in the allowed origin is the one Chromium derives from the extension's key: the first
// 32 hex digits of the SHA-256 of the public key, written with the letters a to p.
void NativeHostManifestTest::originMatchesTheExtensionKey()
{
    // PELORIN_SOURCE_DIR has to be a string literal set by the build, as it is joined to the rest
    // of the path by the compiler.
    QFile file(QStringLiteral(PELORIN_SOURCE_DIR "/extension/manifest.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    const QByteArray key =
        QByteArray::fromBase64(manifest.value(QStringLiteral("key")).toString().toLatin1());
    // Without this check a missing key would go on as empty input, which also has a SHA-256 and
    // would yield an id that looks valid.
    QVERIFY(!key.isEmpty());

    QByteArray id = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    // Each hex digit becomes the letter at that distance from a: 0 gives a, 7 gives h, f is 15 and
    // gives p.
    for (char& digit : id)
        digit = char('a' + QByteArray(1, digit).toInt(nullptr, 16));
    // A new key in the extension's manifest changes the id, so the origin in BrowserBridge has to
    // change along with it.
    QCOMPARE(BrowserBridge::extensionOrigin(),
             QStringLiteral("chrome-extension://%1/").arg(QString::fromLatin1(id)));
}

// Debian ships Chromium, not the branded browser: the set-up is offered for it by its desktop-file
// id, and the bridge names it by that id.
void NativeHostManifestTest::debiansChromiumIsOffered()
{
    // The list of browsers on offer is separate from the installer's folders, so the install rows
    // for chromium don't cover this.
    QVERIFY(BrowserBridge::supportedBrowsers().contains(QStringLiteral("chromium")));
}

QTEST_GUILESS_MAIN(NativeHostManifestTest)
#include "NativeHostManifestTest.moc"
