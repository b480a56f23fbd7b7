// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qstring.h>

#include <algorithm>
#include <vector>

#include <sys/types.h>

namespace Tintora::Bench {

// CPU time of a process in seconds, summed over its threads from the scheduler's own accounting
// (/proc/PID/task/*/schedstat), which is far finer than the clock ticks of /proc/PID/stat.
inline double processCpuSeconds(pid_t pid)
{
    constexpr double NanosecondsPerSecond = 1e9;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = 0;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toDouble() / NanosecondsPerSecond;
    }
    return total;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace Tintora::Bench
