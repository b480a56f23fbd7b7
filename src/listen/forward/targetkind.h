// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>

namespace Tintora::Listen {

class TargetUrl;
struct ForwardTargetParse;

// A kind of --forward target: a row of the table (targets/forwardtargets.cpp) that the URL parser and
// --help read. The targets it reads make their own senders.
struct TargetKind
{
    // The URL scheme, in lower case.
    const char *scheme;
    // What users call these lights, for --help's sentence on keep-alives.
    const char *name;
    // What --help says instead for lights that keep what they were told, which hear no keep-alive
    // (their targets' keepAlivePeriod() is nullopt); nullptr for lights that time out.
    const char *withoutKeepAlive;
    // The URL at its shortest, for the refusal that says what a target looks like.
    const char *form;
    // A URL without a host is taken (an sACN target multicasts); every other kind refuses it.
    bool hostOptional;
    // Every form of the URL with its defaults, for --help.
    QString (*help)();
    // Reads a URL of this scheme that the checks every target makes (TargetUrl::parse()) let through.
    ForwardTargetParse (*parse)(const TargetUrl &url);
};

} // namespace Tintora::Listen
