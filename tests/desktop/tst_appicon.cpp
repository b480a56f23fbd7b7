// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the application's icon comes from: the icon theme, as desktops install it, or else the copy
// built into the executable. Real icon themes in a temporary directory; no window, nothing sent.

#include "app.h"
#include "desktopconstants.h"
#include "tintora-config.h"

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qtemporarydir.h>
#include <QtGui/qcolor.h>
#include <QtGui/qicon.h>
#include <QtGui/qimage.h>
#include <QtTest/qtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int IconSize = 64;

// A theme's icon that is all one colour, unlike the built-in one.
constexpr char ThemeIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                                "<rect width=\"16\" height=\"16\" fill=\"#00ff00\"/></svg>";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
        file.write(content) == content.size();
}

QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(IconSize, IconSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestAppIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fromTheme();
    void bundledWithoutTheme();

private:
    QTemporaryDir m_dir;
};

void TestAppIcon::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QIcon bundled(QString::fromLatin1(Tintora::BundledIconPath));
    // Qt draws SVG icons only with its SVG icon engine, which the package depends on.
    QVERIFY2(!bundled.isNull() && !imageOf(bundled).isNull(),
             "the built-in icon cannot be drawn: is libqt6svg6 there?");
}

void TestAppIcon::fromTheme()
{
    const QString themes = m_dir.filePath(u"with"_s);
    QVERIFY(writeFile(themes + u"/hicolor/index.theme"_s,
                      "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                      "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n"));
    QVERIFY(writeFile(themes + u"/hicolor/scalable/apps/%1.svg"_s.arg(QStringLiteral(TINTORA_APP_ID)),
                      ThemeIconSvg));
    QIcon::setThemeSearchPaths({ themes });

    const QImage image = imageOf(Tintora::App::applicationIcon());
    QVERIFY(!image.isNull());
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0, 255, 0));
}

void TestAppIcon::bundledWithoutTheme()
{
    QIcon::setThemeSearchPaths({ m_dir.filePath(u"empty"_s) });

    const QImage image = imageOf(Tintora::App::applicationIcon());
    QVERIFY(!image.isNull());
    QCOMPARE(image, imageOf(QIcon(QString::fromLatin1(Tintora::BundledIconPath))));
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
