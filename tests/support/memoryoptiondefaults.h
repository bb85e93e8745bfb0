#pragma once

// The options' remembered choices kept in memory, for model tests without a players file.

#include "tournament/optiondefaults.h"

namespace Zuvi::Test {

/// Remembers the choices in a hash the test can read and preset.
class MemoryOptionDefaults final : public OptionDefaults
{
public:
    /// The choices remembered so far, by key.
    QHash<QString, int> values;

    QHash<QString, int> read() override { return values; }
    void remember(const QString &key, int value) override { values.insert(key, value); }
};

} // namespace Zuvi::Test
