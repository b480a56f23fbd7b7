// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "unavailablecapture.h"

#include <utility>

namespace Tintora {

UnavailableCapture::UnavailableCapture(QString summary, QString details)
    : m_summary(std::move(summary))
    , m_details(std::move(details))
{ }

} // namespace Tintora
