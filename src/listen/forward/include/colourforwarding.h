// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"
#include "forwardoptions.h"
#include "forwardsummary.h"

#include <QtCore/qobject.h>

#include <memory>
#include <vector>

namespace Tintora::Listen {

class ForwardRoute;

// Hands every new colour to every --forward target, each paced on its own.
class ColourForwarding : public QObject
{
    Q_OBJECT
public:
    explicit ColourForwarding(const ForwardOptions &options, QObject *parent = nullptr);
    ~ColourForwarding() override;

    void start();
    void forward(const ForwardColour &colour);
    std::vector<ForwardTargetSummary> summaries() const;

private:
    std::vector<std::unique_ptr<ForwardRoute>> m_routes;
};

} // namespace Tintora::Listen
