// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huecredentials.h"

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <sys/stat.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

// The credentials file: what pairing writes, what streaming reads, and that only the user can read it.
class TestHueCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip();
    void permissions();
    void refused_data();
    void refused();
    void path();

private:
    // One digit fills both hex strings, so 'a' gives "app-key-a", 32 times "a" and 64 times "a".
    // Entries that must load again need a hex digit here, since loading refuses a client key that
    // is not hex.
    static HueCredentials sample(char digit);
};

HueCredentials TestHueCredentials::sample(char digit)
{
    return { u"app-key-"_s + QLatin1Char(digit), QByteArray(32, digit), QByteArray(64, digit) };
}

void TestHueCredentials::roundTrip()
{
    QTemporaryDir dir;
    // Neither new nor sub exists yet, so the first save has to create both directories.
    const QString path = dir.filePath(u"new/sub/hue.json"_s);
    QString error;
    // The host is saved as Bridge.LAN, saved again as bridge.lan and looked up as BRIDGE.lan: all
    // three spellings must reach one entry.
    QVERIFY2(saveHueCredentials(path, u"Bridge.LAN"_s, sample('a'), &error), qPrintable(error));
    QVERIFY2(saveHueCredentials(path, u"fd00::5"_s, sample('b'), &error), qPrintable(error));
    // A second pairing with the same bridge replaces its entry and keeps the other bridge's.
    QVERIFY2(saveHueCredentials(path, u"bridge.lan"_s, sample('c'), &error), qPrintable(error));

    const std::optional<HueCredentials> first = loadHueCredentials(path, u"BRIDGE.lan"_s, &error);
    // A failed check returns from the test here, so the optional is never dereferenced empty
    // below.
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(first->applicationKey, u"app-key-c"_s);
    // The 32 hex digits decode to 16 bytes: each pair "cc" becomes the byte 0xcc.
    QCOMPARE(first->preSharedKey(), QByteArray(16, char(0xcc)));
    const std::optional<HueCredentials> second = loadHueCredentials(path, u"fd00::5"_s, &error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->clientKey, QByteArray(32, 'b'));
    QCOMPARE(second->certificateSha256, QByteArray(64, 'b'));

    // An unknown host fails the load, and the error must carry the pairing option with that same
    // host, so the user can copy it.
    QVERIFY(!loadHueCredentials(path, u"other.lan"_s, &error));
    QVERIFY2(error.contains(u"--hue-pair other.lan"_s), qPrintable(error));
}

void TestHueCredentials::permissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"config/hue.json"_s);
    // A file that was there, readable by all, and a umask that would let everyone read a new one.
    QDir(dir.path()).mkpath(u"config"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // An empty JSON object is a file that saving accepts; content that is no JSON object would be
    // refused and the permissions never reached.
    old.write("{}");
    old.close();
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    // The umask belongs to the whole process. Both results are kept in variables and the mask is
    // put back before anything is checked, because a failing check returns at once and would leave
    // the mask at 0.
    const mode_t mask = ::umask(0);
    QString error;
    const bool saved = saveHueCredentials(path, u"bridge"_s, sample('d'), &error);
    // This path has neither file nor directory, so it covers creation, where the save above covers
    // a file that already has wider permissions.
    const bool savedNew =
        saveHueCredentials(dir.filePath(u"fresh/hue.json"_s), u"bridge"_s, sample('d'), &error);
    ::umask(mask);
    QVERIFY2(saved && savedNew, qPrintable(error));
    // On Unix, Qt reports the owner's bits a second time as the User flags when the owner is the
    // current user, so both sets are expected. The comparison is exact: a single group or other
    // bit fails it.
    const auto userOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QCOMPARE(QFileInfo(path).permissions(), userOnly);
    QCOMPARE(QFileInfo(dir.filePath(u"fresh/hue.json"_s)).permissions(), userOnly);
    // The directory also needs the execute bit, without which its owner could not reach the file
    // inside.
    QCOMPARE(QFileInfo(dir.filePath(u"fresh"_s)).permissions(),
             userOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

void TestHueCredentials::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not JSON") << QByteArray("application_key=x") << u"not a JSON object"_s;
    // Well-formed JSON with an entry for another host only; the test asks for "bridge".
    QTest::newRow("no such bridge") << QByteArray(R"({"bridges": {"other": {}}})") << u"hold nothing"_s;
    // Valid hex but 4 digits instead of 32. The other fields are complete, so only the length can
    // cause the refusal.
    QTest::newRow("short client key")
        << QByteArray(R"({"bridges": {"bridge": {"application_key": "k", "client_key": "abcd",)"
                      R"( "certificate_sha256": ")" +
                      QByteArray(64, 'e') + "\"}}}")
        << u"incomplete"_s;
    // The length is right at 32, but "g" is no hex digit, so a check of the length alone would let
    // this through.
    QTest::newRow("client key not hex")
        << QByteArray(R"({"bridges": {"bridge": {"application_key": "k", "client_key": ")" +
                      QByteArray(32, 'g') + R"(", "certificate_sha256": ")" + QByteArray(64, 'e') + "\"}}}")
        << u"incomplete"_s;
    QTest::newRow("no pinned certificate")
        << QByteArray(R"({"bridges": {"bridge": {"application_key": "k", "client_key": ")" +
                      QByteArray(32, 'a') + "\"}}}")
        << u"incomplete"_s;
}

void TestHueCredentials::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"hue.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QString error;
    // Every row is loaded for the host "bridge", which is why the rows with a complete structure
    // use that name.
    QVERIFY(!loadHueCredentials(path, u"bridge"_s, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A file that is not one of ours is never overwritten.
    if (reason == u"not a JSON object"_s) {
        QVERIFY(!saveHueCredentials(path, u"bridge"_s, sample('a'), &error));
        // The file was closed after writing, so the same object can be opened again to compare the
        // bytes on disk.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

void TestHueCredentials::path()
{
    qputenv("TINTORA_HUE_CREDENTIALS", "/from/environment.json");
    // The order of precedence: a given path wins even while the variable is set, and an empty one
    // falls back to the variable.
    QCOMPARE(hueCredentialsPath(u"/given.json"_s), u"/given.json"_s);
    QCOMPARE(hueCredentialsPath(QString()), u"/from/environment.json"_s);
    // The variable has to go first, or it would still win over the configuration directory checked
    // next.
    qunsetenv("TINTORA_HUE_CREDENTIALS");
    qputenv("XDG_CONFIG_HOME", "/home/someone/.config");
    QCOMPARE(hueCredentialsPath(QString()), u"/home/someone/.config/tintora/hue-credentials.json"_s);
}

QTEST_GUILESS_MAIN(TestHueCredentials)
#include "tst_huecredentials.moc"
