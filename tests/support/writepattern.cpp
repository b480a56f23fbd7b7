// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the coordinate pattern as a PNG, for compositors that show an image as the background.
//   tintora_test_pattern WIDTH HEIGHT FILE [inverted]
#include "coordinatepattern.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qstring.h>
#include <QtGui/qimage.h>

#include <cstdio>

namespace {
constexpr int UsageError = 2;
constexpr int MinArguments = 4;
constexpr int InvertedArgument = 4;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int width = args.value(1).toInt();
    const int height = args.value(2).toInt();
    if (args.size() < MinArguments || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FILE [inverted]\n", argv[0]);
        return UsageError;
    }
    const bool inverted = args.value(InvertedArgument) == QLatin1StringView("inverted");
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = inverted ? Tintora::Test::invertedPatternAt(x, y) : Tintora::Test::patternAt(x, y);
    }
    if (!image.save(args.at(3), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
