// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <random>
#include <span>
#include <vector>

namespace Tintora::Listen {

// The values a summary's percentiles are taken from, in memory that does not grow past a fixed size.
//
// Up to `capacity` values it keeps every one, in the order added, so the percentiles of a run that
// short are exact. Past it, it keeps a uniform random sample of `capacity` of all the values seen
// (reservoir sampling, Vitter's algorithm R): the n-th value replaces a random kept one with
// probability capacity / n. The generator starts from a fixed seed, so the same values always give the
// same sample, and the same summary.
class IntervalReservoir
{
public:
    explicit IntervalReservoir(qsizetype capacity);

    void add(double value);

    // Every value added so far, kept or not.
    qsizetype count() const { return m_count; }
    // All values while count() <= capacity, in the order added; a uniform sample of them after that.
    std::span<const double> sample() const { return m_sample; }
    qsizetype capacity() const { return m_capacity; }

private:
    qsizetype m_capacity;
    qsizetype m_count = 0;
    std::vector<double> m_sample;
    std::mt19937_64 m_random;
};

} // namespace Tintora::Listen
