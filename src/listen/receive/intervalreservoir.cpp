// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "intervalreservoir.h"

#include "receiveconstants.h"

namespace Tintora::Listen {

IntervalReservoir::IntervalReservoir(qsizetype capacity)
    : m_capacity(capacity)
    , m_random(TickIntervalSampleSeed)
{
    Q_ASSERT(capacity > 0);
}

void IntervalReservoir::add(double value)
{
    ++m_count;
    if (qsizetype(m_sample.size()) < m_capacity) {
        // Grown in one step: doubling would reserve up to twice the room the sample ever needs.
        if (m_sample.empty())
            m_sample.reserve(std::size_t(m_capacity));
        m_sample.push_back(value);
        return;
    }
    // Algorithm R: a random position among all m_count values so far; the value is kept when that
    // position falls within the sample.
    std::uniform_int_distribution<qsizetype> position(0, m_count - 1);
    const qsizetype slot = position(m_random);
    if (slot < m_capacity)
        m_sample[std::size_t(slot)] = value;
}

} // namespace Tintora::Listen
