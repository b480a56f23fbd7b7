// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "netnspair.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>
#include <QtCore/qrandom.h>
#include <QtNetwork/qudpsocket.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Builds two network namespaces joined by a veth pair by running the `ip` tool, and moves the
// calling thread between them with setns(). The constructor does the whole set-up and leaves the
// outcome in m_ready, which enterSender(), senderIp() and inReceiver() check first. Entering the
// sender lasts beyond the call, while a visit to the receiver is undone before inReceiver()
// returns.
NetnsPair::NetnsPair()
{
    if (geteuid() != 0) {
        m_skipReason = u"network namespaces need root; nothing was sent"_s;
        return;
    }
    const QString tag =
        u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(100000));
    m_tx = u"tintora-tx-"_s + tag;
    m_rx = u"tintora-rx-"_s + tag;
    // Linux limits interface names to 15 characters, so these leave out the long tag: "vt" and at
    // most five digits make 7.
    m_txDev = u"vt"_s + QString::number(QRandomGenerator::global()->bounded(100000));
    const QString rxDev = u"vr"_s + QString::number(QRandomGenerator::global()->bounded(100000));

    m_originalNs = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    m_ready = m_originalNs >= 0 && ip({ u"netns"_s, u"add"_s, m_tx }) && ip({ u"netns"_s, u"add"_s, m_rx }) &&
        ip({ u"link"_s, u"add"_s, m_txDev, u"netns"_s, m_tx, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s,
             rxDev, u"netns"_s, m_rx }) &&
        ip({ u"-n"_s, m_tx, u"addr"_s, u"add"_s, u"10.77.0.1/24"_s, u"brd"_s, u"+"_s, u"dev"_s, m_txDev }) &&
        ip({ u"-n"_s, m_rx, u"addr"_s, u"add"_s, u"10.77.0.2/24"_s, u"brd"_s, u"+"_s, u"dev"_s, rxDev }) &&
        ip({ u"-n"_s, m_tx, u"link"_s, u"set"_s, u"lo"_s, u"up"_s }) &&
        ip({ u"-n"_s, m_rx, u"link"_s, u"set"_s, u"lo"_s, u"up"_s }) &&
        ip({ u"-n"_s, m_tx, u"link"_s, u"set"_s, m_txDev, u"up"_s }) &&
        ip({ u"-n"_s, m_rx, u"link"_s, u"set"_s, rxDev, u"up"_s }) &&
        ip({ u"-n"_s, m_tx, u"route"_s, u"add"_s, u"default"_s, u"dev"_s, m_txDev }) &&
        ip({ u"-n"_s, m_rx, u"route"_s, u"add"_s, u"default"_s, u"dev"_s, rxDev });
    if (!m_ready)
        m_skipReason = u"could not create network namespaces (is iproute2 installed?); nothing was sent"_s;
}

NetnsPair::~NetnsPair()
{
    if (m_originalNs >= 0) {
        setns(m_originalNs, CLONE_NEWNET);
        close(m_originalNs);
    }
    // The names are set before any command runs, so a set-up that failed halfway is cleaned up
    // too; deleting a name that was never added just fails, and the result is ignored.
    if (!m_tx.isEmpty()) {
        QProcess::execute(u"ip"_s, { u"netns"_s, u"del"_s, m_tx });
        QProcess::execute(u"ip"_s, { u"netns"_s, u"del"_s, m_rx });
    }
}

bool NetnsPair::ip(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(u"ip"_s, args);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0;
}

bool NetnsPair::switchTo(const QString &nsPath)
{
    const int fd = open(QFile::encodeName(nsPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    return ok;
}

bool NetnsPair::enterSender()
{
    return m_ready && switchTo(u"/var/run/netns/"_s + m_tx);
}

bool NetnsPair::senderIp(const QStringList &args)
{
    return m_ready && ip(QStringList { u"-n"_s, m_tx } + args);
}

bool NetnsPair::inReceiver(const std::function<void()> &fn)
{
    if (!m_ready)
        return false;
    // setns() moves only the calling thread, so the way back comes from thread-self; /proc/self
    // would give the main thread's namespace.
    const int current = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (current < 0)
        return false;
    const bool entered = switchTo(u"/var/run/netns/"_s + m_rx);
    if (entered)
        fn();
    const bool back = setns(current, CLONE_NEWNET) == 0;
    close(current);
    // A thread that cannot get back must not go on sending from the wrong place.
    if (!back)
        qFatal("could not leave the receiver's network namespace");
    return entered;
}

std::unique_ptr<QUdpSocket> NetnsPair::bindReceiver(quint16 port)
{
    auto socket = std::make_unique<QUdpSocket>();
    bool bound = false;
    // The system socket is created inside bind() and keeps that namespace after the thread leaves
    // it. If the receiver cannot be entered, the lambda never runs and bound stays false.
    inReceiver([&] {
        bound = socket->bind(QHostAddress::AnyIPv4, port,
                             QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    });
    if (!bound)
        return nullptr;
    return socket;
}
