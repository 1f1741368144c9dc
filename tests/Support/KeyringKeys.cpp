#include "Support/KeyringKeys.h"

#include "Pelorin/Platform/Keychain.h"
#include "Support/PelorinProcess.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

bool KeyringKeys::store(Keychain& keychain, const QString& account, const QString& key)
{
    Keychain::Status result = Keychain::Status::unavailable;
    bool answered = false;
    const auto reply = [&](Keychain::Status status) {
        result = status;
        answered = true;
    };
    if (key.isEmpty())
        keychain.remove(account, reply);
    else
        keychain.save(key, account, reply);
    // The keychain answers within its own time-out.
    return QTest::qWaitFor([&] { return answered; }, 12000)
        && result != Keychain::Status::unavailable;
}

void KeyringKeys::checkNotWritten(const PelorinProcess& pelorin, const QList<Key>& keys)
{
    const QString log = pelorin.log(1 << 20);
    // A view's warning names its file.
    QVERIFY2(!log.contains(QStringLiteral("qrc:/")),
             qPrintable(QStringLiteral("a view warned:\n") + log));
    QDirIterator files(pelorin.path(QString()), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.size() > (8 << 20) || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        for (const Key& key : keys)
            QVERIFY2(!content.contains(key.key.toUtf8()),
                     qPrintable(file.fileName() + QStringLiteral(" holds the ") + key.account
                                + QStringLiteral(" key")));
    }
    for (const Key& key : keys)
        QVERIFY2(!log.contains(key.key),
                 qPrintable(QStringLiteral("the log holds the ") + key.account + QStringLiteral(" key")));
}
